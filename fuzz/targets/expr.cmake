ks_fuzz_target(expr DEPS ks_storage)
