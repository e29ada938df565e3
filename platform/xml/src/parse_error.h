// The parse error of a document's last load: a fixed record.
#pragma once

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "core/property_answer.h"
#include "parse.h"
#include "tables.h"
#include "xml/msxml.h"

namespace folio::xml {

class DomParseError final : public folio::com::Object<folio::com::DispatchImpl<IXMLDOMParseError, ParseErrorTable>> {
 public:
  explicit DomParseError(ParseErrorInfo info) : m_info(std::move(info)) {}

  HRESULT get_errorCode(LONG* code) override { return core::Answer(code, m_info.errorCode); }
  HRESULT get_url(BSTR* url) override { return core::Answer(url, m_info.url); }
  HRESULT get_reason(BSTR* reason) override { return core::Answer(reason, m_info.reason); }
  HRESULT get_srcText(BSTR* text) override { return core::Answer(text, m_info.srcText); }
  HRESULT get_line(LONG* line) override { return core::Answer(line, m_info.line); }
  HRESULT get_linepos(LONG* position) override { return core::Answer(position, m_info.linepos); }
  HRESULT get_filepos(LONG* position) override { return core::Answer(position, m_info.filepos); }

 private:
  ParseErrorInfo m_info;
};

}  // namespace folio::xml
