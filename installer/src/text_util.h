// Narrow texts of the installer: the thread's ANSI code page, as the
// installer's routines keep them, to and from the wide texts of the
// platform's calls.
#pragma once

#include <string>
#include <string_view>

#include "core/codepage.h"

namespace folio::installer {

inline std::u16string Wide(std::string_view text) { return core::ToWide(text, CP_THREAD_ACP); }
inline std::string Narrow(std::u16string_view text) { return core::ToNarrow(text, CP_THREAD_ACP); }

inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace folio::installer
