# Every header compiles on its own, and every source without the
# precompiled header and its unity batch.
#
# The precompiled header (cmake/Pch.cmake) and the unity batches
# (cmake/Unity.cmake) put the core and COM headers, the standard library and
# a batch's other files in front of each file, so a file that leans on
# them without including them compiles in the test build and fails in every
# other one (without unity batches, without precompiled headers, with
# another compiler). With FOLIO_HEADER_CHECK each header of the project is
# compiled alone, in a generated file that includes it twice (the second
# time shows a missing include guard), with the include folders and
# definitions of the target whose folder holds it: a header that misses an
# include fails the build, where it is named.
#
# Sources are many more, and larger: compiling each of them alone again
# would cost about as much as the rest of the build. So they are checked
# against a revision where every file compiled alone: FOLIO_CHECK_SINCE
# names it (scripts/test.sh gives CI's the last landed commit), and then
# only the headers and sources that the changes since may have broken are
# checked, each source in a generated file of its own that includes it
# (scripts/check_scope.py says which: those that changed, and those whose
# included files lost an include or a name they use). Without it, every
# header is checked and no source.
#
# The standard library comes from a precompiled header of its own, with
# nothing of the project in it: parsing it again for each of some 900
# headers would cost more than the rest of the check together. A file
# that uses a standard name without including it (directly or through a
# project header) is found by scripts/check_std_includes.py, which ctest
# runs.
#
# Most of what is left is parsing the project headers a file includes,
# the core and COM runtime under nearly all of them, again for each. A
# header B that a file H includes (directly or through others) hides
# nothing H misses when it comes precompiled in front of H's check, since H
# reads all of it anyway; scripts/header_check_bases.py follows the
# includes and picks some twenty such bases that save the most, and each
# file is checked on the largest base it includes (or on the standard
# library alone). A base is precompiled once, with the flags of the
# standard library's header and the include folders of its own folder's
# targets, each on its own: clang 14 crashes reading some
# chained precompiled headers (a base built on another).
#
# The bases are chosen when the build is configured: a header that has
# since stopped including its base is checked rightly from the next
# configuration on (a clean build, as CI's, always is).
#
# The files are parsed and checked, not compiled to code
# (cmake/syntax_only.sh), and checked again only when a file they read
# changes.

