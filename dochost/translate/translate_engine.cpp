#include "dochost/translate/translate_engine.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/store/text_conversion.h"
#include "net/page_reach.h"

namespace folio::dochost {

namespace {

TranslateEngine* EngineOf(void* data) { return static_cast<TranslateEngine*>(data); }

// The number of bytes before the first one at or below `last` (unsigned): a
// name's length up to its end or its blank (last ' '), found in one pass
// where strlen and a search for the blank would take two. Names are short
// and come by the hundred thousand: sixteen bytes are tested at once, read
// in the aligned blocks the text lies in. An aligned block never crosses a
// page, so the bytes it holds past the text's end are there to read; they
// are no part of the answer (and not the address sanitizer's business).
#if defined(__SSE2__)
__attribute__((no_sanitize("address"))) inline size_t SpanAbove(const char* text, char last) {
  const auto at = reinterpret_cast<std::uintptr_t>(text);
  const char* block = reinterpret_cast<const char*>(at & ~std::uintptr_t{15});
  const unsigned skip = static_cast<unsigned>(at & 15);
  const __m128i limit = _mm_set1_epi8(last);
  auto stops = [&](const char* p) {
    const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    // (min(byte, last) == byte: the byte is at or below last)
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, limit), bytes)));
  };
  if (const unsigned first = stops(block) >> skip) return static_cast<size_t>(__builtin_ctz(first));
  for (size_t n = 16 - skip;; n += 16) {
    block += 16;
    if (const unsigned mask = stops(block)) return n + static_cast<size_t>(__builtin_ctz(mask));
  }
}
#else
inline size_t SpanAbove(const char* text, char last) {
  size_t n = 0;
  while (static_cast<unsigned char>(text[n]) > static_cast<unsigned char>(last)) ++n;
  return n;
}
#endif

// The number of the name of no namespace at `at` (size bytes, its local
// name), kept as known there; none (0) for a name that cannot be kept
// (asked for again, it would be numbered again).
std::uint32_t KnowName(TranslateEngine* engine, KnownNames& names, const char* at, size_t size) {
  if (!KnownNames::Fits(at, size)) return 0;
  const std::uint32_t id = engine->Translator().NameId(std::string_view(at, size));
  if (id) names.Keep(at, size, id);
  return id;
}

// (a value's length as the C library measures it: a loop of our own here
// counted as many instructions and took as long)
std::string_view View(const XML_Char* text) { return text ? std::string_view(text) : std::string_view(); }

// The handlers: names come as "URI local" (the separator is a blank);
// names, values and text go to the translator as the parser delivered them.

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** atts) {
  TranslateEngine* engine = EngineOf(data);
  engine->Progressed();
  // The attribute list is the engine's, kept from element to element.
  HandlerScratch& scratch = engine->Scratch();
  Attributes& attributes = scratch.attributes;
  attributes.clear();
  // The names' key (NamesKey), while each name is known: their numbers
  // shifted in.
  NamesKey key = 0;
  size_t count = 0;
  bool keyed = true;
  for (const XML_Char** a = atts; a && *a; a += 2, ++count) {
    const char* const name = a[0];
    if (const KnownName* known = scratch.names.Find(name)) {
      key = key << 12 | known->id;
      attributes.push_back({std::string_view(name, known->size), View(a[1])});
      continue;
    }
    std::string_view prefix;
    std::string_view local = engine->SplitName(name, &prefix);
    // (a name of no namespace is its local name, local the name itself)
    const std::uint32_t id = local.data() == name ? KnowName(engine, scratch.names, name, local.size()) : 0;
    key = key << 12 | id;
    keyed = keyed && id;
    if (!prefix.empty()) {
      // (room for every attribute of the element at the first prefixed one:
      // the texts already written stay where the views of them point)
      const size_t i = attributes.size();
      if (scratch.qualified.size() <= i) {
        size_t count = i;
        for (const XML_Char** b = a; *b; b += 2) ++count;
        scratch.qualified.resize(count);
      }
      std::string& qualified = scratch.qualified[i];
      qualified.assign(prefix).append(":").append(local);
      local = qualified;
    }
    attributes.push_back({local, View(a[1])});
  }
  std::string_view prefix;
  const std::string_view local = engine->SplitName(name, &prefix);
  if (engine->LineCollection()) {
    const bool script = core::StrIEqualAscii(local, "script") || core::StrIEqualAscii(local, "module-script") ||
                        (core::StrIEqualAscii(local, "event") && engine->EventsCount() > 0);
    if (script) {
      const int line = engine->CurrentLine() - 1;
      engine->Translator().FlushOutput();
      if (engine->Host()) engine->Host()->Output(nullptr, &line);
    } else {
      engine->EventsCount() = core::StrIEqualAscii(local, "events") ? engine->EventsCount() + 1 : 0;
    }
  }
  engine->Translator().OnStartElement(local, prefix, attributes, engine->TakeDeclarations(),
                                      keyed && count <= kKeyedNames ? key << 4 | (count + 1) : 0);
}

