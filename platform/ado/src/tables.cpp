#include "tables.h"

#include "ado/adodb.h"

namespace folio::ado {

using namespace folio::com;

const DispatchTable& ErrorTable() {
  using C = Error;
  static const DispatchTable table(Error::iid, u"Error",
                                   {
                                       PropGet(u"Number", 1, &C::get_Number),
                                       PropGet(u"Source", 2, &C::get_Source),
                                       PropGet(u"Description", 0, &C::get_Description),
                                       PropGet(u"SQLState", 3, &C::get_SQLState),
                                       PropGet(u"NativeError", 4, &C::get_NativeError),
                                   });
  return table;
}

const DispatchTable& ErrorsTable() {
  using C = Errors;
  static const DispatchTable table(Errors::iid, u"Errors",
                                   {
                                       PropGet(u"Count", 1, &C::get_Count),
                                       PropGet(u"Item", 0, &C::get_Item, {u"Index"}),
                                       Method(u"Clear", 2, &C::Clear),
                                   });
  return table;
}

const DispatchTable& ConnectionTable() {
  using C = _Connection;
  static const DispatchTable table(
      _Connection::iid, u"_Connection",
      {
          Prop(u"ConnectionTimeout", 1, &C::get_ConnectionTimeout, &C::put_ConnectionTimeout),
          PropGet(u"State", 2, &C::get_State),
          Prop(u"CursorLocation", 3, &C::get_CursorLocation, &C::put_CursorLocation),
          Method(u"Open", 4, &C::Open,
                 {Default(u"ConnectionString", core::Variant(u"")), Default(u"UserID", core::Variant(u"")),
                  Default(u"Password", core::Variant(u"")), Default(u"Options", core::Variant(adConnectUnspecified))}),
          Method(u"Close", 5, &C::Close),
          Method(u"BeginTrans", 6, &C::BeginTrans),
          Method(u"CommitTrans", 7, &C::CommitTrans),
          Method(u"RollbackTrans", 8, &C::RollbackTrans),
          PropGet(u"Errors", 9, &C::get_Errors),
      });
  return table;
}

const DispatchTable& ParameterTable() {
  using C = _Parameter;
  static const DispatchTable table(_Parameter::iid, u"_Parameter",
                                   {
                                       Prop(u"Name", 1, &C::get_Name, &C::put_Name),
                                       Prop(u"Value", 0, &C::get_Value, &C::put_Value),
                                       Prop(u"Type", 2, &C::get_Type, &C::put_Type),
                                       Prop(u"Direction", 3, &C::get_Direction, &C::put_Direction),
                                       Prop(u"Size", 4, &C::get_Size, &C::put_Size),
                                   });
  return table;
}

const DispatchTable& ParametersTable() {
  using C = Parameters;
  static const DispatchTable table(Parameters::iid, u"Parameters",
                                   {
                                       PropGet(u"Count", 1, &C::get_Count),
                                       PropGet(u"Item", 0, &C::get_Item, {u"Index"}),
                                       Method(u"Append", 2, &C::Append, {u"Object"}),
                                   });
  return table;
}

const DispatchTable& CommandTable() {
  using C = _Command;
  static const DispatchTable table(
      _Command::iid, u"_Command",
      {
          Prop(u"ActiveConnection", 1, &C::get_ActiveConnection, &C::putref_ActiveConnection),
          Prop(u"CommandText", 2, &C::get_CommandText, &C::put_CommandText),
          Prop(u"CommandType", 3, &C::get_CommandType, &C::put_CommandType),
          PropGet(u"Parameters", 4, &C::get_Parameters),
          Method(u"CreateParameter", 5, &C::CreateParameter,
                 {Default(u"Name", core::Variant(u"")), Default(u"Type", core::Variant(adEmpty)),
                  Default(u"Direction", core::Variant(adParamInput)), Default(u"Size", core::Variant(0)),
                  Optional(u"Value")}),
          Method(u"Execute", 6, &C::Execute,
                 {Optional(u"RecordsAffected"), Optional(u"Parameters"), Default(u"Options", core::Variant(-1))}),
      });
  return table;
}

const DispatchTable& FieldTable() {
  using C = Field;
  static const DispatchTable table(Field::iid, u"Field",
                                   {
                                       PropGet(u"Name", 1, &C::get_Name),
                                       PropGet(u"Type", 2, &C::get_Type),
                                       PropGet(u"DefinedSize", 3, &C::get_DefinedSize),
                                       PropGet(u"Value", 0, &C::get_Value),
                                   });
  return table;
}

const DispatchTable& FieldsTable() {
  using C = Fields;
  static const DispatchTable table(Fields::iid, u"Fields",
                                   {
                                       PropGet(u"Count", 1, &C::get_Count),
                                       PropGet(u"Item", 0, &C::get_Item, {u"Index"}),
                                   });
  return table;
}

const DispatchTable& RecordsetTable() {
  using C = _Recordset;
  static const DispatchTable table(_Recordset::iid, u"_Recordset",
                                   {
                                       PropGet(u"State", 1, &C::get_State),
                                       Method(u"Close", 2, &C::Close),
                                       PropGet(u"BOF", 3, &C::get_BOF).Type(VT_BOOL),
                                       PropGet(u"EOF", 4, &C::get_EOF).Type(VT_BOOL),
                                       Method(u"MoveFirst", 5, &C::MoveFirst),
                                       Method(u"MoveLast", 6, &C::MoveLast),
                                       Method(u"MoveNext", 7, &C::MoveNext),
                                       Method(u"MovePrevious", 8, &C::MovePrevious),
                                       PropGet(u"Fields", 0, &C::get_Fields),
                                   });
  return table;
}

}  // namespace folio::ado
