# Unity (jumbo) compilation.
#
# Most of the cost of compiling a file of this project is what every file of
# a target repeats: parsing the target's own headers (a test's fixtures, a
# component's classes) and generating code for the inline and template
# functions they use, which the sanitizers make large. A target's C++ files
# are compiled in batches instead: one translation unit includes several
# files of the target, so that those are parsed and generated once a batch.
# Eight test files of the grid cost a third as one unit, eight library
# files of the document host two thirds.
#
# The files of a batch share one translation unit: names a file keeps to
# itself (an anonymous namespace, `static`) must not clash with those of
# another file of its target, and a file-scope `using namespace` or macro
# reaches the files after it. A file that cannot share is compiled alone:
# it is listed in cmake/UnityAlone.cmake (a name it keeps to itself is also
# declared by another file of its target), or its SKIP_UNITY_BUILD_INCLUSION
# source property is set.
#
# The batch files name the files they include relative to the build folder
# (as cmake/Pch.cmake does for its header), so that a clone in another
# folder compiles the same bytes and hits the compiler cache; CMake's own
# unity builds write absolute paths. The test build (scripts/env.sh) is made
# so; FOLIO_UNITY=OFF compiles every file on its own (a quicker rebuild of
# one changed file).

include(UnityAlone)

option(FOLIO_UNITY "Compile the files of each target in unity batches" OFF)
set(FOLIO_UNITY_BATCH 8 CACHE STRING "How many files a unity batch includes on average")

# folio_unity(<target>)
#   Compiles the target's C++ files in batches, once the configuration has
#   given the target all its files.
function(folio_unity target)
  if(FOLIO_UNITY)
    set_property(GLOBAL APPEND PROPERTY FOLIO_UNITY_TARGETS ${target})
  endif()
endfunction()

function(folio_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batched "")
  set(kept "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    if(NOT path MATCHES "\\.cpp$")
      list(APPEND kept ${path})
      continue()
    endif()
    get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
    get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH from_root ${CMAKE_SOURCE_DIR} ${path})
    if(generated OR alone OR from_root IN_LIST FOLIO_UNITY_ALONE)
      list(APPEND kept ${path})
    else()
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()

  set(unity_dir ${CMAKE_BINARY_DIR}/unity)
  # What a compile error of a batch means, where the compiler shows it
  # ("In file included from unity/<target>_<file>.cpp").
  set(header "// A unity batch of ${target} (cmake/Unity.cmake). A redefinition or\n")
  string(APPEND header "// ambiguity between two of these files: a name one keeps to itself is\n")
  string(APPEND header "// also declared by another; rename it, or list the file in\n")
  string(APPEND header "// cmake/UnityAlone.cmake to compile it alone.\n")
  # A batch ends after a file whose name hashes to a boundary (one in
  # FOLIO_UNITY_BATCH), in the order of the files' names: a file added to
  # the target joins the batch of its neighbours, or splits it, and leaves
  # every other batch as it was, so a clash it brings shows in its own
  # batch and never between two files it did not touch.
  list(SORT batched)
  set(content "${header}")
  set(first "")
  set(units "")
  set(position 0)
  foreach(path ${batched})
    math(EXPR position "${position} + 1")
    file(RELATIVE_PATH rel ${unity_dir} ${path})
    string(APPEND content "#include \"${rel}\"\n")
    if(first STREQUAL "")
      get_filename_component(first ${path} NAME_WE)
    endif()
    file(RELATIVE_PATH from_root ${CMAKE_SOURCE_DIR} ${path})
    string(SHA1 hash "${from_root}")
    string(SUBSTRING "${hash}" 0 4 hash)
    math(EXPR boundary "0x${hash} % ${FOLIO_UNITY_BATCH}")
    if(boundary EQUAL 0 OR position EQUAL count)
      # Named after its first file: the name stays while the batch does.
      set(unit ${unity_dir}/${target}_${first}.cpp)
      if(unit IN_LIST units)
        set(unit ${unity_dir}/${target}_${first}_${position}.cpp)
      endif()
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
      list(APPEND units ${unit})
      set(content "${header}")
      set(first "")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
endfunction()

function(folio_unity_all)
  get_property(targets GLOBAL PROPERTY FOLIO_UNITY_TARGETS)
  foreach(target ${targets})
    folio_unity_batches(${target})
  endforeach()
endfunction()

# At the end of the configuration, when every target has its files.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folio_unity_all)
