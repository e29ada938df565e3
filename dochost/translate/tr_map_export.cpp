#include "dochost/translate/tr_map_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/safearray.h"
#include "core/wtext.h"
#include "dochost/resource/resource_interfaces.h"
#include "dochost/translate/page_bytes.h"
#include "dochost/translate/private_env.h"
#include "shell/script_files.h"

namespace folio::dochost {

namespace {

// A file export writes its page in blocks of about this size.
constexpr size_t kWriteBlock = 1 << 16;

bool WriteAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const com::DispatchTable& TrMapExportTable() {
  using namespace com;
  using T = ITrMapExport;
  static const DispatchTable table(
      T::iid, u"ITrMapExport",
      {
          Method(u"TrmEnvInitialize", 1, &T::TrmEnvInitialize),
          Method(u"TrmExportFile", 2, &T::TrmExportFile,
                 {u"bstrSourceFile", u"bstrTargetFile", u"bstrEncoding", Optional(u"bstrParameter")}),
          Method(u"TrmExportSource", 3, &T::TrmExportSource, {u"bstrSource", u"bstrEncoding", u"cspExport", u"nLength"}),
          Method(u"GetErrorMsg", 4, &T::GetErrorMsg),
      });
  return table;
}

com::ClassRegistration CTrMapExport::Registration() { return QuillonClass(CLSID_TrMapExport, u"TrMapExport"); }

CTrMapExport::~CTrMapExport() {
  if (m_target >= 0) ::close(m_target);
}

CTrMapExport::Encoding CTrMapExport::EncodingOf(BSTR name) {
  const std::u16string lower = core::ToLowerAscii(core::BstrView(name));
  if (lower == u"utf8") return Encoding::Utf8;
  if (lower == u"utf16" || lower == u"unicode") return Encoding::Utf16;
  return Encoding::Ansi;
}

HRESULT CTrMapExport::TrmEnvInitialize() {
  std::u16string error;
  switch (BuildPrivateTable(m_table, &error)) {
    case PrivateTableResult::Ok: return S_OK;
    case PrivateTableResult::NoTree: m_error = u"Initialize Fail VMap Manager"; break;
    case PrivateTableResult::ParseError: m_error = error; break;
    case PrivateTableResult::NoResource: m_error = u"Load Fail VMapTable Data"; break;
  }
  return S_FALSE;
}

HRESULT CTrMapExport::TrmExportFile(BSTR bstrSourceFile, BSTR bstrTargetFile, BSTR bstrEncoding,
                                    VARIANT bstrParameter) {
  if (!m_table.tree) TrmEnvInitialize();
  if (!m_table.tree) return S_FALSE;
  CPTree pages;
  if (int code = BuildPrivatePageTree(pages); code != PT_OK) return MAKE_HRESULT(1, FACILITY_ITF, code);
  m_fileMode = true;
  m_bomWritten = false;
  m_writeFailed = false;
  m_output.clear();
  m_output.reserve(2 * kWriteBlock);
  m_targetName = core::BstrView(bstrTargetFile);
  m_encoding = EncodingOf(bstrEncoding);

  const std::u16string source(core::BstrView(bstrSourceFile));
  const std::string sourcePath = shell::LocalPath(source);
  CTranslateBuffer buffer;
  m_buffer = &buffer;
  buffer.Init(m_table.tree, &pages, FileUrlOfPath(sourcePath), this);
  if (TranslateEngine* engine = buffer.Engine()) engine->SetMode(3);
  if (bstrParameter.vt == VT_BSTR && bstrParameter.bstrVal) {
    if (IProjectManager* project = buffer.ProjectManager()) {
      project->SetDivsionParameter(bstrParameter.bstrVal);
      core::Bstr name(u"mgrfile"), manager;
      if (project->get_RParam(name.get(), &manager) == S_OK) {
        project->LoadManager(manager.get());
        project->SetParamLoad(0);
      }
    }
  }

  // A document that was translated whole is finished; one that never was
  // read, or failed (and said so), is dropped without another final parse
  // and its message.
  bool translated = false;
  auto finish = [&](HRESULT hr) {
    if (translated) buffer.Finish();
    WriteOut(true);
    m_buffer = nullptr;
    if (m_target >= 0) ::close(m_target);
    m_target = -1;
    m_fileMode = false;
    m_table.Reset();  // the next export builds the table again
    return hr;
  };
  m_target = ::open(shell::LocalPath(m_targetName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_target < 0) {
    m_error = u"[" + m_targetName + u"] Target file create fail";
    return finish(S_FALSE);
  }
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    m_error = u"[" + source + u"] File not found";
    return finish(S_FALSE);
  }
  if (!TranslateStream(buffer, in, &m_error)) return finish(S_FALSE);
  translated = true;
  WriteOut(true);
  if (m_writeFailed) {
    m_error = u"[" + m_targetName + u"] Target file write fail";
    return finish(S_FALSE);
  }
  return finish(S_OK);
}

HRESULT CTrMapExport::TrmExportSource(BSTR bstrSource, BSTR bstrEncoding, VARIANT* cspExport, LONG* nLength) {
  if (cspExport) VariantInit(cspExport);
  if (nLength) *nLength = 0;
  // Each call answers its own page only, and builds the table it needs.
  if (!m_table.tree) TrmEnvInitialize();
  if (!m_table.tree) return S_FALSE;
  m_fileMode = false;
  m_bomWritten = false;
  m_output.clear();
  m_encoding = EncodingOf(bstrEncoding);

  TranslateEngine engine;
  engine.Start(m_table.tree, this, u"");
  engine.SetMode(3);
  // The text as UTF-16 little-endian, marked so.
  std::string bytes = "\xFF\xFE";
  AppendUtf16Le(bytes, core::BstrView(bstrSource));
  if (engine.Parse(bytes.data(), bytes.size(), false) != 0 || engine.Parse(nullptr, 0, true) != 0)
    m_error = engine.ErrorText();
  engine.Reset();

  if (cspExport) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_output.size()));
    if (!array) return E_OUTOFMEMORY;
    if (!m_output.empty()) {
      void* data = nullptr;
      SafeArrayAccessData(array, &data);
      std::memcpy(data, m_output.data(), m_output.size());
      SafeArrayUnaccessData(array);
    }
    cspExport->vt = VT_ARRAY | VT_UI1;
    cspExport->parray = array;
  }
  if (nLength) *nLength = static_cast<LONG>(m_output.size());
  return S_OK;
}

