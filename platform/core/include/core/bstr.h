// BSTR: a length-prefixed, zero-terminated UTF-16 text. The 32-bit byte
// length sits just before the characters; a null BSTR is the empty text
// wherever a length or a comparison is asked.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// VarBstrCmp results and flags.
inline constexpr HRESULT VARCMP_LT = 0;
inline constexpr HRESULT VARCMP_EQ = 1;
inline constexpr HRESULT VARCMP_GT = 2;
inline constexpr HRESULT VARCMP_NULL = 3;
inline constexpr ULONG NORM_IGNORECASE = 0x00000001;
// Compares by character value (ASCII case ignored with NORM_IGNORECASE);
// a null BSTR equals the empty text.
LONG VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

namespace folio::core {

// Owns one BSTR; frees it when it goes. Attach/Detach hand over ownership.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  explicit Bstr(const OLECHAR* text) : m_str(SysAllocString(text)) {}
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
  Bstr& operator=(Bstr other) noexcept {
    std::swap(m_str, other.m_str);
    return *this;
  }
  ~Bstr() { SysFreeString(m_str); }

  static Bstr FromUtf8(std::string_view text);
  static Bstr Attach(BSTR owned) {
    Bstr b;
    b.m_str = owned;
    return b;
  }
  BSTR Detach() {
    BSTR s = m_str;
    m_str = nullptr;
    return s;
  }
  BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
  BSTR get() const { return m_str; }
  BSTR* operator&() {
    Reset();
    return &m_str;
  }
  void Reset() {
    SysFreeString(m_str);
    m_str = nullptr;
  }
  UINT Length() const { return SysStringLen(m_str); }
  bool empty() const { return Length() == 0; }
  std::u16string_view view() const { return {m_str ? m_str : u"", Length()}; }
  std::string utf8() const;
  operator BSTR() const { return m_str; }

 private:
  BSTR m_str = nullptr;
};

// Hands text out through an [out, retval] BSTR: E_POINTER without out,
// E_OUTOFMEMORY when the BSTR cannot be made (*out is then null).
HRESULT BstrResult(std::u16string_view text, BSTR* out);

inline std::u16string_view BstrView(BSTR s) { return {s ? s : u"", SysStringLen(s)}; }

}  // namespace folio::core
