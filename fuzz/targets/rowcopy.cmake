ks_fuzz_target(rowcopy DEPS ks_documents)
