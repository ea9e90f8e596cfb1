ks_fuzz_target(xml DEPS ks_base)
