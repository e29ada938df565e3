// Files with a last-write time of the tests' choosing.
#pragma once

#include <fstream>
#include <string>

#include "shell/files.h"

namespace folio::installer::test_files {

// Gives the file the local time as its last-write time.
inline void SetLocalWriteTime(const std::string& path, WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  SYSTEMTIME st{y, mo, 0, d, h, mi, s, 0};
  FILETIME local{}, utc{};
  SystemTimeToFileTime(&st, &local);
  LocalFileTimeToFileTime(&local, &utc);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);
}

// Writes a file whose last-write time is the local time given.
inline std::string FileAt(const std::string& path, WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  std::ofstream(path) << "x";
  SetLocalWriteTime(path, y, mo, d, h, mi, s);
  return path;
}

}  // namespace folio::installer::test_files
