# Fails when a file includes a header of a layer above its own, or when a
# source folder belongs to no layer.
#   cmake -DROOT=<source folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

# Every layer of the source tree, lowest first. A file may include headers of
# its own layer and of the layers before it. The Qt-free core comes first
# (platform/ stands in for the operating system below the foundation); the
# window layer gui/ and the package contract toolpackage/ come before the
# program and the framework. The framework builds on the component library
# (it installs the components' link to its language reader and configuration
# manager), so components/ comes before devicetool/. Layers not written yet
# are listed where they will go.
set(_layers
  platform foundation parameters comm devicedata
  tools/savestream
  projects gui toolpackage app
  components devicetool treeeditor terminal
  tools/hubbo tools/hubbo30 tools/hubbo21 tools/hubbo208
  bootlib firmware
  tools/tarnel tools/tarnel8 tools/tarnel37 tools/tarnel34 tools/dremo200)
# Folders of the tree that are no layer: they may include any header.
set(_outside tests bench fuzz cmake data)

# A folder with a CMakeLists.txt that is in neither list would escape the check.
set(_unlisted "")
file(GLOB _children LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*" "${ROOT}/tools/*")
foreach(_dir ${_children})
  if(NOT IS_DIRECTORY "${ROOT}/${_dir}" OR NOT EXISTS "${ROOT}/${_dir}/CMakeLists.txt" OR _dir STREQUAL "tools")
    continue()
  endif()
  if(NOT _dir IN_LIST _layers AND NOT _dir IN_LIST _outside)
    string(APPEND _unlisted "\n  ${_dir}/")
  endif()
endforeach()
if(_unlisted)
  message(FATAL_ERROR "Folders in no layer (add them to the list in cmake/CheckLayers.cmake):${_unlisted}")
endif()

# Includes name headers by file name alone, so a name may live in one layer only.
foreach(_dir ${_layers})
  file(GLOB_RECURSE _headers RELATIVE "${ROOT}/${_dir}" "${ROOT}/${_dir}/*.h")
  foreach(_header ${_headers})
    get_filename_component(_name "${_header}" NAME)
    if(DEFINED "_owner_${_name}" AND NOT "${_owner_${_name}}" STREQUAL "${_dir}")
      message(FATAL_ERROR "${_name} is in both ${_owner_${_name}}/ and ${_dir}/: an include would be ambiguous")
    endif()
    set("_owner_${_name}" "${_dir}")
  endforeach()
endforeach()

set(_faults "")
list(LENGTH _layers _count)
math(EXPR _last "${_count} - 1")
foreach(_rank RANGE ${_last})
  list(GET _layers ${_rank} _dir)
  file(GLOB_RECURSE _files "${ROOT}/${_dir}/*.h" "${ROOT}/${_dir}/*.cpp")
  foreach(_file ${_files})
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _included "${_line}")
      get_filename_component(_name "${_included}" NAME)
      if(NOT DEFINED "_owner_${_name}")
        continue()
      endif()
      set(_owner "${_owner_${_name}}")
      list(FIND _layers "${_owner}" _ownerRank)
      if(_ownerRank GREATER _rank)
        file(RELATIVE_PATH _shown "${ROOT}" "${_file}")
        string(APPEND _faults "\n  ${_shown} includes ${_included} of ${_owner}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  string(REPLACE ";" " -> " _order "${_layers}")
  message(FATAL_ERROR "A lower layer includes a higher one (order: ${_order}):${_faults}")
endif()
