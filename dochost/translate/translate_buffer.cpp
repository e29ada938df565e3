#include "dochost/translate/translate_buffer.h"

#include <cstring>

#include "com/activation.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/translate/page_bytes.h"
#include "win/msgbox.h"

namespace folio::dochost {

CTranslateBuffer::CTranslateBuffer() = default;
CTranslateBuffer::~CTranslateBuffer() = default;

HRESULT CTranslateBuffer::Init(const CPTree* mappingTable, CPTree* pageTree, const std::u16string& url,
                               ITranslateHost* host) {
  m_state = std::make_unique<TranslateState>();
  m_state->engine = std::make_unique<TranslateEngine>();
  m_bomWritten = false;
  // The project manager (request parameters, resources and manager files
  // of the document): without it the document is translated without them.
  m_project = nullptr;
  if (UsesProjectManager() && SUCCEEDED(::CoCreateInstance(CLSID_ProjectManager, nullptr, CLSCTX_ALL, IProjectManager::iid,
                                   m_project.put_void()))) {
    VARIANT tree;
    tree.vt = VT_BYREF | VT_UI1;
    tree.pbVal = reinterpret_cast<BYTE*>(pageTree);
    m_project->Attach(tree);
    core::Bstr address(url);
    m_project->SetBaseURL(address.get());
    m_project->SetUrlSearchParameter(address.get());
    m_resourceChanger.Init(2048, pageTree);
  }
  m_state->url = url;
  m_state->engine->Start(mappingTable, host ? host : this, url);
  return S_OK;
}

HRESULT CTranslateBuffer::LoadManager(const std::u16string& url) {
  if (!m_project) return E_FAIL;
  core::Bstr address(url);
  return m_project->LoadManager(address.get());
}

long CTranslateBuffer::ResourceCount() {
  LONG count = 0;
  if (m_project) m_project->GetResourceCount(&count);
  return count;
}

bool CTranslateBuffer::Report(int parseResult) {
  if (parseResult == 0) return true;
  TranslateEngine& engine = *m_state->engine;
  engine.AppendError(u"XML Page : " + m_state->url);
  ShowParseError(engine.ErrorText());
  return false;
}

void CTranslateBuffer::ShowParseError(const std::u16string& text) { MessageBoxW(nullptr, text.c_str(), u"Folio", MB_OK); }

int CTranslateBuffer::Feed(const void* bytes, int count) {
  if (!m_state || !m_state->engine || count < 0) return 0;
  return Report(m_state->engine->Parse(bytes, static_cast<size_t>(count), false, &m_state->encodingKind)) ? 1 : 0;
}

int CTranslateBuffer::FeedFinal() {
  if (!m_state || !m_state->engine || m_state->finalParsed) return 1;
  m_state->finalParsed = true;
  return Report(m_state->engine->Parse(nullptr, 0, true, &m_state->encodingKind)) ? 1 : 0;
}

void CTranslateBuffer::Refuse(const std::u16string& reason) {
  if (!m_state || !m_state->engine || m_state->finalParsed) return;
  m_state->finalParsed = true;
  m_state->engine->Stop();
  m_state->engine->AppendError(reason + u"\r\n");
  Report(1);
}

HRESULT CTranslateBuffer::Finish() {
  HRESULT hr = S_OK;
  if (m_state && m_state->engine && !m_state->finalParsed && !FeedFinal()) hr = E_FAIL;
  m_state.reset();
  m_bomWritten = false;
  return hr;
}

int CTranslateBuffer::HasOutput() { return m_state && !m_state->output.Empty() ? 1 : 0; }

int CTranslateBuffer::ReadOutput(void* destination, int size) {
  if (!destination || !m_state || size < 0) return 0;
  return static_cast<int>(m_state->output.Read(destination, static_cast<size_t>(size)));
}

int CTranslateBuffer::Output(const char16_t* text, const int*) {
  if (!m_state || !m_state->engine) return -1;
  if (text) text = m_resourceChanger.Apply(text);
  if (!m_bomWritten) m_unicodePage = m_state->engine->Translator().UnicodePage();
  if (!text || !*text) return 0;
  return Append(text);
}

int CTranslateBuffer::OutputText(std::u16string_view text) {
  if (m_resourceChanger.Enabled()) return Output(text.data(), nullptr);
  if (!m_state || !m_state->engine) return -1;
  if (!m_bomWritten) m_unicodePage = m_state->engine->Translator().UnicodePage();
  if (text.empty()) return 0;
  return Append(text);
}

int CTranslateBuffer::OutputUtf8(std::string_view text) {
  if (m_resourceChanger.Enabled()) {
    m_wide = core::Utf8ToUtf16(text);
    return Output(m_wide.c_str(), nullptr);
  }
  if (!m_state || !m_state->engine) return -1;
  if (!m_bomWritten) m_unicodePage = m_state->engine->Translator().UnicodePage();
  if (text.empty()) return 0;
  return AppendUtf8(text);
}

int CTranslateBuffer::TakeUtf8(std::string& text) {
  int result = 0;
  if (m_resourceChanger.Enabled() || !m_state || !m_state->engine) {
    result = OutputUtf8(text);
  } else {
    if (!m_bomWritten) m_unicodePage = m_state->engine->Translator().UnicodePage();
    if (!text.empty()) result = AppendUtf8(text, &text);
  }
  text.clear();
  return result;
}

// The translator's UTF-8 as the page's bytes: as it is on a UTF-8 page;
// ASCII as it is on an ANSI page (every code page the system has keeps it),
// the rest made ANSI (in a piece taken whole, as it is read).
int CTranslateBuffer::AppendUtf8(std::string_view piece, std::string* whole) {
  const int kind = m_state->encodingKind;
  if (m_unicodePage && (kind == ENCODING_UTF16LE_MARK || kind == ENCODING_UTF16BE_MARK))
    return Append(core::Utf8ToUtf16(piece));
  PieceQueue& output = m_state->output;
  if (m_unicodePage && !m_bomWritten) output.Append("\xEF\xBB\xBF");
  if (whole)
    output.Take(*whole, m_unicodePage ? nullptr : AnsiOf);  // (whole is piece)
  else if (m_unicodePage || IsAscii(piece))
    output.Append(piece);
  else
    output.Append(AnsiOf(piece));
  m_bomWritten = true;
  return 0;
}

int CTranslateBuffer::Append(std::u16string_view piece) {
  PieceQueue& output = m_state->output;
  const int kind = m_state->encodingKind;
  if (m_unicodePage && (kind == ENCODING_UTF16LE_MARK || kind == ENCODING_UTF16BE_MARK)) {
    if (!m_bomWritten) output.Append("\xFF\xFE");
    std::string bytes;
    AppendUtf16Le(bytes, piece);
    output.Append(bytes);
  } else {
    if (m_unicodePage && !m_bomWritten) output.Append("\xEF\xBB\xBF");
    // Most of a page is ASCII, which is itself in UTF-8 and in every ANSI
    // code page the system has: blocks of it are narrowed as they are.
    m_scratch.resize(piece.size());
    char* narrow = m_scratch.data();
    const char16_t* wide = piece.data();
    const size_t n = piece.size();
    size_t i = 0;
    bool ascii = true;
    for (; ascii && i + 16 <= n; i += 16) {
      // A block is read into a local first: the narrow bytes cannot alias
      // it, and the loops below become vector instructions.
      char16_t block[16];
      char bytes[16];
      std::memcpy(block, wide + i, sizeof block);
      char16_t seen = 0;
      for (size_t k = 0; k < 16; ++k) {
        bytes[k] = static_cast<char>(block[k]);
        seen |= block[k];
      }
      std::memcpy(narrow + i, bytes, sizeof bytes);
      ascii = seen < 0x80;
    }
    for (; ascii && i < n; ++i) {
      narrow[i] = static_cast<char>(wide[i]);
      ascii = wide[i] < 0x80;
    }
    if (ascii) {
      output.Append(m_scratch);
    } else {
      const std::string bytes = m_unicodePage ? core::Utf16ToUtf8(piece) : core::ToNarrow(piece, CP_ACP);
      output.Append(bytes);
    }
  }
  m_bomWritten = true;
  return 0;
}

int CTranslateBuffer::Include(const std::u16string& url, std::string& bytes) {
  if (!m_state) return -1;
  const int status = FetchForDocument(m_state->url, m_state->url, core::ToNarrow(url, CP_ACP), &bytes, nullptr);
  return status > 0 && status < 300 ? 1 : -1;
}

}  // namespace folio::dochost
