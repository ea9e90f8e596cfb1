ks_fuzz_target(cdx DEPS ks_storage)