void XMLCALL OnEndElement(void* data, const XML_Char* name) {
  TranslateEngine* engine = EngineOf(data);
  engine->Progressed();
  std::string_view prefix;
  const std::string_view local = engine->SplitName(name, &prefix);
  engine->Translator().OnEndElement(local, prefix);
}

void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
  TranslateEngine* engine = EngineOf(data);
  engine->Progressed();
  engine->Translator().Characters(text ? std::string_view(text, static_cast<size_t>(length)) : std::string_view());
}

void XMLCALL OnStartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri) {
  EngineOf(data)->StartNamespace(View(prefix), View(uri));
}

void XMLCALL OnEndNamespace(void* data, const XML_Char* prefix) { EngineOf(data)->EndNamespace(View(prefix)); }

void XMLCALL OnXmlDecl(void* data, const XML_Char* version, const XML_Char* encoding, int) {
  EngineOf(data)->SetXmlDeclaration(version, encoding);
}

int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char* systemId,
                             const XML_Char*) {
  void* data = XML_GetUserData(parser);
  if (!systemId) return XML_STATUS_OK;
  if (!data) return XML_STATUS_ERROR;
  return EngineOf(data)->ExternalEntity(parser, context, systemId);
}

// Names Expat does not know are read through the system's ANSI code page.
int XMLCALL ConvertDoubleByte(void*, const char* s) {
  WCHAR c = 0;
  if (MultiByteToWideChar(CP_ACP, 0, s, 2, &c, 1) != 1) return 0xFFFD;
  return c;
}

int XMLCALL OnUnknownEncoding(void*, const XML_Char*, XML_Encoding* info) {
  CPINFO cp;
  if (!GetCPInfo(CP_ACP, &cp) || cp.MaxCharSize > 2) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) info->map[b] = -1;
  for (int r = 0; r + 1 < static_cast<int>(MAX_LEADBYTES) && (cp.LeadByte[r] || cp.LeadByte[r + 1]); r += 2)
    for (int b = cp.LeadByte[r]; b <= cp.LeadByte[r + 1]; ++b) info->map[b] = -2;
  for (int b = 0; b < 256; ++b) {
    if (info->map[b] == -2) continue;
    const char byte = static_cast<char>(b);
    WCHAR c = 0;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &c, 1) == 1) info->map[b] = c;
  }
  info->data = nullptr;
  info->convert = ConvertDoubleByte;
  info->release = nullptr;
  return XML_STATUS_OK;
}

void InstallHandlers(XML_Parser parser, TranslateEngine* engine) {
  XML_SetElementHandler(parser, OnStartElement, OnEndElement);
  XML_SetCharacterDataHandler(parser, OnCharacters);
  XML_SetNamespaceDeclHandler(parser, OnStartNamespace, OnEndNamespace);
  XML_SetXmlDeclHandler(parser, OnXmlDecl);
  XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
  XML_SetExternalEntityRefHandler(parser, OnExternalEntity);
  // Comments, processing instructions, declarations and CDATA markers
  // write nothing; CDATA content arrives as character data.
  XML_UseForeignDTD(parser, XML_TRUE);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_ALWAYS);
  XML_SetUserData(parser, engine);
}

}  // namespace

TranslateEngine::TranslateEngine(PageTranslator* translator) {
  if (!translator) {
    m_ownTranslator = std::make_unique<PageTranslator>();
    translator = m_ownTranslator.get();
  }
  m_translator = translator;
}

TranslateEngine::~TranslateEngine() { Reset(); }

int TranslateEngine::Start(const CPTree* table, ITranslateHost* host, const std::u16string& url,
                           XML_ParserStruct* parser) {
  m_table = table;
  m_url = url;
  if (m_parser) return TRANSLATE_RUNNING;
  if (parser) {
    m_parser = parser;
    m_parserGiven = true;
    m_encodingDecided = true;  // an external entity's encoding came with its parser
  } else {
    m_parser = XML_ParserCreateNS(nullptr, ' ');
    m_parserGiven = false;
  }
  if (!m_parser) return 1;
  InstallHandlers(m_parser, this);
  int result = 0;
  if (m_ownTranslator) {
    m_ownTranslator->SetEngine(this);
    if (m_ownTranslator->BindTable(table) != 0) result = 1;
  }
  m_host = host;
  m_errorText.clear();
  m_mode = 1;
  return result;
}