option(FOLIO_HEADER_CHECK "Compile every header of the project on its own" OFF)
set(FOLIO_CHECK_SINCE "" CACHE STRING
    "With FOLIO_HEADER_CHECK: a git revision where every header and source compiled alone; only the headers and sources the changes since may have broken are checked, the sources without the precompiled header and unity batches")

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
      # The tree's C++ sources, for the check against a revision.
      get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
      if(FOLIO_CHECK_SINCE AND path MATCHES "\\.cpp$" AND NOT generated)
        file(RELATIVE_PATH from_root ${CMAKE_SOURCE_DIR} ${path})
        if(NOT from_root MATCHES "^\\.\\./")
          list(APPEND tree_sources ${from_root})
        endif()
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*.h)
  if(tree_sources)
    list(REMOVE_DUPLICATES tree_sources)
    list(SORT tree_sources)
  endif()
  set(check_dir ${CMAKE_BINARY_DIR}/header_check)
  set(folders "")
  set(candidates "")
  foreach(header ${headers} ${tree_sources})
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
      # Files an owner puts in front of each of its files (a test's fixture
      # paths) are included by the check file itself: the precompiled base
      # must be the first file the compiler is told to include.
      set(forced "")
      foreach(owner ${owners})
        get_target_property(options ${owner} COMPILE_OPTIONS)
        foreach(option ${options})
          if(option MATCHES "^SHELL:-include (.+)$")
            set(file "${CMAKE_MATCH_1}")
            if(NOT file MATCHES "pch")
              list(APPEND forced "#include \"${file}\"\n")
            endif()
          endif()
        endforeach()
      endforeach()
      list(REMOVE_DUPLICATES forced)
      string(JOIN "" forced_${folder_key} ${forced})
    endif()
    if(owners_${folder_key})
      list(APPEND candidates ${header})
    endif()
  endforeach()

  # Against a revision: only the files whose compiling alone the changes
  # since may have broken (scripts/check_scope.py says which and why).
  if(FOLIO_CHECK_SINCE)
    string(REPLACE ";" "\n" listing "${candidates}")
    file(CONFIGURE OUTPUT ${check_dir}/candidates.txt CONTENT "${listing}\n")
    execute_process(COMMAND ${FOLIO_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check_scope.py ${CMAKE_SOURCE_DIR}
                            ${check_dir}/candidates.txt ${FOLIO_CHECK_SINCE} ${check_dir}/scope.txt
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "scripts/check_scope.py failed")
    endif()
    file(STRINGS ${check_dir}/scope.txt candidates)
    set(kept_folders "")
    foreach(file ${candidates})
      get_filename_component(folder ${CMAKE_SOURCE_DIR}/${file} DIRECTORY)
      list(APPEND kept_folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES kept_folders)
    set(folders ${kept_folders})
  endif()

  set(checked "")
  foreach(header ${candidates})
    set(path ${CMAKE_SOURCE_DIR}/${header})
    get_filename_component(folder ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    if(header MATCHES "\\.h$")
      string(REGEX REPLACE "\\.h$" ".cpp" check_file "${check_dir}/${header}")
      set(what "on its own (cmake/HeaderCheck.cmake), twice: its include guard")
      set(times 2)
    else()
      string(REGEX REPLACE "\\.cpp$" ".alone.cpp" check_file "${check_dir}/${header}")
      set(what "alone, without the precompiled header and its unity batch (cmake/HeaderCheck.cmake)")
      set(times 1)
    endif()
    get_filename_component(check_folder ${check_file} DIRECTORY)
    file(RELATIVE_PATH rel ${check_folder} ${path})
    set(content "// ${header} ${what}.\n${forced_${folder_key}}")
    foreach(time RANGE 1 ${times})
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${check_file} CONTENT "${content}")
    list(APPEND files_${folder_key} ${check_file})
    list(APPEND checked ${header})
    string(MAKE_C_IDENTIFIER "${header}" header_key)
    set(check_file_${header_key} ${check_file})
    set(folder_of_${header_key} ${folder_key})
  endforeach()

  # The precompiled bases: each check file on its base's header, or on the
  # standard library's.
  if(FOLIO_STD_PCH_OPTIONS)
    string(REPLACE ";" "\n" listing "${checked}")
    file(CONFIGURE OUTPUT ${check_dir}/headers.txt CONTENT "${listing}\n")
    find_program(FOLIO_PYTHON3 python3 HINTS /usr/bin REQUIRED)
    execute_process(COMMAND ${FOLIO_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/header_check_bases.py
                            ${CMAKE_SOURCE_DIR} ${check_dir}/headers.txt ${check_dir}/bases.txt
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "scripts/header_check_bases.py failed")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_SOURCE_DIR}/scripts/header_check_bases.py)
    file(STRINGS ${check_dir}/bases.txt lines)
    foreach(line ${lines})
      string(REPLACE " " ";" fields "${line}")
      list(GET fields 0 kind)
      list(GET fields 1 header)
      string(MAKE_C_IDENTIFIER "${header}" header_key)
      if(kind STREQUAL "base")
        folio_header_check_base(${header} "${owners_${folder_of_${header_key}}}")
      else()
        list(GET fields 2 other)
        string(MAKE_C_IDENTIFIER "${other}" base_key)
        set(base_of_${header_key} ${base_key})
      endif()
    endforeach()
    # A file's own options take no SHELL: groups.
    list(JOIN FOLIO_STD_PCH_OPTIONS " " std_options)
    string(REPLACE "SHELL:" "" std_options "${std_options}")
    separate_arguments(std_options UNIX_COMMAND "${std_options}")
    foreach(header ${checked})
      string(MAKE_C_IDENTIFIER "${header}" header_key)
      set(check_file ${check_file_${header_key}})
      if(DEFINED base_of_${header_key})
        set(base ${base_of_${header_key}})
        set_source_files_properties(${check_file} PROPERTIES
          COMPILE_OPTIONS "-include;${FOLIO_CHECK_BASE_${base}}"
          OBJECT_DEPENDS ${FOLIO_CHECK_BASE_${base}}.pch)
        list(APPEND bases_of_${folder_of_${header_key}} ${base})
      else()
        set_source_files_properties(${check_file} PROPERTIES COMPILE_OPTIONS "${std_options}")
      endif()
    endforeach()
  endif()

  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${name}" name)
    set(check header_check_${name})
    add_library(${check} OBJECT ${files_${folder_key}})
    # Each file's base (or the standard library alone) in front, set on
    # the file above. Then the owners' include folders (with those their
    # libraries give them), definitions and options, but their precompiled
    # header, the files they force in front (the check file includes
    # those) and what a precompiled header must match (the optimisation,
    # the sanitizers and the fuzzers' coverage). A definition two owners
    # give differently (the path of a test's fixtures) is taken from either.
    if(FOLIO_STD_PCH_OPTIONS)
      add_dependencies(${check} folio_std_pch)
      foreach(base ${bases_of_${folder_key}})
        add_dependencies(${check} header_check_base_${base})
      endforeach()
    endif()
    foreach(owner ${owners_${folder_key}})
      target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>)
      target_compile_options(${check} PRIVATE
        $<FILTER:$<TARGET_PROPERTY:${owner},COMPILE_OPTIONS>,EXCLUDE,pch|isysroot|^-O|fuzzer|sanitize|^SHELL:-include>)
      # Headers an owner's build makes (generated tables) come first.
      add_dependencies(${check} ${owner})
    endforeach()
    target_compile_options(${check} PRIVATE -pthread -Wno-macro-redefined)
    # Parsed and checked, no code generated (a third of compiling a source).
    set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE ON
                          CXX_COMPILER_LAUNCHER "sh;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/syntax_only.sh")
  endforeach()