HRESULT CTrMapExport::GetErrorMsg(BSTR* pbstrErrorMsg) { return core::Answer(pbstrErrorMsg, m_error); }

void CTrMapExport::BeginPiece() {
  if (m_bomWritten) return;
  m_bomWritten = true;
  if (m_encoding == Encoding::Utf8) m_output += "\xEF\xBB\xBF";
  else if (m_encoding == Encoding::Utf16) m_output += "\xFF\xFE";
}

void CTrMapExport::WriteOut(bool force) {
  if (!m_fileMode || m_target < 0 || m_output.empty() || (!force && m_output.size() < kWriteBlock)) return;
  if (!m_writeFailed && !WriteAll(m_target, m_output)) m_writeFailed = true;
  m_output.clear();
}

int CTrMapExport::Output(const char16_t* text, const int*) {
  if (!text) return 0;
  if (CResourceChanger* changer = ResourceChanger()) text = changer->Apply(text);
  if (!text || !*text) return 0;
  const std::u16string_view piece(text);
  BeginPiece();
  switch (m_encoding) {
    case Encoding::Utf8: m_output += core::Utf16ToUtf8(piece); break;
    case Encoding::Utf16: AppendUtf16Le(m_output, piece); break;
    case Encoding::Ansi: m_output += core::ToNarrow(piece, CP_ACP); break;
  }
  WriteOut(false);
  return 0;
}

int CTrMapExport::OutputUtf8(std::string_view text) {
  if (ChangesResources()) {
    const std::u16string wide = core::Utf8ToUtf16(text);
    return Output(wide.c_str(), nullptr);
  }
  if (text.empty()) return 0;
  BeginPiece();
  switch (m_encoding) {
    case Encoding::Utf8: m_output += text; break;
    case Encoding::Utf16: AppendUtf16Le(m_output, core::Utf8ToUtf16(text)); break;
    case Encoding::Ansi: AppendAnsi(m_output, text); break;
  }
  WriteOut(false);
  return 0;
}

int CTrMapExport::Include(const std::u16string& url, std::string& bytes) {
  return m_buffer ? m_buffer->Include(url, bytes) : -1;
}

ITranslateProject* CTrMapExport::Project() { return m_buffer ? m_buffer->Project() : nullptr; }

CResourceChanger* CTrMapExport::ResourceChanger() {
  CResourceChanger* changer = m_buffer ? m_buffer->ResourceChanger() : nullptr;
  return changer && changer->Initialised() ? changer : nullptr;
}

}  // namespace folio::dochost
