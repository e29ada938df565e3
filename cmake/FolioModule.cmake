# folio_module(NAME <name> [SHARED] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   A static library folio_<name> (alias folio::<name>) whose public headers
#   live in include/ beside its CMakeLists.txt.
#   SHARED makes it a shared library instead: a module that keeps per-process
#   state (the clock, apartments, the registry, the global interface table)
#   must exist once in a process, however many component libraries the
#   process loads, so those modules are shared.
function(folio_module)
  cmake_parse_arguments(M "SHARED" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(M_SHARED)
    add_library(folio_${M_NAME} SHARED ${M_SOURCES})
  else()
    add_library(folio_${M_NAME} STATIC ${M_SOURCES})
  endif()
  add_library(folio::${M_NAME} ALIAS folio_${M_NAME})
  target_compile_options(folio_${M_NAME} PRIVATE ${FOLIO_FUZZ_COVERAGE})
  if(FOLIO_LIB_PCH_OPTIONS)
    # The standard and platform headers precompiled (cmake/Pch.cmake).
    target_compile_options(folio_${M_NAME} PRIVATE -pthread)
    folio_use_precompiled_header(folio_${M_NAME} LIB)
  endif()
  target_include_directories(folio_${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(folio_${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  folio_unity(folio_${M_NAME})
endfunction()

# The leak checker's options, linked into every program of the build
# (`folio` and the test programs): compiled once, not once per program.
add_library(folio_leak_checker_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/leak_checker_options.cpp)
set(FOLIO_LEAK_CHECKER_OPTIONS $<TARGET_OBJECTS:folio_leak_checker_options>)

# folio_tests(NAME <name> SOURCES ... [DEPS ...])
#   A GoogleTest program <name>_tests registered with CTest as one test: a
#   process per program, not per case, keeps start-up costs (sanitizer
#   runtimes, font configuration) from dominating the run.
function(folio_tests)
  if(NOT FOLIO_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME}_tests ${T_SOURCES} ${FOLIO_LEAK_CHECKER_OPTIONS})
  target_link_libraries(${T_NAME}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${T_NAME}_tests PRIVATE ${FOLIO_TEST_OPTIONS})
  # The precompiled test framework comes first (cmake/TestPch.cmake).
  folio_use_precompiled_header(${T_NAME}_tests TEST)
  target_compile_options(${T_NAME}_tests PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_unity(${T_NAME}_tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME}_tests --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "FOLIO_HOME=${CMAKE_BINARY_DIR}/test-home")
endfunction()

# folio_test_path(TARGET <test target> NAME <macro> PATH <file or folder>)
#   Defines <macro> in the test program as the path of a file or folder the
#   test needs (a program, a server library, its fixtures). The path is
#   written relative to the test program's folder and found again from the
#   program's own location when it runs, so that the compile command is the
#   same in every clone and a clone in another folder hits the compiler cache.
function(folio_test_path)
  cmake_parse_arguments(P "" "TARGET;NAME;PATH" "" ${ARGN})
  target_compile_definitions(${P_TARGET} PRIVATE
    "${P_NAME}=FolioTestPath(\"$<PATH:RELATIVE_PATH,${P_PATH},$<TARGET_FILE_DIR:${P_TARGET}>>\")")
endfunction()

# folio_server(NAME <name> SOURCES ... [DEPS ...])
#   An in-process COM server: the shared library lib<name>.so, loaded with
#   dlopen by CoCreateInstance. Only its entry points (DllGetClassObject,
#   DllCanUnloadNow, DllRegisterServer, DllUnregisterServer) are exported, so
#   that servers never see each other's code.
function(folio_server)
  cmake_parse_arguments(S "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${S_NAME} SHARED ${S_SOURCES})
  target_compile_options(${S_NAME} PRIVATE ${FOLIO_FUZZ_COVERAGE})
  set_target_properties(${S_NAME} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  folio_use_precompiled_header(${S_NAME} SERVER)
  # The static libraries a server is built from (its logic, common/) stay
  # inside it as well.
  target_link_options(${S_NAME} PRIVATE "LINKER:--exclude-libs,ALL")
  target_link_libraries(${S_NAME} PRIVATE folio::com ${S_DEPS})
  folio_unity(${S_NAME})
endfunction()

# folio_page_tests(NAME <name> SOURCES ... [SERVERS <server targets>...] [DEPS ...])
#   A GoogleTest program (as folio_tests) that runs pages end to end with the
#   real page host: it can include "folio_process.h" (RunProgram, TempHome,
#   WriteFile),
#   links the loopback test server, and knows the path of `folio` as
#   FOLIO_PROGRAM and of each server library as FOLIO_SERVER_<target>; the
#   program and the servers are built before it.
function(folio_page_tests)
  if(NOT FOLIO_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;SERVERS;DEPS" ${ARGN})
  folio_tests(NAME ${T_NAME} SOURCES ${T_SOURCES} DEPS folio::core folio::com folio::net_testserver ${T_DEPS})
  add_dependencies(${T_NAME}_tests folio ${T_SERVERS})
  target_include_directories(${T_NAME}_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/tests ${PROJECT_SOURCE_DIR}/platform/com/tests)
  folio_test_path(TARGET ${T_NAME}_tests NAME FOLIO_PROGRAM PATH $<TARGET_FILE:folio>)
  foreach(server ${T_SERVERS})
    folio_test_path(TARGET ${T_NAME}_tests NAME FOLIO_SERVER_${server} PATH $<TARGET_FILE:${server}>)
  endforeach()
endfunction()
