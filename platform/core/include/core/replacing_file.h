// A file replaced whole or not at all. What is written goes into a new file
// beside the target (in the target's folder, so that the rename never
// crosses file systems), which takes the target's place only once every
// byte is written and on the disk. Until then, and after any failure (a
// full disk, a file size limit, a folder that refuses), the old file stays
// as it was, and the new one is removed.
//
// Names are as the system writes them (UTF-8). Failures are told with
// their reason as the system gives it ("No space left on device").
#pragma once

#include <string>
#include <string_view>

namespace folio::core {

class ReplacingFile {
 public:
  // Makes the new file beside `path`; Failed() tells when it cannot be made.
  explicit ReplacingFile(std::string path);
  // Removes the new file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The new file starts with the target's bytes, for a writer that
  // appends; a missing target is an empty start.
  bool CopyTarget();
  // Appends; after the first failure every write fails.
  bool Write(std::string_view bytes);
  // Puts the new file on the disk and renames it over the target.
  bool Commit();

  bool Failed() const { return !m_error.empty(); }
  // Why the file could not be written; empty while all went well.
  const std::string& Error() const { return m_error; }
  // The system's number of that reason (errno), 0 while all went well.
  int ErrorNumber() const { return m_errorNumber; }
  const std::string& Target() const { return m_target; }
  // The new file's name, for a writer that writes it by name (its bytes
  // then go there instead of through Write).
  const std::string& TemporaryPath() const { return m_temporary; }

 private:
  bool Fail(int error);

  std::string m_target;
  std::string m_temporary;
  int m_file = -1;
  bool m_committed = false;
  std::string m_error;
  int m_errorNumber = 0;
};

}  // namespace folio::core
