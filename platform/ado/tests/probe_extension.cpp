// A library that tells when it is loaded: its constructor appends a line to
// the file $FOLIO_PROBE_MARK names. Tests hand its path to every road that
// could make the process load a library (a connection string's LoadExt,
// load_extension in SQL) and check that the file never appears.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void TellLoaded() {
  const char* mark = getenv("FOLIO_PROBE_MARK");
  if (!mark || !*mark) return;
  const int fd = open(mark, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  static const char kLine[] = "loaded\n";
  (void)!write(fd, kLine, sizeof kLine - 1);
  close(fd);
}

}  // namespace

// The entry SQLite calls in a library it loads as an extension.
extern "C" int sqlite3_extension_init(void*, char**, const void*) { return 0; }
