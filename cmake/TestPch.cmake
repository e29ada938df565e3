# One precompiled header of the test framework (GoogleTest, GoogleMock) and
# the standard and platform headers for every test program (cmake/Pch.cmake): parsing
# those headers was about two thirds of compiling a test file.
#
# The flags below must be those the test programs compile with (clang
# refuses a precompiled header built with other language options, e.g. a
# different optimisation level or sanitizers).

set(FOLIO_TEST_PCH_OPTIONS "")
if(NOT FOLIO_TESTS)
  return()
endif()

get_target_property(folio_gtest_options GTest::gtest INTERFACE_COMPILE_OPTIONS)
get_target_property(folio_gtest_defs GTest::gtest INTERFACE_COMPILE_DEFINITIONS)
set(folio_pch_flags ${FOLIO_PCH_BASE_FLAGS} ${FOLIO_TEST_OPTIONS} -fPIE -std=c++${CMAKE_CXX_STANDARD})
# What the framework's own target asks of its users (its threads switch).
if(folio_gtest_options)
  list(APPEND folio_pch_flags ${folio_gtest_options})
endif()
if(folio_gtest_defs)
  foreach(def ${folio_gtest_defs})
    list(APPEND folio_pch_flags -D${def})
  endforeach()
endif()

folio_precompiled_header(FOLIO_TEST_PCH_OPTIONS NAME folio_test_pch FLAGS ${folio_pch_flags}
                         HEADERS gtest/gtest.h gmock/gmock.h ${FOLIO_PCH_STD_HEADERS} ${FOLIO_PCH_PLATFORM_HEADERS}
                         INCLUDE_DIRS ${FOLIO_PCH_PLATFORM_DIRS})
