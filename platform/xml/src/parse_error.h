// The parse error of a document's last load: a fixed record.
#pragma once

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "out.h"
#include "parse.h"
#include "tables.h"
#include "xml/msxml.h"

namespace folio::xml {

class DomParseError final : public folio::com::Object<folio::com::DispatchImpl<IXMLDOMParseError, ParseErrorTable>> {
 public:
  explicit DomParseError(ParseErrorInfo info) : m_info(std::move(info)) {}

  HRESULT get_errorCode(LONG* code) override { return LongOut(m_info.errorCode, code); }
  HRESULT get_url(BSTR* url) override { return TextOut(m_info.url, url); }
  HRESULT get_reason(BSTR* reason) override { return TextOut(m_info.reason, reason); }
  HRESULT get_srcText(BSTR* text) override { return TextOut(m_info.srcText, text); }
  HRESULT get_line(LONG* line) override { return LongOut(m_info.line, line); }
  HRESULT get_linepos(LONG* position) override { return LongOut(m_info.linepos, position); }
  HRESULT get_filepos(LONG* position) override { return LongOut(m_info.filepos, position); }

 private:
  ParseErrorInfo m_info;
};

}  // namespace folio::xml