void TranslateEngine::Reset() {
  // An external entity's parser is its engine's to free too.
  if (m_parser) XML_ParserFree(m_parser);
  m_parser = nullptr;
  m_entityUrl.clear();
  m_parserGiven = false;
  m_namespaceText.clear();
  m_namespacePending = false;
  m_namespaces.clear();
  m_stalled = false;
  m_sinceProgress = 0;
  m_heldBack.clear();
}

void TranslateEngine::Stop() {
  if (m_parser) XML_StopParser(m_parser, XML_FALSE);
}

void TranslateEngine::AppendError(std::u16string_view text) {
  const size_t room = kMaxErrorText - std::min(kMaxErrorText, m_errorText.size());
  m_errorText.append(text.substr(0, room));
}

int TranslateEngine::CurrentLine() const {
  return m_parser ? static_cast<int>(XML_GetCurrentLineNumber(m_parser)) : 0;
}

void TranslateEngine::SetEncoding(int kind) {
  static const char* kNames[] = {nullptr, "euc-kr", "UTF-8", "UTF-16LE", "UTF-16BE"};
  if (kind < 1 || kind > 4) return;
  XML_SetEncoding(m_parser, kNames[kind]);
  m_encodingName = core::Widen(kNames[kind]);
}

// Decides the encoding once three bytes (or the end) are there: a mark
// decides; without one, a declaration that names an encoding lets the
// parser follow it, and without a declaration the ANSI code page applies.
bool TranslateEngine::DecideEncoding(bool final) {
  if (m_head.size() < 3 && !final) return false;
  int kind = DetectByteOrderMark(reinterpret_cast<const BYTE*>(m_head.data()), m_head.size());
  if (kind == ENCODING_UNDECIDED) kind = ENCODING_NO_MARK;
  if (kind == ENCODING_NO_MARK) {
    // The declaration, when the document begins with one.
    if (m_head.size() < 5 && std::string_view("<?xml").starts_with(m_head) && !final) return false;
    const bool declared = m_head.compare(0, 5, "<?xml") == 0;
    size_t end = std::string::npos;
    if (declared) {
      end = m_head.find("?>");
      if (end == std::string::npos && m_head.size() < 1024 && !final) return false;
    }
    const bool named = declared && end != std::string::npos && m_head.substr(0, end).find("encoding") != std::string::npos;
    if (!named) SetEncoding(ENCODING_NO_MARK);
  } else {
    SetEncoding(kind);
    m_head.erase(0, static_cast<size_t>(ByteOrderMarkLength(kind)));
  }
  m_encodingKind = kind;
  m_encodingDecided = true;
  return true;
}

int TranslateEngine::Feed(std::string_view bytes, bool final) {
  if (!final && m_stalled && m_heldBack.size() + bytes.size() < m_sinceProgress) {
    m_heldBack.append(bytes);
    return 0;
  }
  if (!m_heldBack.empty()) {
    m_heldBack.append(bytes);
    bytes = m_heldBack;
  }
  const unsigned long progress = m_progress;
  const XML_Status status =
      XML_Parse(m_parser, bytes.data(), static_cast<int>(bytes.size()), final ? XML_TRUE : XML_FALSE);
  m_stalled = m_progress == progress;
  m_sinceProgress = m_stalled ? m_sinceProgress + bytes.size() : 0;
  m_heldBack.clear();
  m_translator->FlushOutput();  // what the call translated is the host's when it returns
  if (status == XML_STATUS_OK) return 0;
  char message[256];
  std::snprintf(message, sizeof message, "%s (line : %d, column : %d)\r\n",
                XML_ErrorString(XML_GetErrorCode(m_parser)), static_cast<int>(XML_GetCurrentLineNumber(m_parser)),
                static_cast<int>(XML_GetCurrentColumnNumber(m_parser)));
  AppendError(core::Widen(message));
  Reset();
  return 1;
}

