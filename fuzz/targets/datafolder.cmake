ks_fuzz_target(datafolder DEPS ks_shell)
