# The document frame over stored rows from outside; it uses the tests' own
# document kind, whose class is compiled in.
ks_fuzz_target(docframe DEPS ks_frames)
foreach(target fuzz_docframe replay_docframe)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/frames/testdoc.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  endif()
endforeach()