int TranslateEngine::Parse(const void* bytes, size_t count, bool final, int* encodingKind) {
  // A plain document's bytes, once its encoding is decided, go to the parser
  // as they came (the envelope reader would only copy them).
  if (bytes && count && m_parser && m_encodingDecided && m_envelope.GetState() == CEnvelopeReader::State::Plain)
    return Feed(std::string_view(static_cast<const char*>(bytes), count), final);
  std::string plain;
  if (bytes && count && !m_envelope.Feed(std::string_view(static_cast<const char*>(bytes), count), &plain)) return 1;
  if (final && !m_envelope.Finish(&plain)) return 1;
  if (!m_parser) return 0;
  if (!m_encodingDecided) {
    m_head += plain;
    if (!DecideEncoding(final)) return 0;
    if (encodingKind) *encodingKind = m_encodingKind;
    plain = std::move(m_head);
    m_head.clear();
  }
  if (plain.empty() && !final) return 0;
  return Feed(plain, final);
}

void TranslateEngine::StartNamespace(std::string_view prefix, std::string_view uri) {
  m_namespaceText += " xmlns";
  if (!prefix.empty()) m_namespaceText.append(":").append(prefix);
  m_namespaceText.append("=\"").append(uri).append("\"");
  m_namespacePending = true;
  m_namespaces.emplace_back(uri, prefix);
}

void TranslateEngine::EndNamespace(std::string_view prefix) {
  for (auto it = m_namespaces.begin(); it != m_namespaces.end(); ++it) {
    if (it->second == prefix) {
      m_namespaces.erase(it);
      return;
    }
  }
}

std::string_view TranslateEngine::SplitName(const char* name, std::string_view* prefix) const {
  // Most names are short and have no namespace: one pass measures the name
  // and finds the blank.
  // (A name's own characters are all above the blank: the first byte that
  // is not ends the name or is its blank.)
  const size_t n = SpanAbove(name, ' ');
  if (!name[n]) {
    *prefix = {};
    return std::string_view(name, n);
  }
  return SplitName(std::string_view(name, n + std::strlen(name + n)), prefix);
}

std::string_view TranslateEngine::SplitName(std::string_view qualified, std::string_view* prefix) const {
  *prefix = {};
  const size_t blank = qualified.find(' ');
  if (blank == std::string_view::npos) return qualified;
  const std::string_view uri = qualified.substr(0, blank);
  static const std::string folio = core::Utf16ToUtf8(kFolioNamespace), xhtml = core::Utf16ToUtf8(kXhtmlNamespace);
  if (!core::StrIEqualAscii(uri, folio) && !core::StrIEqualAscii(uri, xhtml)) {
    for (const auto& [u, p] : m_namespaces) {
      if (core::StrIEqualAscii(u, uri)) {
        *prefix = p;
        break;
      }
    }
  }
  return qualified.substr(blank + 1);
}

std::string_view TranslateEngine::TakeDeclarations() {
  if (!m_namespacePending) return {};
  m_namespacePending = false;
  m_declarations.swap(m_namespaceText);
  m_namespaceText.clear();
  return m_declarations;
}

void TranslateEngine::SetXmlDeclaration(const char* version, const char* encoding) {
  if (version) m_xmlVersion = core::Widen(version).substr(0, 29);
  if (encoding) m_encodingName = core::Widen(encoding).substr(0, 29);
}

int TranslateEngine::ExternalEntity(XML_ParserStruct* parser, const char* context, const char* systemId) {
  XML_Parser child = XML_ExternalEntityParserCreate(parser, context, core::Utf16ToUtf8(m_encodingName).c_str());
  if (!child) return XML_STATUS_ERROR;
  // The entity's content stands where it is referred to: its elements and
  // text go to this document's translator and reach the page with it.
  TranslateEngine nested(m_translator);
  nested.Start(m_table, m_host, m_url, child);

  // The entity is fetched relative to the last entity or the document, and
  // only from where the document may include from.
  std::string bytes;
  std::u16string lastUrl;
  const int status = FetchForDocument(m_url, m_entityUrl.empty() ? m_url : m_entityUrl, systemId, &bytes, &lastUrl);
  if (status == kIncludeRefused) {
    AppendError(net::AccessDeniedText(lastUrl) + u" (a document includes only what is of its own origin)\r\n");
    Stop();
    return XML_STATUS_ERROR;
  }
  if (status >= 300 || status == 0) {
    char head[64];
    std::snprintf(head, sizeof head, "HTTP CODE : %d\r\n", status);
    AppendError(core::Widen(head) + u"URL       : " + lastUrl + u"\r\n");
    Stop();
    return XML_STATUS_ERROR;
  }
  nested.SetEntityUrl(lastUrl);
  if (nested.Parse(bytes.data(), bytes.size(), true) != 0) {
    AppendError(u"URL       : " + lastUrl + u"\r\n");
    Stop();
    return XML_STATUS_ERROR;
  }
  return XML_STATUS_OK;
}

}  // namespace folio::dochost
