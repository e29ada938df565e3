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
    # Calls between the module's own functions bind inside it when it is
    # linked, not by name when a program loads it: most of the symbols the
    # loader would otherwise look up at every start (through every library
    # of the process) are the inline and template functions each module
    # holds a copy of, named by its virtual tables. Data, such as the
    # static variables of inline functions, is still shared by name.
    target_link_options(folio_${M_NAME} PRIVATE "LINKER:-Bsymbolic-functions")
    # The shared modules share one folder, so that a program's and a
    # module's run path is that folder alone: the loader seeks every library
    # a program starts with (the C++ runtime, libxml2, ... and their own) in
    # each folder of the run path before the system's, and with a folder per
    # module that was some 260 failed look-ups at every start.
    set_target_properties(folio_${M_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
  else()
    add_library(folio_${M_NAME} STATIC ${M_SOURCES})
  endif()
  add_library(folio::${M_NAME} ALIAS folio_${M_NAME})
  # The fuzzers' coverage comes with the first fuzz target that links the
  # library (folio_fuzz_coverage).
  set_target_properties(folio_${M_NAME} PROPERTIES FOLIO_MODULE ON)
  if(FOLIO_LIB_PCH_OPTIONS)
    # The standard and platform headers precompiled (cmake/Pch.cmake).
    target_compile_options(folio_${M_NAME} PRIVATE -pthread)
    folio_use_precompiled_header(folio_${M_NAME} LIB)
  endif()
  target_include_directories(folio_${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(folio_${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  folio_unity(folio_${M_NAME})
endfunction()

# folio_fuzz_coverage(<fuzz targets>...)
#   Compiles every library of this project that the targets link, directly
#   or through other libraries, with the fuzzers' coverage: the code a fuzz
#   target runs guides it. The other libraries, the COM servers and the page
#   host, which no fuzz target runs, are compiled without it: the coverage
#   makes their code larger, slower to compile and slower in the tests.
function(folio_fuzz_coverage)
  if(NOT FOLIO_FUZZ_COVERAGE)
    return()
  endif()
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    # A static library's own libraries are listed as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${current} ${property})
      if(libs)
        list(APPEND pending ${libs})
      endif()
    endforeach()
    get_target_property(module ${current} FOLIO_MODULE)
    get_target_property(covered ${current} FOLIO_FUZZ_COVERED)
    if(NOT module OR covered)
      continue()
    endif()
    set_target_properties(${current} PROPERTIES FOLIO_FUZZ_COVERED ON)
    target_compile_options(${current} PRIVATE ${FOLIO_FUZZ_COVERAGE})
    if(FOLIO_LIB_PCH_OPTIONS)
      # The precompiled header made with the coverage in place of the
      # libraries' own.
      get_target_property(options ${current} COMPILE_OPTIONS)
      list(REMOVE_ITEM options ${FOLIO_LIB_PCH_OPTIONS})
      list(APPEND options ${FOLIO_FUZZED_LIB_PCH_OPTIONS})
      set_target_properties(${current} PROPERTIES COMPILE_OPTIONS "${options}")
      add_dependencies(${current} folio_fuzzed_lib_pch)
    endif()
  endwhile()
endfunction()

# The leak checker's options, linked into every program of the build
# (`folio` and the test programs): compiled once, not once per program.
add_library(folio_leak_checker_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/leak_checker_options.cpp)
set(FOLIO_LEAK_CHECKER_OPTIONS $<TARGET_OBJECTS:folio_leak_checker_options>)

# How long each test program runs (scripts/test_costs.txt: seconds of a run
# of the whole suite on two cores). CTest starts the longest first, so that a
# long program does not start last and keep one core busy while the others
# idle; a program longer than FOLIO_TEST_SHARD_SECONDS is split into entries
# of about that length (folio_tests).
set(FOLIO_TEST_SHARD_SECONDS 100)
set(folio_test_costs_file ${CMAKE_SOURCE_DIR}/scripts/test_costs.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folio_test_costs_file})
file(STRINGS ${folio_test_costs_file} folio_test_costs REGEX "^[a-z0-9_]+ [0-9]+$")
foreach(line ${folio_test_costs})
  string(REPLACE " " ";" line ${line})
  list(GET line 0 name)
  list(GET line 1 seconds)
  set_property(GLOBAL PROPERTY FOLIO_TEST_COST_${name} ${seconds})
endforeach()

# folio_tests(NAME <name> SOURCES ... [DEPS ...])
#   A GoogleTest program <name>_tests registered with CTest: a process per
#   program, not per case, keeps start-up costs (sanitizer runtimes, font
#   configuration) from dominating the run. A long program is registered as
#   entries <name>.1 ... <name>.N, each running every Nth case of it
#   (GoogleTest's shards), so that a case added anywhere runs in exactly one
#   of them; `ctest -L <name>` runs them all. folio_test_properties sets a
#   property on every entry of a program.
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
  # The core's test helpers (a file system that fills up, ...) serve every
  # program.
  target_include_directories(${T_NAME}_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/core/tests)
  folio_unity(${T_NAME}_tests)

  get_property(cost GLOBAL PROPERTY FOLIO_TEST_COST_${T_NAME})
  if(NOT cost)
    set(cost 0)
  endif()
  math(EXPR shards "(${cost} + ${FOLIO_TEST_SHARD_SECONDS} - 1) / ${FOLIO_TEST_SHARD_SECONDS}")
  # The system's print service is none of the tests' business: they find
  # none there (a test that needs one starts its own, print_server.h), and
  # no test prints on a printer of the machine.
  set(environment "FOLIO_HOME=${CMAKE_BINARY_DIR}/test-home;CUPS_SERVER=${CMAKE_BINARY_DIR}/test-home/no-print-service")
  if(shards LESS 2)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME}_tests --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" COST ${cost} LABELS ${T_NAME})
    set(entries ${T_NAME})
  else()
    math(EXPR each "${cost} / ${shards}")
    set(entries "")
    foreach(shard RANGE 1 ${shards})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${T_NAME}.${shard} COMMAND ${T_NAME}_tests --gtest_brief=1)
      set_tests_properties(${T_NAME}.${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
        COST ${each} LABELS ${T_NAME})
      list(APPEND entries ${T_NAME}.${shard})
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY FOLIO_TEST_ENTRIES_${T_NAME} ${entries})
endfunction()

# folio_test_properties(<name> PROPERTIES <property> <value> ...)
#   Sets test properties on every CTest entry of the test program <name>.
function(folio_test_properties name)
  get_property(entries GLOBAL PROPERTY FOLIO_TEST_ENTRIES_${name})
  if(entries)
    set_tests_properties(${entries} ${ARGN})
  endif()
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

# folio_control(NAME <name> SERVER <server> [DEPS ...] [CONTROL_DEPS ...]
#               [CONTROL_INCLUDES ...] [TEST_INCLUDES ...] [CONTROL_TEST_INCLUDES ...]
#               [CONTROL_TEST_DEPS ...] [CONTROL_TEST_SERVERS ...] [PAGE_SERVERS ...]
#               [PAGE_DEPS ...] [PAGE_GOLDEN <macro>])
#   A list or input control laid out as the controls are: its logic without
#   windows in src/ (folio_<name>, linked with DEPS) with its tests in
#   tests/; the control over the shared control frame in control/
#   (folio_<name>_control, which also links CONTROL_DEPS and its headers are
#   public) and the server <server> from control/server.cpp with the
#   resources res/<name>.rc; the control's tests in tests/control/, which
#   know the path of the server and of each of CONTROL_TEST_SERVERS as
#   <SERVER>_LIBRARY (upper case); the page tests in tests/pages/, run with
#   the server and PAGE_SERVERS, and given tests/golden as PAGE_GOLDEN.
#   Include folders are named from the top of the source tree; platform/com/tests
#   is always one of the control tests'.
function(folio_control)
  cmake_parse_arguments(C "" "NAME;SERVER;PAGE_GOLDEN"
                        "DEPS;CONTROL_DEPS;CONTROL_INCLUDES;TEST_INCLUDES;CONTROL_TEST_INCLUDES;CONTROL_TEST_DEPS;CONTROL_TEST_SERVERS;PAGE_SERVERS;PAGE_DEPS"
                        ${ARGN})
  set(name ${C_NAME})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM C_CONTROL_INCLUDES PREPEND ${PROJECT_SOURCE_DIR}/)
  list(TRANSFORM C_TEST_INCLUDES PREPEND ${PROJECT_SOURCE_DIR}/)
  list(TRANSFORM C_CONTROL_TEST_INCLUDES PREPEND ${PROJECT_SOURCE_DIR}/)

  file(GLOB sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  folio_module(NAME ${name} SOURCES ${sources} DEPS ${C_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    folio_tests(NAME ${name} SOURCES ${tests} DEPS folio::${name})
    if(TARGET ${name}_tests AND C_TEST_INCLUDES)
      target_include_directories(${name}_tests PRIVATE ${C_TEST_INCLUDES})
    endif()
  endif()

  file(GLOB control_sources CONFIGURE_DEPENDS ${dir}/control/*.cpp)
  list(FILTER control_sources EXCLUDE REGEX "/server\\.cpp$")
  folio_module(NAME ${name}_control SOURCES ${control_sources}
               DEPS folio::${name} folio::common folio::com folio::gdi folio::win folio::shell ${C_CONTROL_DEPS})
  target_include_directories(folio_${name}_control PUBLIC ${dir}/control)
  if(C_CONTROL_INCLUDES)
    target_include_directories(folio_${name}_control PRIVATE ${C_CONTROL_INCLUDES})
  endif()
  folio_server(NAME ${C_SERVER} SOURCES ${dir}/control/server.cpp DEPS folio::${name}_control)
  folio_resources(TARGET ${C_SERVER} SCRIPT res/${name}.rc INCLUDES include)

  file(GLOB control_tests CONFIGURE_DEPENDS ${dir}/tests/control/*.cpp)
  if(control_tests)
    folio_tests(NAME ${name}_control SOURCES ${control_tests} DEPS folio::${name}_control ${C_CONTROL_TEST_DEPS})
  endif()
  if(TARGET ${name}_control_tests)
    target_include_directories(${name}_control_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests
                                                             ${C_CONTROL_TEST_INCLUDES})
    folio_resources(TARGET ${name}_control_tests SCRIPT res/${name}.rc INCLUDES include)
    foreach(server ${C_SERVER} ${C_CONTROL_TEST_SERVERS})
      string(TOUPPER ${server} macro)
      add_dependencies(${name}_control_tests ${server})
      folio_test_path(TARGET ${name}_control_tests NAME ${macro}_LIBRARY PATH $<TARGET_FILE:${server}>)
    endforeach()
  endif()

  file(GLOB page_tests CONFIGURE_DEPENDS ${dir}/tests/pages/*.cpp)
  if(page_tests)
    folio_page_tests(NAME ${name}_pages SOURCES ${page_tests} SERVERS ${C_SERVER} ${C_PAGE_SERVERS}
                     DEPS ${C_PAGE_DEPS})
    if(TARGET ${name}_pages_tests AND C_PAGE_GOLDEN)
      folio_test_path(TARGET ${name}_pages_tests NAME ${C_PAGE_GOLDEN} PATH ${dir}/tests/golden)
    endif()
  endif()
endfunction()
