#include "core/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace folio::core {

namespace {
std::mutex g_sourceLock;
GuidSource g_source;
}  // namespace

std::string GuidToString(const GUID& g) {
  char buf[39];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

std::u16string GuidToWString(const GUID& guid) {
  std::string s = GuidToString(guid);
  return std::u16string(s.begin(), s.end());
}

std::optional<GUID> ParseGuid(std::u16string_view text) {
  if (text.size() > 38) return std::nullopt;
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  return ParseGuid(std::string_view(narrow));
}

void SetGuidSource(GuidSource source) {
  std::lock_guard lock(g_sourceLock);
  g_source = std::move(source);
}

GUID RandomGuid() {
  GUID g;
  auto* p = reinterpret_cast<unsigned char*>(&g);
  size_t got = 0;
  while (got < sizeof g) {
    ssize_t n = getrandom(p + got, sizeof g - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no cryptographic random source");
    }
    got += static_cast<size_t>(n);
  }
  g.Data3 = static_cast<WORD>((g.Data3 & 0x0FFF) | 0x4000);  // version 4
  g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

}  // namespace folio::core

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  folio::core::GuidSource source;
  {
    std::lock_guard lock(folio::core::g_sourceLock);
    source = folio::core::g_source;
  }
  try {
    *guid = source ? source() : folio::core::RandomGuid();
  } catch (...) {
    return E_FAIL;
  }
  return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
  if (!buffer || cchMax < 39) return 0;
  std::string s = folio::core::GuidToString(guid);
  for (size_t i = 0; i < s.size(); ++i) buffer[i] = static_cast<OLECHAR>(s[i]);
  buffer[s.size()] = 0;
  return 39;
}
