# Build helpers: one per kind of deliverable. A folder's CMakeLists.txt only
# declares what it holds; flags, visibility, output folders and install rules
# live here.
#
# The build tree mirrors the install tree under ${KEL_STAGE_DIR}:
#   bin/                                   the main program and command-line tools
#   lib/tarnelconfigurationtool/           device-tool packages, component and boot library
#   share/tarnelconfigurationtool/         cfg_data, parastd, language

set(KEL_PRODUCT tarnelconfigurationtool)
set(KEL_STAGE_DIR "${PROJECT_BINARY_DIR}/stage")
set(KEL_STAGE_BIN "${KEL_STAGE_DIR}/${CMAKE_INSTALL_BINDIR}")
set(KEL_STAGE_PKG "${KEL_STAGE_DIR}/${CMAKE_INSTALL_LIBDIR}/${KEL_PRODUCT}")
set(KEL_STAGE_DATA "${KEL_STAGE_DIR}/${CMAKE_INSTALL_DATADIR}/${KEL_PRODUCT}")
set(KEL_INSTALL_PKG "${CMAKE_INSTALL_LIBDIR}/${KEL_PRODUCT}")
set(KEL_INSTALL_DATA "${CMAKE_INSTALL_DATADIR}/${KEL_PRODUCT}")
file(MAKE_DIRECTORY "${KEL_STAGE_BIN}" "${KEL_STAGE_PKG}" "${KEL_STAGE_DATA}")

# Common compile settings of every target of the project.
add_library(kel_options INTERFACE)
target_compile_options(kel_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
target_compile_features(kel_options INTERFACE cxx_std_20)
if(KEL_SANITIZE)
  target_compile_options(kel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kel_options INTERFACE -fsanitize=address,undefined)
endif()
# Thread sanitizer: a build of its own, since it cannot share a binary with the address sanitizer.
if(KEL_TSAN)
  if(KEL_SANITIZE)
    message(FATAL_ERROR "KEL_TSAN and KEL_SANITIZE exclude each other: use a build folder for each")
  endif()
  target_compile_options(kel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kel_options INTERFACE -fsanitize=thread)
endif()

function(_kel_common target)
  target_link_libraries(${target} PRIVATE kel_options)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# A static library of the Qt-free core (one per folder of subsystems 1 to 4 and
# platform/). Sources are the folder's .cpp files.
#   kel_add_core_library(<name> [DEPENDS <libs>...])
function(kel_add_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    # A layer not written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  _kel_common(${name})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

function(_kel_shared_module target outdir)
  _kel_common(${target})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${outdir}"
    INSTALL_RPATH "$ORIGIN")
endfunction()

# The main program.
#   kel_add_program(<name> SOURCES ... [LIBS ...])
function(kel_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _kel_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${KEL_STAGE_BIN}"
    INSTALL_RPATH "$ORIGIN/../${KEL_INSTALL_PKG}")
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A command-line tool of the project (installed beside the program).
function(kel_add_tool name)
  kel_add_program(${name} ${ARGN})
endfunction()

# A device-tool package, loaded at run time by full path from the package folder.
# Test packages go to a folder of their own and are not installed.
#   kel_add_device_tool_package(<name> SOURCES ... [LIBS ...] [OUTPUT_NAME <file name>]
#                               [TEST_FOLDER <dir>])
function(kel_add_device_tool_package name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;TEST_FOLDER" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set(_outdir "${KEL_STAGE_PKG}")
  if(ARG_TEST_FOLDER)
    set(_outdir "${ARG_TEST_FOLDER}")
  endif()
  _kel_shared_module(${name} "${_outdir}")
  # No STB_GNU_UNIQUE symbols: one would keep the library mapped after
  # dlclose, and a package loaded again would start with the old statics.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  target_link_libraries(${name} PRIVATE kel_toolpackage_headers ${ARG_LIBS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME "${ARG_OUTPUT_NAME}")
  endif()
  if(NOT ARG_TEST_FOLDER)
    install(TARGETS ${name} LIBRARY DESTINATION ${KEL_INSTALL_PKG})
  endif()
endfunction()

# The parameter-edit component library, linked by the device-tool packages.
function(kel_add_component_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  _kel_shared_module(${name} "${KEL_STAGE_PKG}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  install(TARGETS ${name} LIBRARY DESTINATION ${KEL_INSTALL_PKG})
endfunction()

# The boot library, linked by the positioning and Dremo packages.
function(kel_add_boot_library name)
  kel_add_component_library(${name} ${ARGN})
endfunction()

# A data file packed into a save-stream container at build time.
#   kel_pack_data(<target> SOURCE <text file> DEST <path below the data folder>)
function(kel_pack_data target)
  cmake_parse_arguments(ARG "SCRAMBLE" "SOURCE;DEST" "" ${ARGN})
  set(_out "${KEL_STAGE_DATA}/${ARG_DEST}")
  # The tool runs in the build folder: a relative source names a file of this source folder.
  get_filename_component(_source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(_flags)
  if(ARG_SCRAMBLE)
    set(_flags --scramble)
  endif()
  add_custom_command(OUTPUT "${_out}"
    COMMAND savestream pack ${_flags} "${_source}" "${_out}"
    DEPENDS savestream "${_source}"
    COMMENT "Packing ${ARG_DEST}" VERBATIM)
  target_sources(${target} PRIVATE "${_out}")
  get_filename_component(_dir "${ARG_DEST}" DIRECTORY)
  install(FILES "${_out}" DESTINATION "${KEL_INSTALL_DATA}/${_dir}")
endfunction()

# A test executable; each GoogleTest case becomes its own CTest entry.
#   kel_add_test(<name> SOURCES ... [LIBS ...])
function(kel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kel_options ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)
endfunction()

# A Qt library of the layers above the core (GUI layer, framework, tools).
# Sources are the folder's .cpp files; moc runs on the folder's headers.
#   kel_add_qt_library(<name> [DEPENDS <libs>...])
function(kel_add_qt_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${_sources} ${_headers})
  _kel_common(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # moc runs again when the folder's headers change: a header added later
  # would otherwise stay without its moc in an existing build folder.
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.txt")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${_headers}")
    file(WRITE "${_list}" "${_headers}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# A window test: a Qt Test program run on the offscreen platform, one CTest
# entry per program, or one per data row of a slow function, so that CTest
# runs the rows side by side.
#   kel_add_qt_test(<name> SOURCES ... [LIBS ...] [FUNCTION <slot> ROWS <row>...])
function(kel_add_qt_test name)
  cmake_parse_arguments(ARG "" "FUNCTION" "SOURCES;LIBS;ROWS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE kel_options ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  set(_tests)
  if(ARG_ROWS)
    foreach(_row ${ARG_ROWS})
      string(MAKE_C_IDENTIFIER "${_row}" _id)
      add_test(NAME ${name}.${_id} COMMAND ${name} "${ARG_FUNCTION}:${_row}")
      list(APPEND _tests ${name}.${_id})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(_tests ${name})
  endif()
  set_tests_properties(${_tests} PROPERTIES TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu")
endfunction()
