# The web build's libraries, headers and host tools.
#
# Read right after project() in a build for emscripten (the web preset names this file as
# CMAKE_PROJECT_INCLUDE); in any other build it does nothing. It
# - builds the libraries once with tools/web/build-deps.sh into <build>/deps (a no-op when
#   they are there) and points the project's own find_package and pkg_check_modules calls at
#   them: every library by its full path, since emscripten turns -lSDL2 and the like into
#   ports, which its frozen cache cannot build;
# - puts cmake/web/include (the <coroutine> that emscripten's libc++ lacks) ahead of the
#   system headers;
# - takes the art packer and the sound generator from a native build of the same tree in
#   <build>/host, built before the art and the sounds, instead of compiling them for wasm;
# - runs the wasm program under node, for ctest and for anyone who calls it by hand.
if(NOT EMSCRIPTEN)
  return()
endif()

set(_web_source ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(_web_source ${_web_source} ABSOLUTE)

# Debian's emscripten runs its optimizer under node, which must find Debian's acorn: at
# configure time, and for every link, whatever the environment of the build.
if(NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
  set(ENV{NODE_PATH} "/usr/share/nodejs")
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# --- the libraries -------------------------------------------------------------------------
set(CLOCKHOP_WEB_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "The deps folder of a tools/web/build-deps.sh run (DIR/deps)")
if(NOT CLOCKHOP_WEB_DEPS MATCHES "/deps/?$")
  message(FATAL_ERROR "CLOCKHOP_WEB_DEPS must be the deps folder that tools/web/build-deps.sh DIR lays out: DIR/deps")
endif()
option(CLOCKHOP_WEB_BUILD_DEPS "Build the wasm libraries at configure time when they are missing" ON)
if(CLOCKHOP_WEB_BUILD_DEPS)
  get_filename_component(_web_deps_parent ${CLOCKHOP_WEB_DEPS} DIRECTORY)
  message(STATUS "Web build: the libraries in ${CLOCKHOP_WEB_DEPS} (tools/web/build-deps.sh)")
  execute_process(COMMAND ${_web_source}/tools/web/build-deps.sh ${_web_deps_parent} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "tools/web/build-deps.sh ${_web_deps_parent} failed (run tools/install-deps.sh --web first)")
  endif()
endif()
set(_deps ${CLOCKHOP_WEB_DEPS})
foreach(_file lib/libSDL2.a lib/libSDL2_image.a lib/libSDL2_ttf.a lib/libSDL2_mixer.a lib/libfreetype.a
              lib/libbox2d.a lib/libsqlite3.a include/sqlite3.h include/nlohmann/json.hpp)
  if(NOT EXISTS ${_deps}/${_file})
    message(FATAL_ERROR "${_deps}/${_file} is missing: run tools/web/build-deps.sh ${CMAKE_BINARY_DIR}")
  endif()
endforeach()

# Found only under the deps folder and emscripten's own sysroot, never under the host's /usr.
list(APPEND CMAKE_FIND_ROOT_PATH ${_deps})
set(nlohmann_json_DIR ${_deps}/share/cmake/nlohmann_json CACHE PATH "" FORCE)
set(box2d_DIR ${_deps}/lib/cmake/box2d CACHE PATH "" FORCE)
set(SQLite3_INCLUDE_DIR ${_deps}/include CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${_deps}/lib/libsqlite3.a CACHE FILEPATH "" FORCE)

# pkg-config files of the web build's own for the SDL2 family, static and complete (SDL2_ttf
# brings freetype), read instead of the host's: pkg_check_modules turns each -l into the
# archive's full path.
set(_web_pc ${CMAKE_BINARY_DIR}/web-pkgconfig)
file(MAKE_DIRECTORY ${_web_pc})
function(_clockhop_web_pc name libs)
  file(CONFIGURE OUTPUT ${_web_pc}/${name}.pc CONTENT "prefix=${_deps}
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: ${name}
Description: ${name} built for wasm by tools/web/build-deps.sh
Version: 0
Libs: -L\${libdir} ${libs}
Cflags: -I\${includedir}/SDL2
" @ONLY)
endfunction()
_clockhop_web_pc(sdl2 "-lSDL2")
_clockhop_web_pc(SDL2_image "-lSDL2_image")
_clockhop_web_pc(SDL2_ttf "-lSDL2_ttf -lfreetype")
_clockhop_web_pc(SDL2_mixer "-lSDL2_mixer")
set(ENV{PKG_CONFIG_LIBDIR} ${_web_pc})
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)

# SDL's audio reaches these from its JavaScript side. The list is read from a file, since
# the $ of their names does not survive make and the shell.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-library-functions.json
     CONTENT "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_link_options("SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json")

# --- the wasm program ----------------------------------------------------------------------
# The game catches exceptions (bad JSON, a failed store), which emscripten otherwise turns
# into aborts. Memory grows as pages and sounds load. The exit code reaches the caller.
# An html output crashes at -O1 and above unless it is left unminified.
add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s MINIFY_HTML=0")
# Until the browser page exists, the program runs headless under node, on the real file
# system (data, art, sound and the save folder where the desktop build keeps them).
option(CLOCKHOP_WEB_NODE "Link the web build to run under node on the real file system" ON)
# Such a program starts as any other: ./clockhop.js --headless --script FILE.
if(CLOCKHOP_WEB_NODE)
  add_link_options("SHELL:-s NODERAWFS=1" "SHELL:--pre-js ${_web_source}/cmake/web/node_exe.js"
                   "SHELL:--extern-pre-js ${_web_source}/cmake/web/node_shebang.js")
  list(APPEND CMAKE_CXX_LINK_EXECUTABLE "chmod +x <TARGET>")
endif()

# --- <coroutine> ---------------------------------------------------------------------------
include_directories(BEFORE SYSTEM ${_web_source}/cmake/web/include)
# clang 14 warns that it takes the coroutine names from std::experimental (the shim's source).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# --- host tools ----------------------------------------------------------------------------
# The art packer and the sound generator run at build time, so they are built natively, from
# this same tree, in <build>/host (configured once, built again whenever the web build is).
include(ExternalProject)
set(CLOCKHOP_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host CACHE PATH "Native build of the host tools")
set(_web_host_tools atlaspack soundgen)
set(_web_host_paths ${CLOCKHOP_HOST_TOOLS_DIR}/tools/atlaspack/atlaspack ${CLOCKHOP_HOST_TOOLS_DIR}/tools/soundgen/soundgen)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(_web_host_build $(MAKE) ${_web_host_tools})  # shares the jobs of the make that runs it
else()
  set(_web_host_build ${CMAKE_COMMAND} --build ${CLOCKHOP_HOST_TOOLS_DIR} --target ${_web_host_tools})
endif()
ExternalProject_Add(clockhop_host_tools
  SOURCE_DIR ${_web_source}
  BINARY_DIR ${CLOCKHOP_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCLOCKHOP_TESTS=OFF -DCLOCKHOP_BENCH=OFF
  BUILD_COMMAND ${_web_host_build}
  BUILD_BYPRODUCTS ${_web_host_paths}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
foreach(_tool _path IN ZIP_LISTS _web_host_tools _web_host_paths)
  add_executable(${_tool} IMPORTED GLOBAL)
  set_target_properties(${_tool} PROPERTIES IMPORTED_LOCATION ${_path})
endforeach()
# Whatever runs a host tool waits for the native build (the targets exist once every folder
# has been read).
function(_clockhop_web_host_tools_first)
  foreach(_target clockhop_assets clockhop_sounds)
    if(TARGET ${_target})
      add_dependencies(${_target} clockhop_host_tools)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _clockhop_web_host_tools_first)

# --- running the program -------------------------------------------------------------------
# node 20's own fetch would be taken for a browser's; the program reads the real file system.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING "" FORCE)
