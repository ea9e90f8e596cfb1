ks_fuzz_target(relate DEPS ks_storage)
