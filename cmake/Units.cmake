# Helpers that every unit's CMakeLists.txt uses.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp)
if(FUZZ)
  # "NAME SEED_DIR [SEED_PROGRAM]" a line, for tools/fuzz/run (make fuzz-run).
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "")
endif()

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

# fuzz_target(NAME SOURCES... LIBS ... [SEEDS DIR] [SEED_COMMAND TARGET])
# In a -DFUZZ=ON tree configured with clang (make fuzz-build): the libFuzzer
# program bin/NAME. In every other tree: bin/NAME_replay, the same target
# function under the plain driver tools/fuzz/replay_main.cc, registered as the
# CTest test NAME_replay that runs it once over each seed (label fuzz-replay).
# The seeds are the files of DIR (default: the unit's testdata/fuzz/NAME, else
# its fuzz_corpus/) and, with SEED_COMMAND, those the tree's program TARGET
# writes into a directory given as its one argument. A target with no seeds at
# all fails the configure step.
function(fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS;SEED_COMMAND" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SEEDS)
    set(F_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fuzz/${name})
    if(NOT IS_DIRECTORY ${F_SEEDS} AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus)
      set(F_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus)
    endif()
  elseif(NOT IS_ABSOLUTE ${F_SEEDS})
    set(F_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/${F_SEEDS})
  endif()
  if(FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name} ${F_SEEDS} ${F_SEED_COMMAND}\n")
    return()
  endif()
  set(args)
  if(F_SEED_COMMAND)
    set(args -seed-command $<TARGET_FILE:${F_SEED_COMMAND}> ${CMAKE_BINARY_DIR}/testtmp/${name}_seeds)
  elseif(NOT IS_DIRECTORY ${F_SEEDS})
    # Every target has seeds, so that its replay test exists.
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus at ${F_SEEDS}")
  endif()
  if(IS_DIRECTORY ${F_SEEDS})
    list(APPEND args ${F_SEEDS})
  endif()
  add_executable(${name}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tools/fuzz/replay_main.cc)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS} base)
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${args} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name}_replay PROPERTIES LABELS fuzz-replay TIMEOUT 600
    ENVIRONMENT "BIN_DIR=${CMAKE_BINARY_DIR}/bin;SOURCE_ROOT=${CMAKE_SOURCE_DIR};TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  if(F_SEED_COMMAND)
    # A seed program may build fixtures in a shared scratch directory: one
    # such replay at a time.
    set_tests_properties(${name}_replay PROPERTIES RESOURCE_LOCK ${F_SEED_COMMAND})
  endif()
endfunction()
