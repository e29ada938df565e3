// The process of a benchmark over the real servers: a home of its own
// ($FOLIO_HOME, a fresh folder), the apartment entered, the servers'
// libraries registered, its memory kept as the page host keeps it; and the
// window class of the page its controls sit on.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "com/com.h"
#include "core/process_memory.h"
#include "win/win.h"

namespace folio::bench {

// FOLIO_HOME set to a fresh folder "folio-<name>-bench-..." under the
// temporary directory (kept in `home`, for the caller to remove), the
// apartment entered and every server library registered; false when the
// folder or a server cannot be had.
inline bool StartProcess(std::string& home, std::string_view name, std::initializer_list<const char*> servers) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("folio-" + std::string(name) + "-bench-XXXXXX")).string();
  const char* made = ::mkdtemp(pattern.data());
  if (!made) return false;
  home = made;
  ::setenv("FOLIO_HOME", home.c_str(), 1);
  core::KeepFreedMemoryForReuse();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (const char* server : servers)
    if (FAILED(com::RegisterServerLibrary(server))) return false;
  return true;
}

inline LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class of the page's window: a plain window that does nothing of its own.
inline void RegisterPageClass(const char16_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PageProc;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace folio::bench
