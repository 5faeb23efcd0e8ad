# Helpers that every unit's CMakeLists.txt uses.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp)

# unit_test(NAME SOURCES... [LIBS libs...])
# A GoogleTest program registered with CTest. It runs in the unit's source
# directory (so testdata/ is at hand) and finds the built programs through BIN_DIR.
function(unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "BIN_DIR=${CMAKE_BINARY_DIR}/bin;SOURCE_ROOT=${CMAKE_SOURCE_DIR};TEST_TMP=${CMAKE_BINARY_DIR}/testtmp"
    TIMEOUT 1800)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# fuzz_target(NAME SOURCES... LIBS ...): a libFuzzer program, built only in a
# -DFUZZ=ON tree configured with clang (make fuzz-build); bin/fuzz_NAME.
function(fuzz_target name)
  if(NOT FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
