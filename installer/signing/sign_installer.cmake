# Signs the installer program as its publisher: a detached CMS signature
# beside it (DL4.exe.p7s), made with the build's own publisher key. The key
# and its certificate (subject "Folio Software", for code signing) are made
# once per build tree; the certificate is what a machine's administrator
# lists among the trusted publishers.
#   -DOPENSSL=... -DPROGRAM=... -DKEYDIR=... -DCONFIG=...
if(NOT EXISTS ${KEYDIR}/publisher.key OR NOT EXISTS ${KEYDIR}/publisher.pem)
  file(MAKE_DIRECTORY ${KEYDIR})
  execute_process(
    COMMAND ${OPENSSL} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650
            -keyout ${KEYDIR}/publisher.key -out ${KEYDIR}/publisher.pem -config ${CONFIG}
    RESULT_VARIABLE made OUTPUT_QUIET ERROR_VARIABLE why)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "The publisher key could not be made: ${why}")
  endif()
endif()
execute_process(
  COMMAND ${OPENSSL} cms -sign -binary -in ${PROGRAM} -signer ${KEYDIR}/publisher.pem -inkey ${KEYDIR}/publisher.key
          -outform DER -out ${PROGRAM}.p7s
  RESULT_VARIABLE signed ERROR_VARIABLE why)
if(NOT signed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not be signed: ${why}")
endif()
