ks_fuzz_target(complexmemo DEPS ks_base)
