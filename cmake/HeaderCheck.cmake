# Every header compiles on its own.
#
# The precompiled header (cmake/Pch.cmake) and the unity batches
# (cmake/Unity.cmake) put the core and COM headers, the standard library and
# a batch's other files in front of each file, so a header that leans on
# them without including them compiles in the test build and fails in every
# other one (without unity batches, without precompiled headers, with
# another compiler). With FOLIO_HEADER_CHECK each header of the project is
# compiled alone, in a generated file that includes it twice (the second
# time shows a missing include guard), with the include folders and
# definitions of the target whose folder holds it: a header that misses an
# include fails the build, where it is named.
#
# The standard library comes from a precompiled header of its own, with
# nothing of the project in it: parsing it again for each of some 900
# headers would cost more than the rest of the check together. A header
# that uses a standard name without including it (directly or through a
# project header) is found by scripts/check_std_includes.py, which ctest
# runs.
#
# The files compile through the compiler cache like any other (an object
# with no code), so a build of unchanged headers costs nothing.

option(FOLIO_HEADER_CHECK "Compile every header of the project on its own" OFF)

# Folders whose headers are not ours or not C++ of ours to check.
set(FOLIO_HEADER_CHECK_SKIP platform/script/src/duktape)

# folio_header_check_all()
#   At the end of the configuration, before the unity batches replace the
#   targets' files: makes, for each folder of headers, an object library of
#   their check files, compiled with the include folders of every target
#   that compiles files of that folder, or, for a folder without sources
#   (a component's include/), of every target its CMakeLists.txt makes.
#   Which header a file may include is the include rules' business
#   (scripts/check_includes.py); this check asks only that a header names
#   what it uses.
function(folio_header_check_all)
  if(NOT FOLIO_HEADER_CHECK)
    return()
  endif()
  folio_header_check_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(APPEND defined_${key} ${target})
    # A folder the target names among its include folders: its headers
    # are the target's too (test fixtures several programs share).
    get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
    foreach(folder ${include_dirs})
      if(NOT folder MATCHES "^\\$<")
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT target IN_LIST compiled_${key})
          list(APPEND compiled_${key} ${target})
        endif()
      endif()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|c)$")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      get_filename_component(folder ${path} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      if(NOT target IN_LIST compiled_${key})
        list(APPEND compiled_${key} ${target})
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*.h)
  set(check_dir ${CMAKE_BINARY_DIR}/header_check)
  set(folders "")
  foreach(header ${headers})
    set(skip OFF)
    foreach(prefix build/ ${FOLIO_HEADER_CHECK_SKIP})
      if(header MATCHES "^${prefix}")
        set(skip ON)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    set(path ${CMAKE_SOURCE_DIR}/${header})
    get_filename_component(folder ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    if(NOT DEFINED owners_${folder_key})
      string(MAKE_C_IDENTIFIER "${folder}" key)
      set(owners "${compiled_${key}}")
      # Up to the nearest folder whose CMakeLists.txt makes targets.
      set(up ${folder})
      while(NOT owners AND up MATCHES "^${CMAKE_SOURCE_DIR}/")
        string(MAKE_C_IDENTIFIER "${up}" key)
        set(owners "${defined_${key}}")
        get_filename_component(up ${up} DIRECTORY)
      endwhile()
      set(owners_${folder_key} "${owners}")
      if(owners)
        list(APPEND folders ${folder})
      endif()
    endif()
    if(NOT owners_${folder_key})
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" ".cpp" check_file "${check_dir}/${header}")
    get_filename_component(check_folder ${check_file} DIRECTORY)
    file(RELATIVE_PATH rel ${check_folder} ${path})
    file(CONFIGURE OUTPUT ${check_file} CONTENT
         "// ${header} on its own (cmake/HeaderCheck.cmake), twice: its include guard.\n#include \"${rel}\"\n#include \"${rel}\"\n")
    list(APPEND files_${folder_key} ${check_file})
  endforeach()

  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${name}" name)
    set(check header_check_${name})
    add_library(${check} OBJECT ${files_${folder_key}})
    # Only the standard library in front (first: a precompiled header must
    # be the first file included). Then the owners' include folders (with
    # those their libraries give them), definitions and options, but their
    # precompiled header and what it must match (the optimisation, the
    # sanitizers and the fuzzers' coverage). A definition two owners give
    # differently (the path of a test's fixtures) is taken from either.
    if(FOLIO_STD_PCH_OPTIONS)
      target_compile_options(${check} PRIVATE ${FOLIO_STD_PCH_OPTIONS})
      add_dependencies(${check} folio_std_pch)
    endif()
    foreach(owner ${owners_${folder_key}})
      target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>)
      target_compile_options(${check} PRIVATE
        $<FILTER:$<TARGET_PROPERTY:${owner},COMPILE_OPTIONS>,EXCLUDE,pch|isysroot|^-O|fuzzer|sanitize>)
      # Headers an owner's build makes (generated tables) come first.
      add_dependencies(${check} ${owner})
    endforeach()
    target_compile_options(${check} PRIVATE -pthread -Wno-macro-redefined)
    set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endforeach()
endfunction()

# folio_header_check_targets(<out var> <folder>)
#   The targets of <folder> and the folders below it.
function(folio_header_check_targets out_var folder)
  get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subfolders})
    folio_header_check_targets(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folio_header_check_all)
