// TranslateEngine: one screen document's translation. It opens an
// enciphered document, decides the document's encoding, drives Expat chunk
// by chunk and turns a parse error into a text with line and column. Its
// XML handlers go to a PageTranslator.
//
// Encodings: a byte-order mark decides (UTF-8, UTF-16 little- or
// big-endian); without one the encoding the XML declaration names is used,
// and without a declaration the system's ANSI code page ("euc-kr"). Names
// Expat does not know are read through the ANSI code page's map.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dochost/store/page_tree.h"
#include "dochost/translate/envelope.h"
#include "dochost/translate/known_names.h"
#include "dochost/translate/page_translator.h"
#include "dochost/translate/translate_host.h"

struct XML_ParserStruct;

namespace folio::dochost {

// Start's answer when a parser is running already.
inline constexpr int TRANSLATE_RUNNING = 34;

// The longest error text kept; more is cut, never written past.
inline constexpr size_t kMaxErrorText = 4096;

// What the XML handlers keep from one element to the next.
struct HandlerScratch {
  Attributes attributes;
  std::vector<std::string> qualified;  // prefixed attribute names (prefix:local)
  KnownNames names;                    // the attribute names of no namespace met before
};

class TranslateEngine {
 public:
  // With a translator the engine borrows it (an included document is read
  // into the including element's tree); otherwise it has one of its own.
  explicit TranslateEngine(PageTranslator* translator = nullptr);
  ~TranslateEngine();
  TranslateEngine(const TranslateEngine&) = delete;
  TranslateEngine& operator=(const TranslateEngine&) = delete;

  // 0; TRANSLATE_RUNNING with a parser running; 1 when the table has no
  // description. A given parser (an external entity's) is used as it is.
  int Start(const CPTree* table, ITranslateHost* host, const std::u16string& url, XML_ParserStruct* parser = nullptr);
  // 0 success, 1 failure (ErrorText tells why). Bytes may be none.
  int Parse(const void* bytes, size_t count, bool final, int* encodingKind = nullptr);
  // Frees the parser; after it Parse does nothing.
  void Reset();
  void Stop();

  const std::u16string& ErrorText() const { return m_errorText; }
  void AppendError(std::u16string_view text);
  ITranslateHost* Host() const { return m_host; }
  const std::u16string& Url() const { return m_url; }
  const CPTree* Table() const { return m_table; }
  PageTranslator& Translator() { return *m_translator; }
  int EncodingKind() const { return m_encodingKind; }
  const std::u16string& EntityUrl() const { return m_entityUrl; }
  void SetEntityUrl(std::u16string url) { m_entityUrl = std::move(url); }
  // Line collection: start tags of scripts are reported with their lines.
  void SetLineCollection(bool on) { m_lineCollection = on; }
  int Mode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }

  // The handlers' side (Expat's user data is the engine).
  void StartNamespace(std::string_view prefix, std::string_view uri);
  void EndNamespace(std::string_view prefix);
  // A name as the parser gives it ("URI local", or local alone): its local
  // name and the prefix its namespace was declared with (none for the
  // documents' own namespaces).
  // The views are of qualified and of the engine's list of namespaces.
  std::string_view SplitName(std::string_view qualified, std::string_view* prefix) const;
  std::string_view SplitName(const char* qualified, std::string_view* prefix) const;
  // The namespace declarations made since the last element (as attribute
  // text), taken once.
  std::string_view TakeDeclarations();
  bool LineCollection() const { return m_lineCollection; }
  int& EventsCount() { return m_eventsCount; }
  int CurrentLine() const;
  void SetXmlDeclaration(const char* version, const char* encoding);
  int ExternalEntity(XML_ParserStruct* parser, const char* context, const char* systemId);
  HandlerScratch& Scratch() { return m_scratch; }
  // A handler was called: the parser has moved past a token.
  void Progressed() { ++m_progress; }

 private:
  int Feed(std::string_view bytes, bool final);
  bool DecideEncoding(bool final);
  void SetEncoding(int kind);

  std::unique_ptr<PageTranslator> m_ownTranslator;
  PageTranslator* m_translator;
  ITranslateHost* m_host = nullptr;
  const CPTree* m_table = nullptr;
  std::u16string m_url;
  XML_ParserStruct* m_parser = nullptr;
  bool m_parserGiven = false;
  int m_mode = 0;
  std::u16string m_errorText;
  std::u16string m_entityUrl;
  CEnvelopeReader m_envelope;
  bool m_encodingDecided = false;
  std::string m_head;  // the first bytes, until the encoding is decided
  int m_encodingKind = 1;
  std::u16string m_encodingName = u"euc-kr";
  std::u16string m_xmlVersion = u"1.0";
  std::string m_namespaceText, m_declarations;
  bool m_namespacePending = false;
  bool m_lineCollection = false;
  int m_eventsCount = 0;
  // The parser reads a token that is not complete again from its start with
  // every call: while it gets no further, input is held back until there is
  // as much again as it was last given, so that a token of any length is
  // read again only a few times.
  unsigned long m_progress = 0;
  bool m_stalled = false;
  size_t m_sinceProgress = 0;  // bytes given to the parser since a handler was last called
  std::string m_heldBack;
  std::vector<std::pair<std::string, std::string>> m_namespaces;  // URI, prefix
  HandlerScratch m_scratch;
};

}  // namespace folio::dochost
