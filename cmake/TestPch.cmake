# One precompiled header of the test framework (GoogleTest, GoogleMock and
# the standard headers they pull in) for every test program: parsing those
# headers was about two thirds of compiling a test file.
#
# The header is compiled once per compiler and set of flags into a folder
# outside the build (under the user's cache folder), so that its path, and
# therefore the compiler cache's key of every test file that uses it, is the
# same in every clone of the repository. Only clang does this; other
# compilers build the tests without it.
#
# The flags below must be those the test programs compile with (clang
# refuses a precompiled header built with other language options, e.g. a
# different optimisation level or sanitizers).

set(FOLIO_TEST_PCH_INCLUDE "")
if(NOT FOLIO_TESTS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_GENERATOR MATCHES "Ninja")
  return()
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" folio_config)
get_target_property(folio_gtest_options GTest::gtest INTERFACE_COMPILE_OPTIONS)
get_target_property(folio_gtest_defs GTest::gtest INTERFACE_COMPILE_DEFINITIONS)
separate_arguments(folio_pch_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${folio_config}}")
list(APPEND folio_pch_flags ${FOLIO_TEST_OPTIONS})
if(FOLIO_SANITIZE OR FOLIO_FUZZ)
  list(APPEND folio_pch_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
list(APPEND folio_pch_flags -fPIE -std=c++${CMAKE_CXX_STANDARD})
# What the framework's own target asks of its users (its threads switch).
if(folio_gtest_options)
  list(APPEND folio_pch_flags ${folio_gtest_options})
endif()
if(folio_gtest_defs)
  foreach(def ${folio_gtest_defs})
    list(APPEND folio_pch_flags -D${def})
  endforeach()
endif()

# The key: the compiler, the flags and the framework's headers as installed.
file(TIMESTAMP /usr/include/gtest/gtest.h folio_gtest_time "%s")
file(TIMESTAMP /usr/include/gmock/gmock.h folio_gmock_time "%s")
string(SHA1 folio_pch_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${folio_pch_flags};${folio_gtest_time};${folio_gmock_time}")
string(SUBSTRING "${folio_pch_key}" 0 16 folio_pch_key)
if(DEFINED ENV{XDG_CACHE_HOME})
  set(folio_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(folio_cache "$ENV{HOME}/.cache")
endif()
set(folio_pch_dir "${folio_cache}/folio/test-pch/${folio_pch_key}")
set(folio_pch_header "${folio_pch_dir}/test_framework.hxx")

file(MAKE_DIRECTORY "${folio_pch_dir}")
file(CONFIGURE OUTPUT "${folio_pch_header}" CONTENT "#include <gtest/gtest.h>\n#include <gmock/gmock.h>\n")
# Written to a temporary name first: two builds (two clones) may make the
# same header at once.
string(SHA1 folio_pch_tmp "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${folio_pch_tmp}" 0 12 folio_pch_tmp)
add_custom_command(
  OUTPUT "${folio_pch_header}.pch"
  COMMAND ${CMAKE_CXX_COMPILER} ${folio_pch_flags} -Xclang -fno-pch-timestamp -x c++-header "${folio_pch_header}"
          -o "${folio_pch_header}.pch.${folio_pch_tmp}"
  COMMAND mv -f "${folio_pch_header}.pch.${folio_pch_tmp}" "${folio_pch_header}.pch"
  DEPENDS "${folio_pch_header}"
  COMMENT "Precompiling the test framework's headers"
  VERBATIM)
add_custom_target(folio_test_pch DEPENDS "${folio_pch_header}.pch")
set(FOLIO_TEST_PCH_INCLUDE "${folio_pch_header}")
