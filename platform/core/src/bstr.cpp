#include "core/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/wtext.h"

namespace {

// Layout: [4-byte byte length][characters][2-byte zero]. The block starts
// 4 bytes before the BSTR pointer.
BSTR AllocBytes(const void* data, size_t bytes) {
  if (bytes > std::numeric_limits<UINT>::max() - 16) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(UINT) + bytes + sizeof(OLECHAR) + 1));
  if (!block) return nullptr;
  UINT len = static_cast<UINT>(bytes);
  std::memcpy(block, &len, sizeof len);
  unsigned char* chars = block + sizeof(UINT);
  if (data) std::memcpy(chars, data, bytes);
  else std::memset(chars, 0, bytes);
  // Zero terminator; an odd byte length gets a whole zero character after it.
  chars[bytes] = 0;
  chars[bytes + 1] = 0;
  chars[bytes + 2] = 0;
  return reinterpret_cast<BSTR>(chars);
}

unsigned char* Block(BSTR s) { return reinterpret_cast<unsigned char*>(s) - sizeof(UINT); }

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return AllocBytes(psz, folio::core::WcsLen(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  if (cch > std::numeric_limits<UINT>::max() / 2 - 16) return nullptr;
  return AllocBytes(pch, static_cast<size_t>(cch) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocBytes(psz, len); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(folio::core::WcsLen(psz)));
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  // psz may point into *pbstr: copy before freeing.
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(Block(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  UINT len;
  std::memcpy(&len, Block(bstr), sizeof len);
  return len;
}

UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

LONG VarBstrCmp(BSTR left, BSTR right, LCID, ULONG flags) {
  auto a = folio::core::BstrView(left), b = folio::core::BstrView(right);
  int r = (flags & NORM_IGNORECASE) ? folio::core::WcsICmpAscii(a, b) : a.compare(b);
  return r < 0 ? VARCMP_LT : (r > 0 ? VARCMP_GT : VARCMP_EQ);
}

namespace folio::core {

Bstr::Bstr(std::u16string_view text) : m_str(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

Bstr::Bstr(const Bstr& other) : m_str(other.Copy()) {}

Bstr Bstr::FromUtf8(std::string_view text) { return Bstr(Utf8ToUtf16(text)); }

std::string Bstr::utf8() const { return Utf16ToUtf8(view()); }

HRESULT BstrResult(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace folio::core
