#include "dochost/translate/folio_sync.h"

#include <fstream>

#include "core/ascii_text.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dochost/maptable/map_table_model.h"
#include "dochost/maptable/private_env.h"
#include "dochost/resource/resource_interfaces.h"
#include "dochost/translate/document_feed.h"
#include "shell/script_files.h"
#include "win/msgbox.h"

namespace folio::dochost {

namespace {



}  // namespace

// ---- the page scanner ----

void PageLineScanner::Start(const char16_t* lapPrefix, const char16_t* lapSuffix) {
  m_prefix = lapPrefix ? lapPrefix : u"";
  m_suffix = lapSuffix ? lapSuffix : u"";
  // The wrapper's tag: the prefix after its "<", up to a blank.
  m_wrapper.clear();
  for (size_t i = 1; i < m_prefix.size() && m_prefix[i] != u' ' && m_prefix[i] != u'\t'; ++i)
    m_wrapper += core::ToLowerAscii(m_prefix[i]);
}

std::vector<ULONG> PageLineScanner::Scan(std::u16string_view piece) {
  std::vector<ULONG> scripts;
  for (char16_t c : piece) {
    if (c > 255) continue;
    if (c == u'\n' && (m_inWrapper || !(m_inTag && m_inAttributes && m_quote))) ++m_line;
    if (m_skip > 0) {
      // Inside the wrapper's suffix: its script is the page's own.
      --m_skip;
      continue;
    }
    if (m_matchingPrefix) {
      const std::u16string_view rest = std::u16string_view(m_prefix).substr(1 + m_wrapper.size());
      if (m_prefixMatched < rest.size() && c == rest[m_prefixMatched]) {
        if (++m_prefixMatched == rest.size()) {
          m_inWrapper = true;
          m_matchingPrefix = false;
        }
      } else {
        m_matchingPrefix = false;
      }
    }
    if (!m_inTag) {
      if (c == u'<') {
        m_inTag = m_inName = true;
        m_closing = m_inAttributes = false;
        m_quote = 0;
        m_name.clear();
      }
      continue;
    }
    if (m_inName) {
      if (c == u'<') {
        m_closing = false;
        m_name.clear();
      } else if (c == u'/' && m_name.empty() && !m_closing) {
        m_closing = true;
      } else if (core::IsLineBlank(c) || c == u'>') {
        EndName(c != u'>', c, &scripts);
        if (c == u'>') EndTag();
        else m_inAttributes = true;
      } else {
        m_name += core::ToLowerAscii(c);
      }
      continue;
    }
    // The attribute part.
    if (m_quote) {
      if (c == m_quote) m_quote = 0;
    } else if (c == u'\'' || c == u'"') {
      m_quote = c;
    } else if (c == u'>') {
      EndTag();
    }
  }
  return scripts;
}

void PageLineScanner::EndName(bool blank, char16_t c, std::vector<ULONG>* scripts) {
  m_inName = false;
  if (m_closing) return;
  if (m_name == u"script") scripts->push_back(m_line);
  if (blank && !m_wrapper.empty() && m_name == m_wrapper && !m_inWrapper) {
    // The wrapper's own start tag is the prefix, whose rest starts with this blank.
    const std::u16string_view rest = std::u16string_view(m_prefix).substr(1 + m_wrapper.size());
    m_matchingPrefix = !rest.empty() && rest[0] == c;
    m_prefixMatched = m_matchingPrefix ? 1 : 0;
    if (m_matchingPrefix && rest.size() == 1) {
      m_inWrapper = true;
      m_matchingPrefix = false;
    }
  }
}

void PageLineScanner::EndTag() {
  m_inTag = m_inName = m_inAttributes = false;
  m_quote = 0;
  if (!(m_closing && m_inWrapper && m_name == m_wrapper)) return;
  m_inWrapper = false;
  m_matchingPrefix = false;
  // Pass over the rest of the suffix, up to the line breaks that end it.
  const size_t end = m_suffix.find(u'>');
  if (end == std::u16string::npos) return;
  std::u16string_view rest = std::u16string_view(m_suffix).substr(end + 1);
  for (int breaks = 0; breaks < 2 && !rest.empty(); ++breaks) {
    if (rest.ends_with(u"\r\n")) rest.remove_suffix(2);
    else if (rest.back() == u'\n' || rest.back() == u'\r') rest.remove_suffix(1);
    else break;
  }
  m_skip = rest.size();
}

// ---- the class ----

com::ClassRegistration CFolioSync::Registration() { return QuillonClass(CLSID_FolioSync, u"FolioSync"); }

HRESULT CFolioSync::Reset() {
  m_entries.clear();
  m_completed = 0;
  m_scanner = PageLineScanner();
  m_error.clear();
  return S_OK;
}

HRESULT CFolioSync::CollectionSyncData(BSTR bstrPath, LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  PageTreeHolder table;
  std::u16string tableError;
  switch (BuildPrivateTable(table, &tableError)) {
    case PrivateTableResult::Ok: break;
    case PrivateTableResult::ParseError:
      m_error = tableError;
      MessageBoxW(nullptr, m_error.c_str(), u"FolioSync", MB_OK);
      return S_FALSE;
    default: return S_FALSE;
  }
  CPTree pages;
  if (int code = BuildPrivatePageTree(pages); code != PT_OK) return MAKE_HRESULT(1, FACILITY_ITF, code);

  const std::u16string path(core::BstrView(bstrPath));
  const std::string local = shell::LocalPath(path);
  std::ifstream in(local, std::ios::binary);
  if (!in) {
    m_error = u"[" + path + u"] File not found";
    return S_FALSE;
  }
  CTranslateBuffer buffer;
  m_buffer = &buffer;
  buffer.Init(table.tree, &pages, FileUrlOfPath(local), this);
  if (TranslateEngine* engine = buffer.Engine()) {
    engine->SetLineCollection(true);
    engine->SetMode(2);
  }
  if (IProjectManager* project = buffer.ProjectManager()) project->SetParamLoad(0);
  m_scanner.Start(TableText(*table.tree, kDefinePath, kArfLapPrefix), TableText(*table.tree, kDefinePath, kArfLapSuffix));

  const HRESULT hr = TranslateStream(buffer, in, &m_error) ? S_OK : S_FALSE;
  buffer.Finish();
  m_buffer = nullptr;
  *count = static_cast<LONG>(m_completed);
  return hr;
}

HRESULT CFolioSync::GetSyncLine(LONG index, tagFolioSyncInfo* info) {
  if (!info) return E_POINTER;
  if (index < 0 || static_cast<size_t>(index) >= m_completed) {
    *info = tagFolioSyncInfo{0, 0};
    return S_FALSE;
  }
  *info = m_entries[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT CFolioSync::GetErrorString(BSTR* text) { return core::Answer(text, m_error); }

int CFolioSync::Output(const char16_t* text, const int* line) {
  if (!text) {
    // A script element of the document starts an entry; there is no limit
    // to their number.
    if (line) m_entries.push_back(tagFolioSyncInfo{static_cast<ULONG>(std::max(*line, 0)), 0});
    return 0;
  }
  for (ULONG pageLine : m_scanner.Scan(text)) {
    // The oldest entry still without its page line takes this one.
    if (m_completed < m_entries.size() && m_entries[m_completed].ulXmlStartLine != 0) {
      m_entries[m_completed].ulTransLine = pageLine;
      ++m_completed;
    }
  }
  return 0;
}

int CFolioSync::Include(const std::u16string& url, std::string& bytes) {
  return m_buffer ? m_buffer->Include(url, bytes) : -1;
}

ITranslateProject* CFolioSync::Project() { return m_buffer ? m_buffer->Project() : nullptr; }

CResourceChanger* CFolioSync::ResourceChanger() { return m_buffer ? m_buffer->ResourceChanger() : nullptr; }

}  // namespace folio::dochost
