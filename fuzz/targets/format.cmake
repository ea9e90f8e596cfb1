ks_fuzz_target(format DEPS ks_base)
