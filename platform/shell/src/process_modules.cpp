// The modules a process has mapped, read from its memory map in /proc.
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "process_internal.h"
#include "shell/folders.h"
#include "shell/process.h"

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace folio::shell {

namespace {

struct Module {
  std::uintptr_t base = 0;
  std::string path;
};

std::string ExecutablePath(pid_t pid) {
  char buffer[4096];
  ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

// The program first, then every file mapped for execution, by address; each
// at the lowest address any of its mappings has. False when the map cannot
// be read.
bool ReadModules(pid_t pid, std::vector<Module>& modules) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return false;
  std::map<std::string, std::uintptr_t> lowest;
  std::map<std::string, bool> executable;
  std::string line;
  bool any = false;
  while (std::getline(maps, line)) {
    any = true;
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode;
    fields >> range >> perms >> offset >> device >> inode;
    std::string path;
    std::getline(fields, path);
    size_t start = path.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    path = path.substr(start);
    if (path.empty() || path[0] != '/' || inode == "0") continue;
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
    std::uintptr_t from = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    auto [it, added] = lowest.emplace(path, from);
    if (!added && from < it->second) it->second = from;
    if (perms.size() > 2 && perms[2] == 'x') executable[path] = true;
  }
  if (!any) return false;
  std::string program = ExecutablePath(pid);
  modules.clear();
  if (auto it = lowest.find(program); it != lowest.end()) modules.push_back({it->second, program});
  std::vector<Module> rest;
  for (const auto& [path, base] : lowest)
    if (path != program && executable.count(path)) rest.push_back({base, path});
  std::sort(rest.begin(), rest.end(), [](const Module& a, const Module& b) { return a.base < b.base; });
  modules.insert(modules.end(), rest.begin(), rest.end());
  return !modules.empty();
}

bool ModulesOf(HANDLE process, std::vector<Module>& modules) {
  auto p = ProcessOf(process);
  if (!p) return false;
  if (!(p->access & PROCESS_VM_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!ReadModules(p->pid, modules)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

DWORD CopyName(const std::string& utf8, LPSTR out, DWORD size) {
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string text = AnsiPath(utf8);
  size_t n = core::CutToBytes(text, size - 1, CP_THREAD_ACP);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

bool PathOfModule(HANDLE process, HMODULE module, std::string& path) {
  std::vector<Module> modules;
  if (!ModulesOf(process, modules)) return false;
  for (const auto& m : modules)
    if (!module || reinterpret_cast<std::uintptr_t>(module) == m.base) {
      path = m.path;
      return true;
    }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return false;
}

}  // namespace

}  // namespace folio::shell

BOOL EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded) {
  if (!lpcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<folio::shell::Module> modules;
  if (!folio::shell::ModulesOf(hProcess, modules)) return FALSE;
  size_t room = lphModule ? cb / sizeof(HMODULE) : 0;
  for (size_t i = 0; i < modules.size() && i < room; ++i) lphModule[i] = reinterpret_cast<HMODULE>(modules[i].base);
  *lpcbNeeded = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
  return TRUE;
}

DWORD GetModuleFileNameExA(HANDLE hProcess, HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path;
  if (!folio::shell::PathOfModule(hProcess, hModule, path)) return 0;
  return folio::shell::CopyName(path, lpFilename, nSize);
}

DWORD GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName, DWORD nSize) {
  std::string path;
  if (!folio::shell::PathOfModule(hProcess, hModule, path)) return 0;
  return folio::shell::CopyName(path.substr(path.find_last_of('/') + 1), lpBaseName, nSize);
}
