# Proves that a target's include roots let it reach only the layers it may use: for every
# folder of the tree (and every layer's folder of tests/) a probe source includes one header
# of it, and the target's own compiler and include roots must find the allowed ones and
# miss the others.
#
#   cmake -DCOMPILER=c++ -DINCLUDES="dir|dir" -DALLOWED="engine|framework"
#         -DALLOWED_TESTS="engine|support" -DSOURCE_DIR=... -DPROBE_DIR=...
#         -P check-layer-includes.cmake
#
# ALLOWED names source folders, ALLOWED_TESTS folders of tests/ (test binaries only).
# Prints one line per folder and fails when any of them is not as expected.
cmake_minimum_required(VERSION 3.20)

# One plain header per folder, included the way the code includes it.
set(source_folders engine framework game app bench)
set(source_probe_engine engine/core/world.h)
set(source_probe_framework framework/core/base_view.h)
set(source_probe_game game/tag_consts.h)
set(source_probe_app app/options.h)
set(source_probe_bench bench/summary_reporter.h)
set(tests_folders engine framework game app support)
set(tests_probe_engine engine/storage/temp_folder.h)
set(tests_probe_framework framework/modules/preparation_game/pipeline_test_world.h)
set(tests_probe_game game/boot/boot_test_world.h)
set(tests_probe_app app/window/xvfb_server.h)
set(tests_probe_support support/test_world.h)

foreach(var COMPILER INCLUDES ALLOWED ALLOWED_TESTS SOURCE_DIR PROBE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-layer-includes: -D${var}=... is missing")
  endif()
endforeach()
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
string(REPLACE "|" ";" source_allowed "${ALLOWED}")
string(REPLACE "|" ";" tests_allowed "${ALLOWED_TESTS}")
set(include_flags)
foreach(dir ${include_dirs})
  list(APPEND include_flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${PROBE_DIR})

set(failures 0)
foreach(tree source tests)
  set(tree_dir ${SOURCE_DIR})
  if(tree STREQUAL tests)
    set(tree_dir ${SOURCE_DIR}/tests)
  endif()
  foreach(folder ${${tree}_folders})
    set(header ${${tree}_probe_${folder}})
    set(what "${tree} ${folder}/")
    # A probe of a header that is gone would "fail to include" for the wrong reason.
    if(NOT EXISTS ${tree_dir}/${header})
      message("FAIL ${what}: the probe header ${tree_dir}/${header} does not exist; name another one")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    set(probe ${PROBE_DIR}/${tree}_${folder}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -E -o /dev/null ${include_flags} ${probe}
      RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(folder IN_LIST ${tree}_allowed)
      if(result EQUAL 0)
        message("ok   ${what}: may be included, and is found")
      else()
        message("FAIL ${what}: may be included but \"${header}\" is not found:\n${errors}")
        math(EXPR failures "${failures} + 1")
      endif()
    else()
      string(FIND "${errors}" "${header}: No such file" missing)
      if(NOT result EQUAL 0 AND NOT missing EQUAL -1)
        message("ok   ${what}: lies above or beside, and is refused")
      elseif(result EQUAL 0)
        message("FAIL ${what}: lies above or beside, yet \"${header}\" is found")
        math(EXPR failures "${failures} + 1")
      else()
        message("FAIL ${what}: the probe failed for another reason than the missing header:\n${errors}")
        math(EXPR failures "${failures} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "check-layer-includes: ${failures} folder(s) not as expected")
endif()
