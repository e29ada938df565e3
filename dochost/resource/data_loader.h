// CDataLoader: downloads a text by URL, synchronously, through the
// platform's XMLHTTP object, and reads the bytes by their byte-order mark
// (UTF-8, UTF-16 little-endian, else the system's ANSI code page).
#pragma once

#include <string>

#include "core/bstr.h"
#include "core/hresult.h"

namespace folio::dochost {

class CDataLoader {
 public:
  CDataLoader() = default;
  CDataLoader(const CDataLoader&) = delete;
  CDataLoader& operator=(const CDataLoader&) = delete;

  // An answer of status 300 or more fails the load (E_FAIL): an error page
  // is no resource file and no manager script.
  HRESULT Load(LPCWSTR url);
  // The text of the last load, up to its first zero character; a null BSTR
  // for empty data.
  HRESULT GetText(BSTR* text) const;
  std::u16string Text() const;
  void Clear() { m_bytes.clear(); }
  size_t Length() const { return m_bytes.size(); }

 private:
  std::string m_bytes;
};

// The text of downloaded bytes by their mark: EF BB (BF) UTF-8, FF FE
// UTF-16 little-endian, anything else the system's ANSI code page; the text
// ends at its first zero character.
std::u16string DecodeByMark(std::string_view bytes);

}  // namespace folio::dochost
