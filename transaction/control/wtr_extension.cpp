// The extension property ExtProp and the command Do: the switches of the
// diagnosis copies (the answers of posts into a file of their own, the
// request bodies and answer chunks appended to a dump), and the switch
// that keeps the blanks of Action when a post splits it.
#include "common/argument_text.h"
#include "common/bind_status_callback.h"
#include "common/dump_file.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

bool Is(std::u16string_view text, std::u16string_view keyword) { return core::WcsIEqualAscii(text, keyword); }

// "T" turns a switch on, "F" off; anything else leaves it.
void Switch(bool& flag, std::u16string_view value) {
  if (Is(value, u"T")) flag = true;
  else if (Is(value, u"F")) flag = false;
}

constexpr char16_t kCaption[] = u"PaxelTR";

// Do "DbgSaveData": "send" or "receive", "true" or "false", and for "true"
// the file, joined by "^"; blanks and line breaks anywhere are dropped.
// The file is the page's to name, and what goes into it the server's: the
// dumps' rule (common/dump_file.h) says which pages turn a dump on.
void SetDump(bool& on, std::u16string& path, const common::CTextArray& fields, std::u16string_view pageUrl) {
  const int count = fields.GetCount();
  const std::u16string_view word = fields.GetAt(1) ? fields.GetAt(1) : u"";
  if (Is(word, u"true") && count == 3) {
    if (!common::PageMayWriteDumps(pageUrl, u"DbgSaveData", kCaption)) return;
    on = true;
    path = common::DiagnosisFilePath(fields.GetAt(2) ? fields.GetAt(2) : u"");
  } else if (Is(word, u"false")) {
    on = false;
    path.clear();
  }
}

void AppendIfOn(bool on, const std::u16string& path, std::string_view bytes) {
  if (on && !path.empty()) common::AppendToDump(path, bytes);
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
  if (Is(key, u"SaveData")) {
    // The answers go into files: the dumps' rule says which pages may.
    if (Is(value, u"T") && !common::PageMayWriteDumps(common::ContainerUrl(ClientSite()), u"SaveData", kCaption))
      return S_OK;
    Switch(m_dumps.saveData, value);
  } else if (Is(key, u"UseActionBlank")) Switch(m_dumps.useActionBlank, value);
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
  const std::u16string page = common::ContainerUrl(ClientSite());
  if (Is(which, u"send")) SetDump(m_dumps.sendDump, m_dumps.sendDumpPath, fields, page);
  else if (Is(which, u"receive")) SetDump(m_dumps.receiveDump, m_dumps.receiveDumpPath, fields, page);
  return S_OK;
}

void CPaxelWTR::PrepareSaveData() {
  m_dumps.saveDataPath.clear();
  m_dumps.saveDataPrepared = false;
  if (!m_dumps.saveData || m_action.empty()) return;
  const std::optional<std::u16string> file = common::NewDumpFile(common::ContainerUrl(ClientSite()), ElementId());
  if (!file) return;
  m_dumps.saveDataPath = *file;
  m_dumps.saveDataPrepared = true;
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
