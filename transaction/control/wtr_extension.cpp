// The extension property ExtProp and the command Do: the switches of the
// diagnosis copies (the answers of posts into a file of their own, the
// request bodies and answer chunks appended to a dump), and the switch
// that keeps the blanks of Action when a post splits it.
#include "common/argument_text.h"
#include "common/bind_status_callback.h"
#include "common/dump_file.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "shell/script_files.h"
#include "win/msgbox.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

bool Is(std::u16string_view text, std::u16string_view keyword) { return core::WcsIEqualAscii(text, keyword); }

// "T" turns a switch on, "F" off; anything else leaves it.
void Switch(bool& flag, std::u16string_view value) {
  if (Is(value, u"T")) flag = true;
  else if (Is(value, u"F")) flag = false;
}

// Do "DbgSaveData": "send" or "receive", "true" or "false", and for "true"
// the file, joined by "^"; blanks and line breaks anywhere are dropped.
// The file is the page's to name, and what goes into it the server's: only
// a page that may name files (of this machine or of a trusted site) turns
// a dump on; any other is told so, and nothing is written.
void SetDump(bool& on, std::u16string& path, const common::CTextArray& fields, bool pageMayNameFiles) {
  const int count = fields.GetCount();
  const std::u16string_view word = fields.GetAt(1) ? fields.GetAt(1) : u"";
  if (Is(word, u"true") && count == 3) {
    if (!pageMayNameFiles) {
      MessageBoxW(nullptr,
                  u"DbgSaveData: a page of this zone may not write files on this computer (a page of this computer "
                  u"or of a trusted site may). Nothing is written.",
                  u"PaxelTR", MB_OK);
      return;
    }
    on = true;
    path = common::DiagnosisFilePath(fields.GetAt(2) ? fields.GetAt(2) : u"");
  } else if (Is(word, u"false")) {
    on = false;
    path.clear();
  }
}

void AppendIfOn(bool on, const std::u16string& path, std::string_view bytes) {
  if (on && !path.empty()) common::AppendToFile(path, bytes);
}

}  // namespace

HRESULT CPaxelWTR::get_ExtProp(BSTR name, VARIANT, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const std::u16string_view key = core::BstrView(name);
  std::optional<bool> flag;
  if (Is(key, u"SaveData")) flag = m_dumps.saveData;
  else if (Is(key, u"UseActionBlank")) flag = m_dumps.useActionBlank;
  // An unknown name leaves the result as it was.
  if (flag) *pVal = core::Bstr(*flag ? u"T" : u"F").Detach();
  return S_OK;
}

HRESULT CPaxelWTR::put_ExtProp(BSTR name, VARIANT, BSTR newVal) {
  const std::u16string_view key = core::BstrView(name);
  const std::u16string_view value = core::BstrView(newVal);
  if (Is(key, u"SaveData")) Switch(m_dumps.saveData, value);
  else if (Is(key, u"UseActionBlank")) Switch(m_dumps.useActionBlank, value);
  return S_OK;
}

HRESULT CPaxelWTR::Do(BSTR name, VARIANT param) {
  if (common::TxtCmpIW(name, u"DbgSaveData") != 0) return S_OK;
  std::u16string parameter = common::ArgumentText(param);
  std::erase_if(parameter, [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
  common::CTextArray fields;
  common::TxtSplitW(parameter.c_str(), fields, u"^", 0, true, true, true, true);
  if (fields.GetCount() < 2) return S_OK;
  const std::u16string_view which = fields.GetAt(0) ? fields.GetAt(0) : u"";
  const bool pageMayNameFiles = shell::PageMayNameFiles(common::ContainerUrl(ClientSite()));
  if (Is(which, u"send")) SetDump(m_dumps.sendDump, m_dumps.sendDumpPath, fields, pageMayNameFiles);
  else if (Is(which, u"receive")) SetDump(m_dumps.receiveDump, m_dumps.receiveDumpPath, fields, pageMayNameFiles);
  return S_OK;
}

void CPaxelWTR::PrepareSaveData() {
  m_dumps.saveDataPath.clear();
  m_dumps.saveDataPrepared = false;
  if (m_action.empty()) return;
  LPWSTR pageUrl = nullptr;
  common::GetContainerUrl(ClientSite(), &pageUrl);
  m_dumps.saveDataPath = common::DumpFileNameNow(pageUrl ? pageUrl : u"", ElementId());
  CoTaskMemFree(pageUrl);
  m_dumps.saveDataPrepared = common::CanAppendTo(m_dumps.saveDataPath);
}

void CPaxelWTR::AppendSaveData(std::string_view bytes) {
  AppendIfOn(m_dumps.saveData && m_dumps.saveDataPrepared, m_dumps.saveDataPath, bytes);
}

void CPaxelWTR::AppendSendDump(std::string_view bytes) {
  AppendIfOn(m_dumps.sendDump, m_dumps.sendDumpPath, bytes);
}

void CPaxelWTR::AppendReceiveDump(std::string_view bytes) {
  AppendIfOn(m_dumps.receiveDump, m_dumps.receiveDumpPath, bytes);
}

}  // namespace folio::transaction
