# Making a precompiled header (the why and the headers of this project:
# cmake/Pch.cmake), and making it again when a file it was made from
# changes.
#
# Ninja makes a precompiled header again when a file the compiler read for
# it is newer than it; clang refuses one whose files have another size
# since ("file ... has been modified since the precompiled header was
# built"). A system header that a package update installs keeps the time
# of the package (dpkg sets it), older than the precompiled header: Ninja
# would not see the change, and every compile after it would fail. So
# before each build one step (folio_pch_inputs) looks at the files each
# precompiled header was made from, as its compiler listed them: one whose
# status changed after the header was made (an update replaces the file:
# a new inode, its status time the time of the update, whatever its time
# of modification) or that is gone marks the header for making again
# (scripts/pch_inputs.py). The step itself costs a few hundredths of a
# second, and nothing is made again unless a file changed.

include_guard(GLOBAL)
find_program(FOLIO_PYTHON3 python3 HINTS /usr/bin REQUIRED)
# Once every precompiled header of the configuration is known.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folio_pch_inputs_step)

# folio_pch_inputs(<out var> <header>)
#   Sets <out var> to the stamp that the precompiled header <header>.pch
#   (made with the list of files read <header>.d) depends on, touched when
#   one of those files changed since it was made. The command that makes
#   <header>.pch lists it among its DEPENDS.
function(folio_pch_inputs out_var header)
  set_property(GLOBAL APPEND PROPERTY FOLIO_PCH_HEADERS "${header}")
  set(${out_var} "${header}.inputs" PARENT_SCOPE)
endfunction()

# The step that runs before every build (its symbolic output is never
# made) and touches only the stamps of the headers to make again: Ninja
# sees that the other stamps kept their time (the stamps are the step's
# by-products, which CMake gives Ninja's restat) and makes nothing else.
function(folio_pch_inputs_step)
  get_property(headers GLOBAL PROPERTY FOLIO_PCH_HEADERS)
  if(NOT headers)
    return()
  endif()
  set(stamps ${headers})
  list(TRANSFORM stamps APPEND ".inputs")
  set(step "${CMAKE_BINARY_DIR}/pch/folio_pch_inputs.step")
  add_custom_command(
    OUTPUT "${step}"
    BYPRODUCTS ${stamps}
    COMMAND ${FOLIO_PYTHON3} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pch_inputs.py ${headers}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Looking for changed inputs of the precompiled headers"
    VERBATIM)
  set_source_files_properties("${step}" PROPERTIES SYMBOLIC ON)
  add_custom_target(folio_pch_inputs DEPENDS "${step}")
endfunction()

# folio_precompiled_header(<out var> NAME <target> FLAGS <flags>...
#                          HEADERS <header>... [INCLUDE_DIRS <folder>...])
#   Makes the custom target <target> that compiles a header including each
#   of HEADERS (<...> names, found in the compiler's folders and
#   INCLUDE_DIRS) with FLAGS, and sets <out var> to the compile options that
#   use it, or to "" where precompiling is not done. A target that uses it
#   adds those options and depends on <target>. The header is compiled again
#   when any file it read changes (the compiler lists them; see above) or
#   its command changes.
function(folio_precompiled_header out_var)
  cmake_parse_arguments(P "" "NAME" "FLAGS;HEADERS;INCLUDE_DIRS" ${ARGN})
  set(${out_var} "" PARENT_SCOPE)
  if(NOT FOLIO_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_GENERATOR MATCHES "Ninja")
    return()
  endif()
  set(header "${CMAKE_BINARY_DIR}/pch/${P_NAME}.hxx")
  # Every path on the command line relative to the build folder.
  file(RELATIVE_PATH rel_header "${CMAKE_BINARY_DIR}" "${header}")
  set(includes "")
  foreach(dir ${P_INCLUDE_DIRS})
    file(RELATIVE_PATH rel "${CMAKE_BINARY_DIR}" "${dir}")
    list(APPEND includes "-I${rel}")
  endforeach()
  # Relocatable, with /proc/self/cwd as the system root and working folder.
  # The templates the headers' inline functions use are instantiated in the
  # header once, not again at the end of every file that includes it.
  set(options -Xclang -fno-pch-timestamp -Xclang -relocatable-pch -isysroot /proc/self/cwd
              -working-directory /proc/self/cwd -fpch-instantiate-templates)
  # The header names the compiler and its command, so that the files that
  # use it (which list the header, not the compiled file, among their
  # inputs) are compiled again when they change.
  string(SHA1 key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${P_FLAGS};${includes};${options}")
  set(content "// ${key}\n")
  foreach(header ${P_HEADERS})
    string(APPEND content "#include <${header}>\n")
  endforeach()
  file(CONFIGURE OUTPUT "${header}" CONTENT "${content}")
  folio_pch_inputs(inputs "${header}")
  add_custom_command(
    OUTPUT "${header}.pch"
    COMMAND ${CMAKE_CXX_COMPILER} ${P_FLAGS} ${includes} ${options} -x c++-header "${rel_header}"
            -o "${rel_header}.pch.tmp" -MD -MF "${rel_header}.d" -MT "${rel_header}.pch"
    # The list of the files read names them from /proc/self/cwd: from the
    # build folder for Ninja.
    COMMAND sed -i "s|/proc/self/cwd/||g" "${rel_header}.d"
    COMMAND mv -f "${rel_header}.pch.tmp" "${rel_header}.pch"
    DEPENDS "${header}" "${inputs}"
    DEPFILE "${header}.d"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Precompiling ${P_NAME}"
    VERBATIM)
  add_custom_target(${P_NAME} DEPENDS "${header}.pch")
  set(${out_var} "SHELL:-include ${header}" "SHELL:-isysroot ." PARENT_SCOPE)
endfunction()
