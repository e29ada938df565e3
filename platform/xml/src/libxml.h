// Small bridges between libxml2 and the platform: text conversions between
// libxml2's UTF-8 and our UTF-16, owners for what libxml2 allocates, and the
// routing of libxml2's and libxslt's error reports.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>

namespace folio::xml {

inline const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
inline std::string_view Utf8Of(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}
std::u16string Wide(const xmlChar* s);
std::string Utf8(std::u16string_view s);

struct XmlFree {
  void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFree>;

// The first error libxml2 or libxslt reports on this thread while a
// collector is installed. Reports outside a collector are dropped, so the
// libraries never write to standard error on their own.
struct ErrorReport {
  bool any = false;
  bool fatal = false;
  int code = 0;
  int line = 0;
  int column = 0;
  std::string message;
};

class ErrorCollector {
 public:
  ErrorCollector();
  ~ErrorCollector();
  ErrorCollector(const ErrorCollector&) = delete;
  ErrorCollector& operator=(const ErrorCollector&) = delete;

  const ErrorReport& First() const { return m_first; }
  // The first fatal report when there is one, else the first report.
  const ErrorReport& Worst() const { return m_fatal.any ? m_fatal : m_first; }
  void Note(const ErrorReport& report);

 private:
  ErrorCollector* m_previous;
  ErrorReport m_first;
  ErrorReport m_fatal;
};

// Where libxslt's reports go: libxslt is loaded on the first
// transformation, and routes its reports here from then on.
void NoteXsltError(void* context, const char* format, ...);

// Sets the library-wide hooks once: error routing, and an external-entity
// loader that refuses every load asked while our code parses or transforms
// (a document must never make us read another file or the network: no
// external DTD, no external entity, no xsl:import, no document()).
void InitLibraries();

// Marks the calling thread as inside our parsing or transforming.
class NoExternalLoads {
 public:
  NoExternalLoads();
  ~NoExternalLoads();
  NoExternalLoads(const NoExternalLoads&) = delete;
  NoExternalLoads& operator=(const NoExternalLoads&) = delete;
};

}  // namespace folio::xml
