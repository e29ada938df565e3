// Included first in every test program. FolioTestPath finds a file that the
// build named relative to the test program's own folder (folio_test_path in
// FolioModule.cmake), so that compile commands carry no absolute paths and a
// clone in another folder hits the compiler cache.
#pragma once
#ifdef __cplusplus
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

inline const char* FolioTestPath(const char* relative) {
  static std::mutex lock;
  // Reachable for the program's whole life: the answers are kept as C texts.
  static auto* known = new std::map<std::string, std::string>;
  std::lock_guard<std::mutex> hold(lock);
  auto found = known->find(relative);
  if (found != known->end()) return found->second.c_str();
  std::string path = relative;
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    path = dir.substr(0, dir.find_last_of('/')) + "/" + relative;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) path = resolved;
  }
  return known->emplace(relative, path).first->second.c_str();
}
#endif
