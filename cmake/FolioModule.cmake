# folio_module(NAME <name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   A static library folio_<name> (alias folio::<name>) whose public headers
#   live in include/ beside its CMakeLists.txt.
function(folio_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(folio_${M_NAME} STATIC ${M_SOURCES})
  add_library(folio::${M_NAME} ALIAS folio_${M_NAME})
  target_include_directories(folio_${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(folio_${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# folio_tests(NAME <name> SOURCES ... [DEPS ...])
#   A GoogleTest program <name>_tests registered with CTest as one test: a
#   process per program, not per case, keeps start-up costs (sanitizer
#   runtimes, font configuration) from dominating the run.
function(folio_tests)
  if(NOT FOLIO_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME}_tests ${T_SOURCES})
  target_link_libraries(${T_NAME}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME}_tests --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "FOLIO_HOME=${CMAKE_BINARY_DIR}/test-home")
endfunction()
