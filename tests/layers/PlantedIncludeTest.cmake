# The layer check run on a copy of the source tree with one include planted
# per case: an include upward must fail, naming the file and the header; one
# downward must pass.
#   cmake -DROOT=<source folder> [-DWORK=<scratch folder>] -P PlantedIncludeTest.cmake
# Without WORK the copy goes to a new folder in the temporary folder: the
# build tree need not be writable to whoever runs the tests.
cmake_minimum_required(VERSION 3.25)

if(NOT WORK)
  set(_temp "$ENV{TMPDIR}")
  if(NOT _temp)
    set(_temp "/tmp")
  endif()
  string(RANDOM LENGTH 12 _name)
  set(WORK "${_temp}/layers-planted-${_name}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB _children LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(_dir ${_children})
  if(IS_DIRECTORY "${ROOT}/${_dir}" AND NOT _dir MATCHES "^(build.*|tests|bench|fuzz|data|\\..*)$")
    file(COPY "${ROOT}/${_dir}" DESTINATION "${WORK}"
      FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp" PATTERN "CMakeLists.txt")
  endif()
endforeach()

# Each case: the planted file | the line planted in it | a text the check must
# print, or PASS. A file that exists already gets the line appended.
set(_cases
  "foundation/Planted.cpp|#include \"FileDialog.h\"|foundation/Planted.cpp includes FileDialog.h of gui/"
  "platform/Planted.h|#include \"EX_Base.h\"|platform/Planted.h includes EX_Base.h of foundation/"
  "devicedata/Planted.cpp|#include \"ProjectTreeModel.h\"|devicedata/Planted.cpp includes ProjectTreeModel.h of projects/"
  "gui/Planted.cpp|#include \"TDeviceToolManagerBase.h\"|gui/Planted.cpp includes TDeviceToolManagerBase.h of devicetool/"
  "devicetool/Planted.cpp|#include \"TTerminalManager.h\"|devicetool/Planted.cpp includes TTerminalManager.h of terminal/"
  "treeeditor/sub/Planted.cpp|#include \"../terminal/TTerminalForm.h\"|treeeditor/sub/Planted.cpp includes ../terminal/TTerminalForm.h of terminal/"
  "components/Planted.cpp|  #  include \"TKommunicationDialogForm.h\" // spaced|components/Planted.cpp includes TKommunicationDialogForm.h of devicetool/"
  "bootlib/BootPlanted.h|#pragma once|PASS"
  "tools/hubbo30/Planted.cpp|#include \"BootPlanted.h\"|tools/hubbo30/Planted.cpp includes BootPlanted.h of bootlib/"
  "terminal/Planted.cpp|#include \"FileDialog.h\"|PASS"
  "app/Planted.cpp|#include \"ProjectTreeModel.h\"|PASS"
  "extra/CMakeLists.txt|# a folder of its own|extra/")

set(_failed "")
foreach(_case ${_cases})
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _line)
  list(GET _parts 2 _expected)
  file(APPEND "${WORK}/${_file}" "${_line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${ROOT}/cmake/CheckLayers.cmake
    RESULT_VARIABLE _result ERROR_VARIABLE _output OUTPUT_QUIET)
  if(_expected STREQUAL "PASS")
    if(NOT _result EQUAL 0)
      string(APPEND _failed "\n  ${_file} (${_line}) should pass:\n${_output}")
    endif()
  else()
    string(FIND "${_output}" "${_expected}" _at)
    if(_result EQUAL 0 OR _at EQUAL -1)
      string(APPEND _failed "\n  ${_file} (${_line}) should fail with \"${_expected}\", gave ${_result}:\n${_output}")
    endif()
  endif()
  # Each case on the clean copy, except the headers that later cases include.
  if(NOT _file MATCHES "BootPlanted")
    file(REMOVE "${WORK}/${_file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(_failed)
  message(FATAL_ERROR "Layer check:${_failed}")
endif()
