#include "libxml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/wtext.h"

namespace folio::xml {

namespace {

thread_local ErrorCollector* t_collector = nullptr;
thread_local int t_noExternalLoads = 0;
xmlExternalEntityLoader g_defaultLoader = nullptr;

void OnStructuredError(void*, xmlErrorPtr error) {
  if (!t_collector || !error || error->level == XML_ERR_WARNING) return;
  ErrorReport report;
  report.any = true;
  report.fatal = error->level == XML_ERR_FATAL;
  report.code = error->code;
  report.line = error->line;
  report.column = error->int2;
  report.message = error->message ? error->message : "";
  while (!report.message.empty() && (report.message.back() == '\n' || report.message.back() == ' '))
    report.message.pop_back();
  t_collector->Note(report);
}

void OnGenericError(void*, const char*, ...) {}

xmlParserInputPtr RefusingLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (t_noExternalLoads > 0) {
    if (t_collector) {
      ErrorReport report;
      report.any = true;
      report.fatal = true;
      report.code = XML_IO_LOAD_ERROR;
      report.message = std::string("loading of external resources is disabled: ") + (url ? url : (id ? id : ""));
      t_collector->Note(report);
    }
    return nullptr;
  }
  return g_defaultLoader ? g_defaultLoader(url, id, context) : nullptr;
}

}  // namespace

// libxslt reports through a printf-like function; each call may be a piece
// of a line, so the pieces of one report are joined.
void NoteXsltError(void*, const char* format, ...) {
  if (!t_collector) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  ErrorReport report;
  report.any = true;
  report.fatal = true;
  report.message = buffer;
  while (!report.message.empty() && (report.message.back() == '\n' || report.message.back() == ' '))
    report.message.pop_back();
  if (!report.message.empty()) t_collector->Note(report);
}

std::u16string Wide(const xmlChar* s) { return folio::core::Utf8ToUtf16(Utf8Of(s)); }
std::string Utf8(std::u16string_view s) { return folio::core::Utf16ToUtf8(s); }

ErrorCollector::ErrorCollector() : m_previous(t_collector) {
  InitLibraries();
  t_collector = this;
  xmlSetStructuredErrorFunc(nullptr, &OnStructuredError);
  xmlSetGenericErrorFunc(nullptr, &OnGenericError);
}

ErrorCollector::~ErrorCollector() { t_collector = m_previous; }

void ErrorCollector::Note(const ErrorReport& report) {
  if (!m_first.any) m_first = report;
  if (report.fatal && !m_fatal.any) m_fatal = report;
}

void InitLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    g_defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(&RefusingLoader);
  });
  // libxml2 keeps its error hooks per thread.
  xmlSetStructuredErrorFunc(nullptr, &OnStructuredError);
  xmlSetGenericErrorFunc(nullptr, &OnGenericError);
}

NoExternalLoads::NoExternalLoads() {
  InitLibraries();
  ++t_noExternalLoads;
}
NoExternalLoads::~NoExternalLoads() { --t_noExternalLoads; }

}  // namespace folio::xml
