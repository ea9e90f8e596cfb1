ks_fuzz_target(backup_zip DEPS ks_service)
