ks_fuzz_target(bankdirectory DEPS ks_service)