endfunction()

# folio_header_check_base(<header> <owners>)
#   Precompiles <header> (relative to the source folder), with the standard
#   library's headers in front, for the checks of the headers that include
#   it, with the include folders and options (not the definitions: the
#   folders whose checks use it may define a test's paths differently, and
#   a precompiled header must not disagree with the command line on a
#   macro; no header outside a tests folder depends on one, and no header
#   of a tests folder is a base) of the targets
#   <owners> that own its folder. Sets FOLIO_CHECK_BASE_<key> (in the
#   caller's scope) to the header the checks include, whose precompiled
#   file is the header's name with .pch, made by the custom target
#   header_check_base_<key>.
function(folio_header_check_base header owners)
  string(MAKE_C_IDENTIFIER "${header}" key)
  set(hxx ${CMAKE_BINARY_DIR}/pch/header_check/${key}.hxx)
  file(RELATIVE_PATH rel_hxx "${CMAKE_BINARY_DIR}" "${hxx}")
  set(content "")
  foreach(std ${FOLIO_PCH_STD_HEADERS})
    string(APPEND content "#include <${std}>\n")
  endforeach()
  string(APPEND content "#include \"${CMAKE_SOURCE_DIR}/${header}\"\n")
  # The command in the header, so that the checks that use it (which list
  # the header among their inputs) are compiled again when it changes.
  string(SHA1 command_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${FOLIO_STD_PCH_FLAGS};${owners}")
  file(CONFIGURE OUTPUT "${hxx}" CONTENT "// ${command_key}\n${content}")
  # The compiler's own folders are left to it, as a target's compile
  # command leaves them (named with -I, /usr/include would come before the
  # C++ library's folders).
  set(implicit "")
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" dir "${dir}")
    list(APPEND implicit "${dir}")
  endforeach()
  list(JOIN implicit "|" implicit)
  set(flags "")
  foreach(owner ${owners})
    set(dirs "$<FILTER:$<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>,EXCLUDE,^(${implicit})/?$>")
    list(APPEND flags
      "$<$<BOOL:${dirs}>:-I$<JOIN:${dirs},$<SEMICOLON>-I>>"
      "$<FILTER:$<TARGET_PROPERTY:${owner},COMPILE_OPTIONS>,EXCLUDE,pch|isysroot|^-O|fuzzer|sanitize|^SHELL:>")
  endforeach()
  # Made again when a file it read changes (cmake/PrecompiledHeader.cmake).
  folio_pch_inputs(inputs "${hxx}")
  add_custom_command(
    OUTPUT "${hxx}.pch"
    COMMAND ${CMAKE_CXX_COMPILER} ${FOLIO_STD_PCH_FLAGS} ${flags} -Wno-macro-redefined
            -fpch-instantiate-templates -Xclang -fno-pch-timestamp -x c++-header "${rel_hxx}"
            -o "${rel_hxx}.pch.tmp" -MD -MF "${rel_hxx}.d" -MT "${rel_hxx}.pch"
    COMMAND mv -f "${rel_hxx}.pch.tmp" "${rel_hxx}.pch"
    DEPENDS "${hxx}" "${inputs}"
    DEPFILE "${hxx}.d"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Precompiling ${header} for the header check"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(header_check_base_${key} DEPENDS "${hxx}.pch")
  add_dependencies(header_check_base_${key} ${owners})
  set(FOLIO_CHECK_BASE_${key} ${hxx} PARENT_SCOPE)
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
