// A file system that fills up, for tests of writers: while a limit is in
// force, no file of this process (or of a program it starts) may grow past
// it, and a write that would gets "File too large" as it would "No space
// left on device" from a full disk. The signal the system sends with that
// answer is ignored meanwhile.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace folio::core::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    m_signal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    ::signal(SIGXFSZ, m_signal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_before{};
  sighandler_t m_signal = SIG_DFL;
};

}  // namespace folio::core::testing
