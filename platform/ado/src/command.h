// ADODB.Command with its Parameters, and ADODB.Parameter: a text command
// run on a connection, its "?" markers bound in append order to input
// parameters of four types. Parameter values always travel as bound
// values, never inside the SQL text.
#pragma once

#include <string>
#include <vector>

#include "ado/adodb.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "core/variant.h"
#include "tables.h"

namespace folio::ado {

// The parameter types a command binds: adInteger, adDouble, adDBDate,
// adVarChar.
bool IsBindableType(LONG type);

class Parameter final
    : public com::Object<com::DispatchImpl<_Parameter, ParameterTable>, com::SupportErrorInfoImpl<_Parameter>> {
 public:
  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_Value(VARIANT* value) override;
  HRESULT put_Value(VARIANT value) override;
  HRESULT get_Type(LONG* type) override;
  HRESULT put_Type(LONG type) override;
  HRESULT get_Direction(LONG* direction) override;
  HRESULT put_Direction(LONG direction) override;
  HRESULT get_Size(LONG* size) override;
  HRESULT put_Size(LONG size) override;

 private:
  std::u16string m_name;
  core::Variant m_value;
  LONG m_type = adEmpty;
  LONG m_direction = adParamInput;
  LONG m_size = 0;
};

class ParameterList final
    : public com::Object<com::DispatchImpl<Parameters, ParametersTable>, com::SupportErrorInfoImpl<Parameters>> {
 public:
  HRESULT get_Count(LONG* count) override;
  HRESULT get_Item(VARIANT index, _Parameter** item) override;
  HRESULT Append(IDispatch* object) override;

  const std::vector<com::ComPtr<_Parameter>>& items() const { return m_items; }

 private:
  std::vector<com::ComPtr<_Parameter>> m_items;
};

class Command final
    : public com::Object<com::DispatchImpl<_Command, CommandTable>, com::SupportErrorInfoImpl<_Command>> {
 public:
  Command();

  HRESULT get_ActiveConnection(_Connection** connection) override;
  HRESULT putref_ActiveConnection(_Connection* connection) override;
  HRESULT get_CommandText(BSTR* text) override;
  HRESULT put_CommandText(BSTR text) override;
  HRESULT get_CommandType(LONG* type) override;
  HRESULT put_CommandType(LONG type) override;
  HRESULT get_Parameters(Parameters** parameters) override;
  HRESULT CreateParameter(BSTR name, LONG type, LONG direction, LONG size, VARIANT value,
                          _Parameter** parameter) override;
  HRESULT Execute(VARIANT* recordsAffected, VARIANT* parameters, LONG options, _Recordset** recordset) override;

 private:
  com::ComPtr<_Connection> m_connection;
  com::ComPtr<ParameterList> m_parameters;
  std::u16string m_text;
  LONG m_type = adCmdUnknown;
};

}  // namespace folio::ado
