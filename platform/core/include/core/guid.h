// GUIDs: the 16-byte identifiers of classes and interfaces, in their
// registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ascii_text.h"
#include "core/hresult.h"
#include "core/types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;
using LPIID = IID*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace folio::core {

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without the braces
// (both or neither). Anything else is refused.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  unsigned long long parts[5] = {};
  const int starts[5] = {0, 9, 14, 19, 24};
  const int lengths[5] = {8, 4, 4, 4, 12};
  for (int p = 0; p < 5; ++p) {
    for (int i = 0; i < lengths[p]; ++i) {
      const int d = HexDigitValue(text[starts[p] + i]);
      if (d < 0) return std::nullopt;
      parts[p] = parts[p] * 16 + static_cast<unsigned>(d);
    }
  }
  GUID g{};
  g.Data1 = static_cast<DWORD>(parts[0]);
  g.Data2 = static_cast<WORD>(parts[1]);
  g.Data3 = static_cast<WORD>(parts[2]);
  g.Data4[0] = static_cast<BYTE>(parts[3] >> 8);
  g.Data4[1] = static_cast<BYTE>(parts[3]);
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(parts[4] >> (8 * (5 - i)));
  return g;
}

// Compile-time GUID from its text, for IIDs and CLSIDs declared in headers.
consteval GUID MakeGuid(std::string_view text) {
  auto g = ParseGuid(text);
  if (!g) throw "malformed GUID text";
  return *g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex as the registry shows it.
std::string GuidToString(const GUID& guid);
std::u16string GuidToWString(const GUID& guid);
std::optional<GUID> ParseGuid(std::u16string_view text);

// Where CoCreateGuid draws its GUIDs. The default reads the system's
// cryptographic random source; tests install a deterministic one.
using GuidSource = std::function<GUID()>;
void SetGuidSource(GuidSource source);  // empty: back to the default
GUID RandomGuid();                      // the default source, RFC 4122 version 4

}  // namespace folio::core

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

HRESULT CoCreateGuid(GUID* guid);
// StringFromGUID2: writes the braced form and its terminator; returns the count
// of characters written including the terminator, or 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);

template <>
struct std::hash<GUID> {
  size_t operator()(const GUID& g) const noexcept {
    std::uint64_t a, b;
    std::memcpy(&a, &g, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
    return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
  }
};
