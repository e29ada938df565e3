// XWinUtil: small platform routines of the document host: a resource of the
// library's own type, the browser's version text, and key-combination texts
// ("LCONTROL+F5") turned into virtual-key codes for key maps.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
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

// The virtual-key codes of a key combination, in the order written.
struct KeyCombination {
  int count = 0;
  BYTE codes[kMaxKeys] = {};
};

class XWinUtil {
 public:
  virtual ~XWinUtil() = default;

  // The bytes of resource id of type RCAURELIN in the module, with a zero
  // byte after them; size receives their count. Null when the resource is
  // missing, empty or cannot be read.
  std::unique_ptr<BYTE[]> LoadResourceBytes(HMODULE module, int id, DWORD* size) const;
  // The browser's version text (the registry value the page host writes),
  // or none when it cannot be read.
  std::optional<std::u16string> BrowserVersion() const;
  // Key names joined by "+" (blanks anywhere are skipped, case does not
  // count) into at most kMaxKeys codes: the combination when the whole text
  // is a valid one, else none.
  std::optional<KeyCombination> ParseKeyNames(std::u16string_view text) const;
};

}  // namespace folio::dochost
