# Shared libraries loaded on their first call instead of at launch.
#
# A run without a window (scripts, tests, tools, the headless game) calls no
# SDL at all, yet every library linked in is mapped and bound before main():
# SDL2 and its mixer, image and text libraries bring some eighty more (sound
# decoders, X11, Wayland, PulseAudio, glib), which made up most of a headless
# launch. Linked through clockhop_load_on_first_call, a library is no longer
# needed by the executable: every function it exports gets a small entry of the
# same name in the executable, whose first call (of any of that library's
# entries) opens the library with dlopen and points all of its entries at the
# real functions; later calls cost one indirect jump.
#
# The entries are written for x86-64 System V only (the machines the game is
# built and tested on); elsewhere, or with CLOCKHOP_LAZY_SDL off, the libraries
# are linked as usual. Exported data (not functions) cannot be reached this
# way: code that used some would fail to link, not misbehave.

option(CLOCKHOP_LAZY_SDL "Load the SDL2 libraries on their first call, not at launch" ON)

set(_clockhop_lazy_dir ${CMAKE_CURRENT_LIST_DIR}/lazy_libraries)
if(CLOCKHOP_LAZY_SDL AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(_clockhop_lazy_usable ON)
  enable_language(ASM)
else()
  set(_clockhop_lazy_usable OFF)
endif()

# clockhop_load_on_first_call(<imported target> <name> <library file>...)
# Points the imported target's link at a static library <name> of entries for
# the given shared libraries (full paths to their .so files); its include
# folders and compile flags stay as they are.
function(clockhop_load_on_first_call target name)
  set(libraries ${ARGN})
  if(NOT _clockhop_lazy_usable)
    return()
  endif()
  find_program(CLOCKHOP_NM NAMES nm REQUIRED)
  find_program(CLOCKHOP_OBJDUMP NAMES objdump REQUIRED)

  set(entries "")
  set(names "")
  set(owners "")
  set(sonames "")
  set(seen "")
  set(slots "")
  set(index 0)
  set(libindex 0)
  foreach(lib ${libraries})
    execute_process(COMMAND ${CLOCKHOP_OBJDUMP} -p ${lib} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "cannot read the SONAME of ${lib}")
    endif()
    string(APPEND sonames "    \"${CMAKE_MATCH_1}\",\n")
    execute_process(COMMAND ${CLOCKHOP_NM} -D --defined-only ${lib} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot read the functions of ${lib}")
    endif()
    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line ${lines})
      # "<address> T <name>": functions only (T, and W for weak ones).
      if(NOT line MATCHES "^[0-9a-fA-F]+ [TW] ([A-Za-z_][A-Za-z0-9_]*)$")
        continue()
      endif()
      set(fn ${CMAKE_MATCH_1})
      if(fn IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${fn})
      string(APPEND entries
             "    .globl ${fn}\n    .hidden ${fn}\n    .type ${fn}, @function\n${fn}:\n"
             "    jmp *clockhop_lazy_slots+${index}*8(%rip)\n"
             ".Lfirst_${index}:\n    movl $${index}, %r11d\n    jmp clockhop_lazy_enter\n"
             "    .size ${fn}, .-${fn}\n")
      string(APPEND names "    \"${fn}\",\n")
      string(APPEND owners "${libindex},")
      list(APPEND slots "    .quad .Lfirst_${index}")
      math(EXPR index "${index} + 1")
    endforeach()
    math(EXPR libindex "${libindex} + 1")
  endforeach()
  string(REPLACE ";" "\n" slots "${slots}")

  set(CLOCKHOP_LAZY_ENTRIES "${entries}")
  set(CLOCKHOP_LAZY_SLOTS "${slots}")
  set(CLOCKHOP_LAZY_NAMES "${names}")
  set(CLOCKHOP_LAZY_OWNERS "${owners}")
  set(CLOCKHOP_LAZY_SONAMES "${sonames}")
  set(CLOCKHOP_LAZY_COUNT ${index})
  set(CLOCKHOP_LAZY_LIBRARY_COUNT ${libindex})
  set(out ${CMAKE_BINARY_DIR}/generated/lazy_libraries/${name})
  configure_file(${_clockhop_lazy_dir}/entries.s.in ${out}/entries.s @ONLY)
  configure_file(${_clockhop_lazy_dir}/table.cpp.in ${out}/table.cpp @ONLY)

  add_library(${name} STATIC ${out}/entries.s ${out}/table.cpp ${_clockhop_lazy_dir}/first_call.cpp)
  target_include_directories(${name} PRIVATE ${_clockhop_lazy_dir})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC ${CMAKE_DL_LIBS} Threads::Threads PRIVATE clockhop_warnings)
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${name})
  # The package no longer shows these libraries to dpkg-shlibdeps: name the
  # packages that hold them, where dpkg knows them.
  set(packages "")
  foreach(lib ${libraries})
    get_filename_component(real ${lib} REALPATH)
    execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND owner MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
      list(APPEND packages ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages ", " packages)
  set(CLOCKHOP_LAZY_PACKAGES "${packages}" PARENT_SCOPE)
  set(CLOCKHOP_LAZY_${name} ON PARENT_SCOPE)
endfunction()
