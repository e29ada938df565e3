# Precompiled headers that every clone of the repository shares.
#
# Parsing the standard library's headers (and, for the tests, the test
# framework's) was most of the cost of compiling a file of this project:
# an 84-line source of the grid took 5 s, 4.5 of them in headers. A header
# of those includes is compiled once per compiler and set of flags into a
# folder outside the build (under the user's cache folder), so that its
# path, and therefore the compiler cache's key of every file that uses it,
# is the same in every clone. Only clang with Ninja does this; other set-ups
# compile without it.
#
# clang refuses a precompiled header built with other language options
# (optimisation level, sanitizers, position-independent code kind,
# visibility, threads), so a file may only use the header made with its own
# flags: the library sources of folio_module (cmake/FolioModule.cmake) use
# one, the test programs another (cmake/TestPch.cmake).

# The standard headers the sources of this project include between them.
set(FOLIO_PCH_STD_HEADERS
  algorithm array atomic bit cctype cerrno chrono climits clocale cmath compare concepts condition_variable
  cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception functional initializer_list
  ios iosfwd istream iterator limits list map memory mutex new numbers optional ostream ratio set sstream
  stdexcept string string_view system_error thread tuple type_traits typeinfo unordered_map unordered_set
  utility variant vector)

# folio_precompiled_header(<out var> NAME <target> FLAGS <flags>... HEADERS <header>...)
#   Makes the custom target <target> that compiles a header including each
#   of HEADERS (<...> names) with FLAGS, and sets <out var> to the header's
#   path for `-include`, or to "" where precompiling is not done. The
#   folder's name is a key of the compiler, the flags and the headers'
#   text, so two configurations never share a stale header.
function(folio_precompiled_header out_var)
  cmake_parse_arguments(P "" "NAME" "FLAGS;HEADERS;KEY_FILES" ${ARGN})
  set(${out_var} "" PARENT_SCOPE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_GENERATOR MATCHES "Ninja")
    return()
  endif()
  set(content "")
  foreach(header ${P_HEADERS})
    string(APPEND content "#include <${header}>\n")
  endforeach()
  set(stamps "")
  foreach(file ${P_KEY_FILES})
    file(TIMESTAMP "${file}" stamp "%s")
    list(APPEND stamps "${stamp}")
  endforeach()
  string(SHA1 key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${P_FLAGS};${content};${stamps}")
  string(SUBSTRING "${key}" 0 16 key)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(cache "$ENV{XDG_CACHE_HOME}")
  else()
    set(cache "$ENV{HOME}/.cache")
  endif()
  set(dir "${cache}/folio/pch/${key}")
  set(header "${dir}/${P_NAME}.hxx")
  file(MAKE_DIRECTORY "${dir}")
  file(CONFIGURE OUTPUT "${header}" CONTENT "${content}")
  # Written to a temporary name first: two builds (two clones) may make the
  # same header at once. Compiled in its own folder: the compiler records its
  # working folder in the file, which must be the same bytes for every clone
  # (the compiler cache keys the files that use it on its contents).
  string(SHA1 tmp "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${tmp}" 0 12 tmp)
  add_custom_command(
    OUTPUT "${header}.pch"
    COMMAND ${CMAKE_CXX_COMPILER} ${P_FLAGS} -Xclang -fno-pch-timestamp -x c++-header "${header}"
            -o "${header}.pch.${tmp}"
    COMMAND mv -f "${header}.pch.${tmp}" "${header}.pch"
    DEPENDS "${header}"
    WORKING_DIRECTORY "${dir}"
    COMMENT "Precompiling ${P_NAME}"
    VERBATIM)
  add_custom_target(${P_NAME} DEPENDS "${header}.pch")
  set(${out_var} "${header}" PARENT_SCOPE)
endfunction()

# The flags every C++ file of the configuration compiles with, before a
# target's own.
string(TOUPPER "${CMAKE_BUILD_TYPE}" folio_config)
separate_arguments(FOLIO_PCH_BASE_FLAGS UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${folio_config}}")
if(FOLIO_SANITIZE OR FOLIO_FUZZ)
  list(APPEND FOLIO_PCH_BASE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()

# The libraries' header: position-independent code, the fuzzers' coverage,
# threads (the drawing libraries' packages ask for -pthread, so every
# library compiles with it).
set(folio_lib_flags ${FOLIO_PCH_BASE_FLAGS} -fPIC ${FOLIO_FUZZ_COVERAGE} -pthread -std=c++${CMAKE_CXX_STANDARD})
folio_precompiled_header(FOLIO_LIB_PCH_INCLUDE NAME folio_lib_pch FLAGS ${folio_lib_flags}
                         HEADERS ${FOLIO_PCH_STD_HEADERS})
