// The members of ILocalDB and ILocalDBDataBuf, over the core.
#include "common/bind_status_callback.h"
#include "common/message_catalog.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "ldb.h"
#include "net/url_zone.h"
#include "shell/script_files.h"
#include "win/input.h"

namespace folio::localdb {

namespace {

using core::BstrView;

HRESULT Take(BSTR in, std::u16string& field) {
  field = BstrView(in);
  return S_OK;
}

}  // namespace

// A property given a text is saved with the page (the password never is).
HRESULT CLocalDBControl::TakeSaved(BSTR in, std::u16string& field, DISPID id) {
  Take(in, field);
  if (!field.empty()) Saved().Mark(id);
  return S_OK;
}

CLocalDBControl::CLocalDBControl() = default;

void CLocalDBControl::TakePageCodePage() {
  UINT codePage = 0;
  if (FAILED(GetAmbientCodePage(&codePage)) || !IsValidCodePage(common::NormalizePageCodePage(codePage)))
    codePage = CP_ACP;
  SetCodePage(common::NormalizePageCodePage(codePage));
}

// ---- Properties ---------------------------------------------------------------

HRESULT CLocalDBControl::get_DSN(BSTR* pVal) { return core::Answer(pVal, m_ado.connectionString); }
HRESULT CLocalDBControl::put_DSN(BSTR newVal) { return TakeSaved(newVal, m_ado.connectionString, DISPID_LOCALDB_DSN); }
HRESULT CLocalDBControl::get_Type(BSTR* pVal) { return core::Answer(pVal, type); }
HRESULT CLocalDBControl::put_Type(BSTR newVal) { return TakeSaved(newVal, type, DISPID_LOCALDB_TYPE); }
// The user and the password are given, never read back.
HRESULT CLocalDBControl::get_UserID(BSTR* pVal) { return core::Answer(pVal, u""); }
HRESULT CLocalDBControl::put_UserID(BSTR newVal) { return Take(newVal, m_ado.userId); }
HRESULT CLocalDBControl::get_Password(BSTR* pVal) { return core::Answer(pVal, u""); }
HRESULT CLocalDBControl::put_Password(BSTR newVal) { return Take(newVal, m_ado.password); }
HRESULT CLocalDBControl::get_SelectSQL(BSTR* pVal) { return core::Answer(pVal, selectSql); }
HRESULT CLocalDBControl::put_SelectSQL(BSTR newVal) { return TakeSaved(newVal, selectSql, DISPID_LOCALDB_SELECTSQL); }
HRESULT CLocalDBControl::get_InsertSQL(BSTR* pVal) { return core::Answer(pVal, insertSql); }
HRESULT CLocalDBControl::put_InsertSQL(BSTR newVal) { return TakeSaved(newVal, insertSql, DISPID_LOCALDB_INSERTSQL); }
HRESULT CLocalDBControl::get_UpdateSQL(BSTR* pVal) { return core::Answer(pVal, updateSql); }
HRESULT CLocalDBControl::put_UpdateSQL(BSTR newVal) { return TakeSaved(newVal, updateSql, DISPID_LOCALDB_UPDATESQL); }
HRESULT CLocalDBControl::get_DeleteSQL(BSTR* pVal) { return core::Answer(pVal, deleteSql); }
HRESULT CLocalDBControl::put_DeleteSQL(BSTR newVal) { return TakeSaved(newVal, deleteSql, DISPID_LOCALDB_DELETESQL); }
HRESULT CLocalDBControl::get_ErrorCode(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = errorCode;
  return S_OK;
}
HRESULT CLocalDBControl::put_ErrorCode(LONG newVal) {
  errorCode = newVal;
  if (newVal != 0) Saved().Mark(DISPID_LOCALDB_ERRORCODE);
  return S_OK;
}
HRESULT CLocalDBControl::get_ErrorMsg(BSTR* pVal) { return core::Answer(pVal, errorMsg); }
HRESULT CLocalDBControl::put_ErrorMsg(BSTR newVal) { return TakeSaved(newVal, errorMsg, DISPID_LOCALDB_ERRORMSG); }

// ---- Members ------------------------------------------------------------------------

HRESULT CLocalDBControl::Connect() {
  CLocalDB::Connect();
  return S_OK;
}
HRESULT CLocalDBControl::DisConnect() {
  CLocalDB::DisConnect();
  return S_OK;
}
HRESULT CLocalDBControl::BeginTransaction() {
  CLocalDB::BeginTransaction();
  return S_OK;
}
HRESULT CLocalDBControl::Commit() {
  CLocalDB::Commit();
  return S_OK;
}
HRESULT CLocalDBControl::Rollback() {
  CLocalDB::Rollback();
  return S_OK;
}
HRESULT CLocalDBControl::SQLRun(BSTR bstrName) {
  CLocalDB::SQLRun(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::SQLClose(BSTR bstrName) {
  CLocalDB::SQLClose(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::ExecSQL(BSTR bstrSQL) {
  CLocalDB::ExecSQL(BstrView(bstrSQL));
  return S_OK;
}
HRESULT CLocalDBControl::MoveFirst(BSTR bstrName) {
  CLocalDB::MoveFirst(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::MoveLast(BSTR bstrName) {
  CLocalDB::MoveLast(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::MoveNext(BSTR bstrName) {
  CLocalDB::MoveNext(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::MovePre(BSTR bstrName) {
  CLocalDB::MovePre(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::AddSQL(BSTR bstrName, BSTR bstrKind, BSTR bstrSQL) {
  CLocalDB::AddSQL(BstrView(bstrName), BstrView(bstrKind), BstrView(bstrSQL));
  return S_OK;
}
HRESULT CLocalDBControl::GetDBColumnName(BSTR bstrName, LONG nColumn, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string value;
  CLocalDB::GetDBColumnName(BstrView(bstrName), nColumn, &value);
  return core::Answer(pVal, value);
}
HRESULT CLocalDBControl::GetDBColumnType(BSTR bstrName, BSTR bstrColumn, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string value;
  CLocalDB::GetDBColumnType(BstrView(bstrName), BstrView(bstrColumn), &value);
  return core::Answer(pVal, value);
}
HRESULT CLocalDBControl::GetDBColumnValue(BSTR bstrName, BSTR bstrColumn, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  CLocalDB::GetDBColumnValue(BstrView(bstrName), BstrView(bstrColumn), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::GetDBColumnCount(BSTR bstrName, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  CLocalDB::GetDBColumnCount(BstrView(bstrName), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::GetDBRowCount(BSTR bstrName, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  CLocalDB::GetDBRowCount(BstrView(bstrName), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::GetColumnName(BSTR bstrTable, LONG nColumn, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string value;
  CLocalDB::GetColumnName(BstrView(bstrTable), nColumn, &value);
  return core::Answer(pVal, value);
}
HRESULT CLocalDBControl::GetColumnType(BSTR bstrTable, BSTR bstrColumn, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string value;
  CLocalDB::GetColumnType(BstrView(bstrTable), BstrView(bstrColumn), &value);
  return core::Answer(pVal, value);
}
HRESULT CLocalDBControl::UserDB(BSTR bstrName) {
  CLocalDB::UserDB(BstrView(bstrName));
  return S_OK;
}
HRESULT CLocalDBControl::GetRowStatus(BSTR bstrTable, LONG nRow, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string value;
  CLocalDB::GetRowStatus(BstrView(bstrTable), nRow, &value);
  return core::Answer(pVal, value);
}
HRESULT CLocalDBControl::AddColumn(BSTR bstrTable, BSTR bstrColumn, BSTR bstrType, int nSize, int nDecimals) {
  CLocalDB::AddColumn(BstrView(bstrTable), BstrView(bstrColumn), BstrView(bstrType), nSize, nDecimals);
  return S_OK;
}
HRESULT CLocalDBControl::GetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  CLocalDB::GetColumnValue(BstrView(bstrTable), BstrView(bstrColumn), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::SetColumnValue(BSTR bstrTable, BSTR bstrColumn, VARIANT* pValue) {
  CLocalDB::SetColumnValue(BstrView(bstrTable), BstrView(bstrColumn), pValue);
  return S_OK;
}
HRESULT CLocalDBControl::DelColumn(BSTR bstrTable, BSTR bstrColumn) {
  CLocalDB::DelColumn(BstrView(bstrTable), BstrView(bstrColumn));
  return S_OK;
}
HRESULT CLocalDBControl::ColumnCount(BSTR bstrTable, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  CLocalDB::ColumnCount(BstrView(bstrTable), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::RowCount(BSTR bstrTable, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  CLocalDB::RowCount(BstrView(bstrTable), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::LoadRow(BSTR bstrTable, LONG nRow) {
  CLocalDB::LoadRow(BstrView(bstrTable), nRow);
  return S_OK;
}
HRESULT CLocalDBControl::SaveRow(BSTR bstrTable, BSTR bstrStatus) {
  CLocalDB::SaveRow(BstrView(bstrTable), BstrView(bstrStatus));
  return S_OK;
}
HRESULT CLocalDBControl::AddVar(BSTR bstrName, BSTR bstrType, int nSize) {
  CLocalDB::AddVar(BstrView(bstrName), BstrView(bstrType), nSize);
  return S_OK;
}
HRESULT CLocalDBControl::GetVar(BSTR bstrName, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  CLocalDB::GetVar(BstrView(bstrName), pVal);
  return S_OK;
}
HRESULT CLocalDBControl::SetVar(BSTR bstrName, VARIANT* pValue) {
  CLocalDB::SetVar(BstrView(bstrName), pValue);
  return S_OK;
}
HRESULT CLocalDBControl::DelVar(BSTR bstrName) {
  CLocalDB::DelVar(BstrView(bstrName));
  return S_OK;
}

// ---- ILocalDBDataBuf ----------------------------------------------------------------

HRESULT CLocalDBControl::GetData(LPSTR* pValue, LONG* pSize, BSTR bstrArgument) {
  if (!pValue || !pSize) return E_POINTER;
  const com::ComPtr<CLocalDBControl> alive(this);  // the page's handlers run meanwhile
  CLocalDB::GetData(pValue, pSize, BstrView(bstrArgument));
  return S_OK;
}

HRESULT CLocalDBControl::TRData(LPSTR pInValue, LONG pInSize, LPSTR* pOutValue, LONG* pOutSize) {
  if (!pOutValue || !pOutSize) return E_POINTER;
  const com::ComPtr<CLocalDBControl> alive(this);
  CLocalDB::TRData(pInValue, pInSize, pOutValue, pOutSize);
  return S_OK;
}

// ---- The core's hooks ---------------------------------------------------------------

void CLocalDBControl::FireEvent(DISPID id, std::u16string_view statement) {
  if (id == DISPID_LOCALDB_ONCONNECT || id == DISPID_LOCALDB_ONDISCONNECT || id == DISPID_LOCALDB_ONUSERMAIN)
    com::ControlCore::FireEvent(id);
  else
    com::ControlCore::FireEvent(id, {core::Variant(statement)});
}

// SQL runs for pages of this machine, the intranet and trusted sites; a
// page of any other zone (or one whose address cannot be told) is refused.
// An object on no page serves its program.
bool CLocalDBControl::PageMayUseDatabase() {
  if (!ClientSite()) return true;
  const std::u16string page = common::ContainerUrl(ClientSite());
  return !page.empty() && net::UrlZone(page) <= URLZONE_TRUSTED;
}

// Files follow the files rule of every component: a page of this machine
// or a trusted site names them, any other page has the user choose.
bool CLocalDBControl::PageMayNameFiles() {
  return !ClientSite() || shell::PageMayNameFiles(common::ContainerUrl(ClientSite()));
}

std::optional<std::u16string> CLocalDBControl::ChooseDatabaseFile(std::u16string_view path) {
  const std::u16string page = common::ContainerUrl(ClientSite());
  shell::ScriptFileRequest request{page, path, shell::ScriptFileAccess::kReadWrite};
  request.owner = GetActiveWindow();
  request.filter = u"database files(*.db)\0*.db\0all files(*.*)\0*.*\0";
  const std::optional<std::string> file = shell::ScriptFilePath(request);
  if (!file) return std::nullopt;
  return core::Utf8ToUtf16(*file);
}

}  // namespace folio::localdb
