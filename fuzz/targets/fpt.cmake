ks_fuzz_target(fpt DEPS ks_storage)
