// The parse error of a document's last load: a fixed record.
#pragma once

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "parse.h"
#include "tables.h"
#include "xml/msxml.h"

namespace folio::xml {

class DomParseError final : public folio::com::Object<folio::com::DispatchImpl<IXMLDOMParseError, ParseErrorTable>> {
 public:
  explicit DomParseError(ParseErrorInfo info) : m_info(std::move(info)) {}

  HRESULT get_errorCode(LONG* code) override { return Out(m_info.errorCode, code); }
  HRESULT get_url(BSTR* url) override { return Out(m_info.url, url); }
  HRESULT get_reason(BSTR* reason) override { return Out(m_info.reason, reason); }
  HRESULT get_srcText(BSTR* text) override { return Out(m_info.srcText, text); }
  HRESULT get_line(LONG* line) override { return Out(m_info.line, line); }
  HRESULT get_linepos(LONG* position) override { return Out(m_info.linepos, position); }
  HRESULT get_filepos(LONG* position) override { return Out(m_info.filepos, position); }

 private:
  static HRESULT Out(LONG value, LONG* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT Out(const std::u16string& value, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return S_OK;
  }

  ParseErrorInfo m_info;
};

}  // namespace folio::xml
