# Fuzzing: the entries every reader of outside data is driven through, the libFuzzer targets
# (RACER_FUZZ=ON, clang; see the preset `fuzz` and scripts/fuzz.sh) and the test that replays
# the inputs the fuzzers once found (tests/fuzz_regressions/, every build with tests).
option(RACER_FUZZ "Build the libFuzzer targets (clang with -fsanitize=fuzzer-no-link)" OFF)

# Keep in step with kTargets in fuzz/fuzz_entries.cpp; the replay test checks the folders.
set(RACER_FUZZ_TARGETS game_settings ui_settings scene_management_settings build_list rewards level prefs
  input_script remote_config car_data)

add_library(racer_fuzz_entries STATIC ${CMAKE_SOURCE_DIR}/fuzz/fuzz_entries.cpp)
target_link_libraries(racer_fuzz_entries PUBLIC racer_app)

if(RACER_FUZZ)
  foreach(target ${RACER_FUZZ_TARGETS})
    add_executable(fuzz_${target} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_target.cpp)
    target_compile_definitions(fuzz_${target} PRIVATE RACER_FUZZ_TARGET="${target}")
    target_link_libraries(fuzz_${target} PRIVATE racer_fuzz_entries)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()

if(RACER_TESTS)
  add_executable(fuzz_regressions_tests ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_regressions_test.cpp)
  target_link_libraries(fuzz_regressions_tests PRIVATE racer_fuzz_entries GTest::gtest GTest::gtest_main)
  target_compile_definitions(fuzz_regressions_tests PRIVATE
    RACER_FUZZ_REGRESSIONS="${CMAKE_SOURCE_DIR}/tests/fuzz_regressions")
  gtest_discover_tests(fuzz_regressions_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS fuzz)
endif()
