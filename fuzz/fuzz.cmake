# Fuzzing: the entries every reader of outside data is driven through, the libFuzzer targets
# (RACER_FUZZ=ON, clang; see the preset `fuzz` and scripts/fuzz.sh) and the test that replays
# the inputs the fuzzers once found (tests/fuzz_regressions/, every build with tests).
option(RACER_FUZZ "Build the libFuzzer targets (clang with -fsanitize=fuzzer-no-link)" OFF)

# Keep in step with kTargets in fuzz/fuzz_entries.cpp; the replay test checks the folders.
set(RACER_FUZZ_TARGETS game_settings ui_settings scene_management_settings build_list rewards level prefs
  input_script remote_config car_data replay model)

# The page has neither fuzzers nor tests: nothing to build for it here.
if(EMSCRIPTEN)
  return()
endif()

add_library(racer_fuzz_entries STATIC ${CMAKE_SOURCE_DIR}/fuzz/fuzz_entries.cpp)
racer_use_view(racer_fuzz_entries fuzz)
target_link_libraries(racer_fuzz_entries PUBLIC racer_app)

if(RACER_FUZZ)
  foreach(target ${RACER_FUZZ_TARGETS})
    add_executable(fuzz_${target} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_target.cpp)
    racer_use_view(fuzz_${target} fuzz)
    target_compile_definitions(fuzz_${target} PRIVATE RACER_FUZZ_TARGET="${target}")
    target_link_libraries(fuzz_${target} PRIVATE racer_fuzz_entries)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()

if(RACER_TESTS)
  add_executable(fuzz_regressions_tests ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_regressions_test.cpp)
  racer_use_view(fuzz_regressions_tests fuzz)
  target_link_libraries(fuzz_regressions_tests PRIVATE racer_fuzz_entries GTest::gtest GTest::gtest_main)
  target_compile_definitions(fuzz_regressions_tests PRIVATE
    RACER_FUZZ_REGRESSIONS="${CMAKE_SOURCE_DIR}/tests/fuzz_regressions")
  # Its heaviest case takes a smaller sample under the sanitizers (as tests/support/sample.h).
  if(RACER_SANITIZE)
    target_compile_definitions(fuzz_regressions_tests PRIVATE RACER_SANITIZED_TESTS=1)
  endif()
  gtest_discover_tests(fuzz_regressions_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS fuzz)
endif()

# The whole game against damaged content: a small fixed-seed batch of mutants of content/.
if(RACER_TESTS)
  add_executable(content_mutator ${CMAKE_SOURCE_DIR}/tests/tools/content_mutator.cpp)
  racer_use_view(content_mutator engine)
  target_link_libraries(content_mutator PRIVATE tessarin_engine)
  add_test(NAME content_mutants COMMAND content_mutator --racer $<TARGET_FILE:racer> --mutants 40 --seed 1
    --seconds 150 --timeout 60 --work ${CMAKE_BINARY_DIR}/content-mutants)
  set_tests_properties(content_mutants PROPERTIES LABELS fuzz TIMEOUT 900)
endif()
