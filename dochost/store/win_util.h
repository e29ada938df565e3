// XWinUtil: small platform routines of the document host: a resource of the
// library's own type, the browser's version text, and key-combination texts
// ("LCONTROL+F5") turned into virtual-key codes for key maps.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "core/bstr.h"
#include "core/types.h"

namespace folio::dochost {

// The resource type of the document host's own data (the built-in mapping
// table, the broker's script).
inline constexpr char16_t kResourceType[] = u"RCAURELIN";

// The most keys of one combination, and the longest key name.
inline constexpr int kMaxKeys = 5;
inline constexpr size_t kMaxKeyName = 11;

class XWinUtil {
 public:
  virtual ~XWinUtil() = default;

  // The bytes of resource id of type RCAURELIN in the module, with a zero
  // byte after them; size receives their count. Null when the resource is
  // missing, empty or cannot be read.
  std::unique_ptr<BYTE[]> LoadResourceBytes(HMODULE module, int id, DWORD* size) const;
  // The browser's version text (the registry value the page host writes):
  // 0 with a new BSTR, 1 when it cannot be read.
  int GetBrowserVersion(BSTR* version) const;
  // Key names joined by "+" (blanks anywhere are skipped, case does not
  // count) into at most kMaxKeys codes: 1 when the whole text is a valid
  // combination (codes written in order, *count set), else 0.
  int ParseKeyNames(std::u16string_view text, BYTE* codes, int* count) const;
};

}  // namespace folio::dochost
