// What QvLocalDB says about itself: the ILocalDB member table, the events,
// the property map, the class information and the registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "ldb.h"

namespace folio::localdb {

using com::Method;
using com::Param;
using com::Prop;
using I = ILocalDB;

const com::DispatchTable& LocalDBTable() {
  static const com::DispatchTable table(
      I::iid, u"ILocalDB",
      {
          Prop(u"DSN", DISPID_LOCALDB_DSN, &I::get_DSN, &I::put_DSN).Saved(),
          Prop(u"Type", DISPID_LOCALDB_TYPE, &I::get_Type, &I::put_Type).Saved(),
          Prop(u"UserID", DISPID_LOCALDB_USERID, &I::get_UserID, &I::put_UserID).Saved(),
          // Read from the page, never written back into it.
          Prop(u"Password", DISPID_LOCALDB_PASSWORD, &I::get_Password, &I::put_Password).Saved().NotWritten(),
          Prop(u"SelectSQL", DISPID_LOCALDB_SELECTSQL, &I::get_SelectSQL, &I::put_SelectSQL).Saved(),
          Prop(u"InsertSQL", DISPID_LOCALDB_INSERTSQL, &I::get_InsertSQL, &I::put_InsertSQL).Saved(),
          Prop(u"UpdateSQL", DISPID_LOCALDB_UPDATESQL, &I::get_UpdateSQL, &I::put_UpdateSQL).Saved(),
          Prop(u"DeleteSQL", DISPID_LOCALDB_DELETESQL, &I::get_DeleteSQL, &I::put_DeleteSQL).Saved(),
          Prop(u"ErrorCode", DISPID_LOCALDB_ERRORCODE, &I::get_ErrorCode, &I::put_ErrorCode).Saved(),
          Prop(u"ErrorMsg", DISPID_LOCALDB_ERRORMSG, &I::get_ErrorMsg, &I::put_ErrorMsg).Saved(),
          Method(u"Connect", DISPID_LOCALDB_CONNECT, &I::Connect),
          Method(u"DisConnect", DISPID_LOCALDB_DISCONNECT, &I::DisConnect),
          Method(u"BeginTransaction", DISPID_LOCALDB_BEGINTRANSACTION, &I::BeginTransaction),
          Method(u"Commit", DISPID_LOCALDB_COMMIT, &I::Commit),
          Method(u"Rollback", DISPID_LOCALDB_ROLLBACK, &I::Rollback),
          Method(u"SQLRun", DISPID_LOCALDB_SQLRUN, &I::SQLRun, {u"bstrName"}),
          Method(u"SQLClose", DISPID_LOCALDB_SQLCLOSE, &I::SQLClose, {u"bstrName"}),
          Method(u"ExecSQL", DISPID_LOCALDB_EXECSQL, &I::ExecSQL, {u"bstrSQL"}),
          Method(u"MoveFirst", DISPID_LOCALDB_MOVEFIRST, &I::MoveFirst, {u"bstrName"}),
          Method(u"MoveLast", DISPID_LOCALDB_MOVELAST, &I::MoveLast, {u"bstrName"}),
          Method(u"MoveNext", DISPID_LOCALDB_MOVENEXT, &I::MoveNext, {u"bstrName"}),
          Method(u"MovePre", DISPID_LOCALDB_MOVEPRE, &I::MovePre, {u"bstrName"}),
          Method(u"AddSQL", DISPID_LOCALDB_ADDSQL, &I::AddSQL, {u"bstrName", u"bstrKind", u"bstrSQL"}),
          Method(u"GetDBColumnName", DISPID_LOCALDB_GETDBCOLUMNNAME, &I::GetDBColumnName, {u"bstrName", u"nColumn"}),
          Method(u"GetDBColumnType", DISPID_LOCALDB_GETDBCOLUMNTYPE, &I::GetDBColumnType, {u"bstrName", u"bstrColumn"}),
          Method(u"GetDBColumnValue", DISPID_LOCALDB_GETDBCOLUMNVALUE, &I::GetDBColumnValue,
                 {u"bstrName", u"bstrColumn"}),
          Method(u"GetDBColumnCount", DISPID_LOCALDB_GETDBCOLUMNCOUNT, &I::GetDBColumnCount, {u"bstrName"}),
          Method(u"GetDBRowCount", DISPID_LOCALDB_GETDBROWCOUNT, &I::GetDBRowCount, {u"bstrName"}),
          Method(u"GetColumnName", DISPID_LOCALDB_GETCOLUMNNAME, &I::GetColumnName, {u"bstrTable", u"nColumn"}),
          Method(u"GetColumnType", DISPID_LOCALDB_GETCOLUMNTYPE, &I::GetColumnType, {u"bstrTable", u"bstrColumn"}),
          Method(u"UserDB", DISPID_LOCALDB_USERDB, &I::UserDB, {u"bstrName"}),
          Method(u"GetRowStatus", DISPID_LOCALDB_GETROWSTATUS, &I::GetRowStatus, {u"bstrTable", u"nRow"}),
          Method(u"AddColumn", DISPID_LOCALDB_ADDCOLUMN, &I::AddColumn,
                 {u"bstrTable", u"bstrColumn", u"bstrType", u"nSize", u"nDecimals"}),
          Method(u"GetColumnValue", DISPID_LOCALDB_GETCOLUMNVALUE, &I::GetColumnValue, {u"bstrTable", u"bstrColumn"}),
          Method(u"SetColumnValue", DISPID_LOCALDB_SETCOLUMNVALUE, &I::SetColumnValue,
                 {u"bstrTable", u"bstrColumn", u"pValue"}),
          Method(u"DelColumn", DISPID_LOCALDB_DELCOLUMN, &I::DelColumn, {u"bstrTable", u"bstrColumn"}),
          Method(u"ColumnCount", DISPID_LOCALDB_COLUMNCOUNT, &I::ColumnCount, {u"bstrTable"}),
          Method(u"RowCount", DISPID_LOCALDB_ROWCOUNT, &I::RowCount, {u"bstrTable"}),
          Method(u"LoadRow", DISPID_LOCALDB_LOADROW, &I::LoadRow, {u"bstrTable", u"nRow"}),
          Method(u"SaveRow", DISPID_LOCALDB_SAVEROW, &I::SaveRow, {u"bstrTable", u"bstrStatus"}),
          Method(u"AddVar", DISPID_LOCALDB_ADDVAR, &I::AddVar, {u"bstrName", u"bstrType", u"nSize"}),
          Method(u"GetVar", DISPID_LOCALDB_GETVAR, &I::GetVar, {u"bstrName"}),
          Method(u"SetVar", DISPID_LOCALDB_SETVAR, &I::SetVar, {u"bstrName", u"pValue"}),
          Method(u"DelVar", DISPID_LOCALDB_DELVAR, &I::DelVar, {u"bstrName"}),
      });
  return table;
}

const com::DispatchTable& LocalDBEventsTable() {
  const auto named = [](const char16_t* event, DISPID id) {
    return com::Event(event, id, {Param(u"bstrName", VT_BSTR)});
  };
  static const com::DispatchTable table(DIID__ILocalDBEvents, u"_ILocalDBEvents",
                                        {
                                            com::Event(u"OnConnect", DISPID_LOCALDB_ONCONNECT),
                                            com::Event(u"OnDisConnect", DISPID_LOCALDB_ONDISCONNECT),
                                            named(u"OnBegin", DISPID_LOCALDB_ONBEGIN),
                                            named(u"OnEnd", DISPID_LOCALDB_ONEND),
                                            named(u"OnBeforeFetch", DISPID_LOCALDB_ONBEFOREFETCH),
                                            named(u"OnAfterFetch", DISPID_LOCALDB_ONAFTERFETCH),
                                            named(u"OnBeforeExec", DISPID_LOCALDB_ONBEFOREEXEC),
                                            named(u"OnBeforeInsert", DISPID_LOCALDB_ONBEFOREINSERT),
                                            named(u"OnBeforeUpdate", DISPID_LOCALDB_ONBEFOREUPDATE),
                                            named(u"OnBeforeDelete", DISPID_LOCALDB_ONBEFOREDELETE),
                                            named(u"OnAfterExec", DISPID_LOCALDB_ONAFTEREXEC),
                                            named(u"OnAfterInsert", DISPID_LOCALDB_ONAFTERINSERT),
                                            named(u"OnAfterUpdate", DISPID_LOCALDB_ONAFTERUPDATE),
                                            named(u"OnAfterDelete", DISPID_LOCALDB_ONAFTERDELETE),
                                            com::Event(u"OnUserMain", DISPID_LOCALDB_ONUSERMAIN),
                                        },
                                        com::DispatchTable::Kind::Dispinterface);
  return table;
}

const com::ControlClass& LocalDBClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_LocalDB,
                  u"LocalDB",
                  {{&LocalDBTable, IMPLTYPEFLAG_FDEFAULT},
                   {&LocalDBEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read.
      .properties = com::SavedProperties(LocalDBTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusInvisibleControl,
      .defaultExtent = {28, 28},
  };
  return cls;
}

com::ClassRegistration LocalDBRegistration() {
  return common::FrameControlRegistration({.clsid = CLSID_LocalDB,
                                           .coclass = u"LocalDB",
                                           .progId = u"VaruvUdidoRA.LocalDB.1",
                                           .libid = LIBID_VARUVUDIDORALib,
                                           .miscStatus = com::kMiscStatusInvisibleControl});
}

}  // namespace folio::localdb
