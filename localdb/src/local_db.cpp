#include "localdb/local_db.h"

#include <new>

#include "ado/connection_files.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"
#include "net/url.h"
#include "text_helpers.h"

namespace folio::localdb {

CLocalDB::CLocalDB() = default;

CLocalDB::~CLocalDB() = default;

void CLocalDB::SetError(LONG code, std::u16string message) {
  errorCode = code;
  errorMsg = LocalMessageForPage(message, m_tables.CodePage());
}

void CLocalDB::Reset() {
  m_tables.Clear();
  m_control.Clear();
  m_controlText.clear();
  m_parameterText.reset();
  ClearVariables();
}

void CLocalDB::FireEvent(DISPID, std::u16string_view) {}

void CLocalDB::Refuse() { SetError(kRefusedZone, message::kRefusedZone.Text()); }

void CLocalDB::UpdateUserMode() { m_userMode = core::WcsIEqualAscii(core::Trim(type), u"User"); }

// --- Connection and transaction ------------------------------------------

void CLocalDB::Connect() {
  if (!PageMayUseDatabase()) return Refuse();
  OpenConnection();
}

bool CLocalDB::OpenConnection() {
  std::optional<std::u16string> text = m_ado.connectionString;
  if (!PageMayNameFiles()) {
    // The database file is the user's choice; libraries and data-source
    // files are never the page's to name.
    text = ado::VetNamedFiles(m_ado.connectionString,
                              [this](ado::NamedFile kind, std::u16string_view value) -> std::optional<std::u16string> {
                                if (kind != ado::NamedFile::kDatabase) return std::nullopt;
                                return ChooseDatabaseFile(value);
                              });
  }
  if (!text) {
    SetError(kRefusedFile, message::kRefusedConnectionFile.Text());
    return false;
  }
  if (!m_ado.Connect(*text)) {
    ConnectionFailed();
    return false;
  }
  return true;
}

void CLocalDB::DisConnect() {
  if (!m_ado.Disconnect()) ConnectionFailed();
}

void CLocalDB::BeginTransaction() {
  if (!m_ado.BeginTrans()) ConnectionFailed();
}

void CLocalDB::Commit() {
  if (!m_ado.CommitTrans()) ConnectionFailed();
}

void CLocalDB::Rollback() {
  if (!m_ado.RollbackTrans()) ConnectionFailed();
}

// --- Variables -------------------------------------------------------------

int CLocalDB::FindVariable(std::u16string_view name) const {
  for (int i = 0; i < m_variables.GetSize(); ++i)
    if (core::WcsIEqualAscii(m_variables[i]->Name(), name)) return i;
  return -1;
}

void CLocalDB::RemoveVariable(std::u16string_view name) {
  const int index = FindVariable(name);
  if (index >= 0) m_variables.RemoveAt(index);
}

void CLocalDB::ClearVariables() { m_variables.RemoveAll(); }

void CLocalDB::AddVar(std::u16string_view name, std::u16string_view typeKeyword, int size) {
  if (FindVariable(name) >= 0) return SetError(30201, message::kVariableExists.Text());
  std::unique_ptr<XDataColumn> variable(new (std::nothrow) XDataColumn(name, TypeCodeFromKeyword(typeKeyword), size, 0));
  if (!variable || m_variables.Add(std::move(variable)) < 0) SetError(30011, message::kNoVariableMemory.Text());
}

void CLocalDB::GetVar(std::u16string_view name, VARIANT* value) {
  const int index = FindVariable(name);
  if (index < 0) return SetError(30202, message::kNoVariable.Text());
  core::Variant(std::u16string_view(m_variables[index]->GetText())).Detach(value);
}

void CLocalDB::SetVar(std::u16string_view name, const VARIANT* value) {
  const int index = FindVariable(name);
  if (index < 0) return SetError(30202, message::kNoVariable.Text());
  XDataColumn& variable = *m_variables[index];
  if (!value) return;
  switch (value->vt) {
    case VT_I2: variable.SetInteger(value->iVal); break;
    case VT_I4: variable.SetInteger(value->lVal); break;
    case VT_R4: variable.SetDouble(value->fltVal); break;
    case VT_R8: variable.SetDouble(value->dblVal); break;
    case VT_BSTR: variable.SetText(core::BstrView(value->bstrVal)); break;
    default: break;  // other types, and values passed by reference, are not taken
  }
}

void CLocalDB::DelVar(std::u16string_view name) { RemoveVariable(name); }

void CLocalDB::AddParsedVariable(std::u16string_view name, std::u16string_view value) {
  std::unique_ptr<XDataColumn> variable(
      new (std::nothrow) XDataColumn(name, kTypeString, static_cast<int>(value.size()), 0));
  if (!variable) return SetError(30011, message::kNoVariableMemory.Text());
  variable->SetText(value);
  if (m_variables.Add(std::move(variable)) < 0) return SetError(30011, message::kNoVariableMemory.Text());
}

void CLocalDB::ParseVariables(std::u16string_view text, std::u16string_view itemSeparators) {
  for (const std::u16string& item : SplitItems(text, itemSeparators)) {
    const size_t equals = item.find(u'=');
    if (equals == std::u16string::npos) continue;
    AddParsedVariable(core::Trim(std::u16string_view(item).substr(0, equals)), std::u16string_view(item).substr(equals + 1));
  }
}

void CLocalDB::ParseQueryVariables(std::u16string_view query) {
  const UINT codePage = m_tables.CodePage();
  while (!query.empty()) {
    const size_t amp = query.find(u'&');
    const std::u16string_view item = query.substr(0, amp);
    if (const size_t equals = item.find(u'='); equals != std::u16string_view::npos) {
      const std::u16string name = net::FormUrlDecode(item.substr(0, equals), codePage);
      AddParsedVariable(core::Trim(name), net::FormUrlDecode(item.substr(equals + 1), codePage));
    }
    if (amp == std::u16string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace folio::localdb
