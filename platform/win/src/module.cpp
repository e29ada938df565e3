// Module handles over the dynamic loader: a module is the load address of
// an ELF image (the program or a shared library).
#include "win/module.h"
#include "win/module_names.h"
#include "win/library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"

namespace {

struct Image {
  const void* base = nullptr;
  std::string path;
};

// The address of an image's ELF header: its load bias plus the address of
// its first segment that starts at file offset 0.
const void* ImageBase(const dl_phdr_info* info) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD && ph.p_offset == 0)
      return reinterpret_cast<const void*>(info->dlpi_addr + ph.p_vaddr);
  }
  return reinterpret_cast<const void*>(info->dlpi_addr);
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

template <typename Visit>
void ForEachImage(Visit visit) {
  struct Context {
    Visit* visit;
    bool first = true;
    bool stop = false;
  } context{&visit};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* c = static_cast<Context*>(data);
        Image image;
        image.base = ImageBase(info);
        // The first entry is the program, whose name the loader leaves empty.
        image.path = c->first ? ProgramPath() : std::string(info->dlpi_name ? info->dlpi_name : "");
        c->first = false;
        if ((*c->visit)(image)) c->stop = true;
        return c->stop ? 1 : 0;
      },
      &context);
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NameMatches(const std::string& file, std::string want) {
  using folio::core::StrIEqualAscii;
  want = BaseName(want);
  if (want.empty()) return false;
  if (StrIEqualAscii(file, want)) return true;
  std::string stem = want;
  for (const char* suffix : {".dll", ".so", ".exe", ".ocx"})
    if (stem.size() > std::strlen(suffix) && StrIEqualAscii(stem.substr(stem.size() - std::strlen(suffix)), suffix)) {
      stem = stem.substr(0, stem.size() - std::strlen(suffix));
      break;
    }
  for (const std::string& candidate : {stem, stem + ".so", "lib" + stem + ".so", "lib" + stem})
    if (StrIEqualAscii(file, candidate)) return true;
  return false;
}

// The system libraries whose parts live in this library (the common
// controls with the window manager): asked for by name, they are this one.
HMODULE HeldLibrary(const std::string& want) {
  static const char anchor = 0;
  for (const char* name : {"comctl32"})
    if (NameMatches(name, want)) return folio::win::ModuleFromAddress(&anchor);
  return nullptr;
}

}  // namespace

namespace folio::win {

bool ModuleFileNameMatches(std::string_view fileName, std::string_view wanted) {
  return NameMatches(std::string(fileName), std::string(wanted));
}

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info) || !info.dli_fbase) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

}  // namespace folio::win

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  HMODULE found = nullptr;
  if (!lpModuleName) {
    // The program's own image, the first: it stays where it was loaded.
    static const HMODULE program = [] {
      HMODULE first = nullptr;
      ForEachImage([&](const Image& image) {
        first = static_cast<HMODULE>(const_cast<void*>(image.base));
        return true;
      });
      return first;
    }();
    return program;
  }
  std::string want = folio::core::Utf16ToUtf8(lpModuleName);
  if (HMODULE held = HeldLibrary(want)) return held;
  ForEachImage([&](const Image& image) {
    if (!image.path.empty() && NameMatches(BaseName(image.path), want)) {
      found = static_cast<HMODULE>(const_cast<void*>(image.base));
      return true;
    }
    return false;
  });
  if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
  return found;
}

namespace {
std::string PathOf(HMODULE module) {
  std::string path;
  bool first = true;
  ForEachImage([&](const Image& image) {
    bool match = module ? image.base == module : first;
    first = false;
    if (match) path = image.path;
    return match;
  });
  return path;
}
}  // namespace

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::string path = PathOf(hModule);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::u16string wide = folio::core::Utf8ToUtf16(path);
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = static_cast<DWORD>(std::min<size_t>(wide.size(), nSize - 1));
  std::memcpy(lpFilename, wide.data(), n * sizeof(WCHAR));
  lpFilename[n] = 0;
  if (n < wide.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return n;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path = PathOf(hModule);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string narrow = folio::core::ToNarrow(folio::core::Utf8ToUtf16(path), CP_ACP);
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = static_cast<DWORD>(std::min<size_t>(narrow.size(), nSize - 1));
  std::memcpy(lpFilename, narrow.data(), n);
  lpFilename[n] = 0;
  if (n < narrow.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return n;
}

// ---- Loading by name ---------------------------------------------------------------------------

namespace {

// The system modules done by the platform itself; the handle of each is the
// address of its record, which lives as long as the process.
struct SystemModule {
  std::string name;
  folio::win::SystemModuleEntries entries;
  bool loadable = true;
};

struct Loads {
  std::mutex lock;
  std::map<HMODULE, unsigned> counts;
  std::list<SystemModule> system{{"riched32", {}, true}, {"riched20", {}, true}, {"msftedit", {}, true}};

  SystemModule* Find(const std::string& want) {
    for (SystemModule& module : system)
      if (NameMatches(module.name, want)) return &module;
    return nullptr;
  }
  SystemModule* Of(HMODULE handle) {
    for (SystemModule& module : system)
      if (reinterpret_cast<HMODULE>(&module) == handle) return &module;
    return nullptr;
  }
};
Loads& LoadCounts() {
  static Loads loads;
  return loads;
}

}  // namespace

namespace folio::win {

void RegisterSystemModule(std::string_view name, SystemModuleEntries entries) {
  Loads& loads = LoadCounts();
  std::lock_guard<std::mutex> hold(loads.lock);
  for (SystemModule& module : loads.system)
    if (core::StrIEqualAscii(module.name, name)) {
      module.entries = std::move(entries);
      module.loadable = true;
      return;
    }
  loads.system.push_back({std::string(name), std::move(entries), true});
}

void UnregisterSystemModule(std::string_view name) {
  Loads& loads = LoadCounts();
  std::lock_guard<std::mutex> hold(loads.lock);
  for (SystemModule& module : loads.system)
    if (core::StrIEqualAscii(module.name, name)) {
      module.entries.clear();
      module.loadable = false;
      loads.counts.erase(reinterpret_cast<HMODULE>(&module));
    }
}

}  // namespace folio::win

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string want = BaseName(folio::core::Utf16ToUtf8(lpLibFileName));
  Loads& loads = LoadCounts();
  HMODULE module = nullptr;
  {
    std::lock_guard<std::mutex> hold(loads.lock);
    if (SystemModule* system = loads.Find(want); system && system->loadable)
      module = reinterpret_cast<HMODULE>(system);
  }
  if (!module) module = GetModuleHandleW(lpLibFileName);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(loads.lock);
  ++loads.counts[module];
  return module;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!hModule || !lpProcName) {
    SetLastError(hModule ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Loads& loads = LoadCounts();
  {
    std::lock_guard<std::mutex> hold(loads.lock);
    if (SystemModule* system = loads.Of(hModule)) {
      for (const auto& [name, entry] : system->entries)
        if (std::strcmp(name, lpProcName) == 0) return entry;
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
  }
  const std::string path = PathOf(hModule);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The program's own symbols come from the global scope.
  void* image = hModule == GetModuleHandleW(nullptr) ? dlopen(nullptr, RTLD_LAZY)
                                                      : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  void* symbol = image ? dlsym(image, lpProcName) : nullptr;
  if (image) dlclose(image);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  Loads& loads = LoadCounts();
  std::lock_guard<std::mutex> hold(loads.lock);
  auto it = loads.counts.find(hLibModule);
  if (it == loads.counts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second == 0) loads.counts.erase(it);
  return TRUE;
}
