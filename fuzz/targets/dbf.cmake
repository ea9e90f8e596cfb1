ks_fuzz_target(dbf DEPS ks_storage)
