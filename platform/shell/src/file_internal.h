// Shared among the file calls of the shell stand-in.
#pragma once

#include <string>

#include "com/stream.h"
#include "core/types.h"
#include "shell/handles.h"

#include <sys/stat.h>

namespace folio::shell {

struct OpenFile : KernelObject {
  int fd = -1;
  int markers = -1;  // carries the locks other processes see (files.cpp)
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  ~OpenFile() override;
};

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition);
DWORD ErrorFromErrno(int error);
DWORD AttributesOf(const std::string& path, const struct stat& st);

// Whether a path lies in a folder that the settings make a FAT volume, and
// how such a volume keeps a time: in two-second steps.
bool IsFatFolder(const std::string& path);
long long FatSeconds(long long seconds);
FILETIME FatFileTime(long long seconds);

}  // namespace folio::shell
