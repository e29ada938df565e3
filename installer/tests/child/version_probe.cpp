// A library that carries only a version record, given at build time, for
// the tests of what the installer decides by versions.
#include "shell/version.h"

FOLIO_FILE_VERSION(PROBE_MAJOR, PROBE_MINOR, PROBE_BUILD, PROBE_REVISION);
