# Helpers that keep every subsystem's CMake file a few lines long.
#
# ks_library(<name> [DEPS <targets>...])
#   One static library per subsystem folder: every .cpp/.h under the
#   calling folder. Targets are named ks_<name>.
#
# ks_gtest(<subsystem> [DEPS <targets>...])
#   One GoogleTest program per test folder, its cases discovered by CTest.
#
# ks_embed_resource(<target> <file> <function>)
#   Builds <file>'s bytes into <target> as `std::string_view ks::<function>()`
#   (a source generated at build time; a header of the target declares it).

function(ks_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(ks_${name} STATIC ${sources})
  target_include_directories(ks_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(ks_${name} PUBLIC ${ARG_DEPS})
endfunction()

function(ks_gtest subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target test_${subsystem})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ks_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KS_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen"
    TEST_PREFIX "${subsystem}.")
endfunction()

function(ks_embed_resource target file function)
  get_filename_component(input ${file} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/EmbedResource.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFUNCTION=${function}
            -P ${script}
    DEPENDS ${input} ${script}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
