# Precompiled headers.
#
# Parsing headers was most of the cost of compiling a file of this project:
# an 84-line source of the grid took 5.9 s, 5.4 of them in the standard
# library's headers and the platform's core and COM headers, which almost
# every source includes. A header of those includes is compiled once per
# build folder and set of flags, and every file of that set of flags is
# compiled with it (`-include`).
#
# The compiler cache (ccache) keys a file that uses a precompiled header on
# the header's bytes, so the bytes must be the same in every clone for a
# clean clone to reuse what another clone stored. The compiler writes the
# paths of the headers it read into the file; they are written relative to
# the build folder: the header is compiled as relocatable, with
# /proc/self/cwd (the build folder, where the compiler runs) as its system
# root and working folder, and each file that uses it names the build
# folder (`.`) as its system root, which is where the compiler looks for
# those relative paths. The system root names no other folder on Linux
# (clang's driver finds the system's headers itself). Only clang with Ninja
# does this; other set-ups compile without precompiled headers, as does
# FOLIO_PCH=OFF.
#
# clang refuses a precompiled header built with other language options
# (optimisation level, sanitizers, position-independent code kind,
# visibility, threads), so a file may only use the header made with its own
# flags: the library sources of folio_module (cmake/FolioModule.cmake) use
# one, the test programs another (cmake/TestPch.cmake), the COM servers and
# the programs theirs.

option(FOLIO_PCH "Compile with precompiled headers (clang with Ninja only)" ON)

# The standard headers the sources of this project include between them.
set(FOLIO_PCH_STD_HEADERS
  algorithm array atomic bit cctype cerrno chrono climits clocale cmath compare concepts condition_variable
  cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception functional initializer_list
  ios iosfwd istream iterator limits list map memory mutex new numbers optional ostream ratio set sstream
  stdexcept string string_view system_error thread tuple type_traits typeinfo unordered_map unordered_set
  utility variant vector)
# The platform's core and COM runtime: the core's headers are included,
# directly or through other headers, by nine in ten sources, the COM
# runtime's by more than half. They include only each other and standard
# headers and depend on no macro of the including target. A change to one
# of them compiles every file again.
set(FOLIO_PCH_PLATFORM_HEADERS core/core.h com/com.h)
set(FOLIO_PCH_PLATFORM_DIRS ${CMAKE_SOURCE_DIR}/platform/core/include ${CMAKE_SOURCE_DIR}/platform/com/include)

include(PrecompiledHeader)

# The flags every C++ file of the configuration compiles with, before a
# target's own.
string(TOUPPER "${CMAKE_BUILD_TYPE}" folio_config)
separate_arguments(FOLIO_PCH_BASE_FLAGS UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${folio_config}}")
if(FOLIO_SANITIZE OR FOLIO_FUZZ)
  list(APPEND FOLIO_PCH_BASE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()

set(folio_pch_common HEADERS ${FOLIO_PCH_STD_HEADERS} ${FOLIO_PCH_PLATFORM_HEADERS} INCLUDE_DIRS ${FOLIO_PCH_PLATFORM_DIRS})
set(folio_std -std=c++${CMAKE_CXX_STANDARD})
# The libraries' header: position-independent code and threads (the
# drawing libraries' packages ask for -pthread, so every library compiles
# with it).
folio_precompiled_header(FOLIO_LIB_PCH_OPTIONS NAME folio_lib_pch
                         FLAGS ${FOLIO_PCH_BASE_FLAGS} -fPIC -pthread ${folio_std} ${folio_pch_common})
# The header of the libraries a fuzz target links (folio_fuzz_coverage in
# cmake/FolioModule.cmake): the libraries' flags with the fuzzers' coverage.
if(FOLIO_FUZZ_COVERAGE)
  folio_precompiled_header(FOLIO_FUZZED_LIB_PCH_OPTIONS NAME folio_fuzzed_lib_pch
                           FLAGS ${FOLIO_PCH_BASE_FLAGS} -fPIC ${FOLIO_FUZZ_COVERAGE} -pthread ${folio_std}
                                 ${folio_pch_common})
endif()
# The COM servers' (cmake/FolioModule.cmake): the libraries' flags with
# hidden symbols, without threads.
folio_precompiled_header(FOLIO_SERVER_PCH_OPTIONS NAME folio_server_pch
                         FLAGS ${FOLIO_PCH_BASE_FLAGS} -fPIC -fvisibility=hidden
                               -fvisibility-inlines-hidden ${folio_std} ${folio_pch_common})
# The programs' (the fuzz targets, `folio`): position-independent
# executables without the coverage.
folio_precompiled_header(FOLIO_PROGRAM_PCH_OPTIONS NAME folio_program_pch
                         FLAGS ${FOLIO_PCH_BASE_FLAGS} -fPIE ${folio_std} ${folio_pch_common})

# The header check's (cmake/HeaderCheck.cmake): the libraries' flags with
# the standard library alone, so that a header that misses a project
# include fails.
# The check's own bases (project headers many headers include) are
# precompiled with the same flags.
if(FOLIO_HEADER_CHECK)
  set(FOLIO_STD_PCH_FLAGS ${FOLIO_PCH_BASE_FLAGS} -fPIC -pthread ${folio_std})
  folio_precompiled_header(FOLIO_STD_PCH_OPTIONS NAME folio_std_pch
                           FLAGS ${FOLIO_STD_PCH_FLAGS} HEADERS ${FOLIO_PCH_STD_HEADERS})
endif()

# folio_use_precompiled_header(<target> <LIB|FUZZED_LIB|SERVER|PROGRAM|TEST>)
#   Compiles the C++ files of <target> with the precompiled header of that
#   set of flags (above; TEST: cmake/TestPch.cmake), where there is one.
#   The target's own flags must be that set's.
function(folio_use_precompiled_header target kind)
  string(TOLOWER "${kind}" name)
  if(FOLIO_${kind}_PCH_OPTIONS)
    target_compile_options(${target} PRIVATE ${FOLIO_${kind}_PCH_OPTIONS})
    add_dependencies(${target} folio_${name}_pch)
    # Once the target's libraries are known (the end of the configuration;
    # a deferred call reads its variables when it runs, so the name is
    # written in).
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL folio_pch_header_folders [[${target}]])")
  endif()
endfunction()

# The compiler cache reads the precompiled header as text (-E) on a miss, so
# a target must find the platform headers it names: one that does not link
# the COM runtime (the core and its tests) finds its folder last.
function(folio_pch_header_folders target)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current MATCHES "::@" OR NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current STREQUAL "folio_com")
      return()
    endif()
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${current} LINK_LIBRARIES)
      if(libs)
        list(APPEND pending ${libs})
      endif()
    endif()
    get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND pending ${libs})
    endif()
  endwhile()
  foreach(dir ${FOLIO_PCH_PLATFORM_DIRS})
    target_compile_options(${target} PRIVATE "-idirafter${dir}")
  endforeach()
endfunction()
