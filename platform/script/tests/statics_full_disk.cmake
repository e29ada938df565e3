# The bytecode header's writer, given a file that takes no byte, must fail
# (a build step that goes on would compile a cut header) and say why.
execute_process(COMMAND "${TOOL}" /dev/full RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(code EQUAL 0)
  message(FATAL_ERROR "the writer reported success on /dev/full")
endif()
if(NOT "${err}${out}" MATCHES "could not write /dev/full")
  message(FATAL_ERROR "the writer failed without naming the file: ${err}${out}")
endif()
