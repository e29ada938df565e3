#include "command.h"

#include <algorithm>

#include "connection.h"
#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "errors.h"
#include "out_values.h"
#include "recordset.h"

namespace folio::ado {

namespace {

FailureSink CommandFailures() { return FailureSink(CLSID_Command, _Command::iid); }
FailureSink ParameterFailures() { return FailureSink(CLSID_Parameter, _Parameter::iid); }

std::u16string UnsupportedTypeText(LONG type) {
  return u"Parameters of type " + core::FormatInt(type) +
         u" are not supported: adInteger (3), adDouble (5), adDBDate (133) and adVarChar (200) are.";
}
constexpr char16_t kInputOnlyText[] = u"Only input parameters (adParamInput) are supported.";

bool IsMissing(const VARIANT* v) {
  return !v || v->vt == VT_EMPTY || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

// Reads parameter `number` (1-based) into `bound` and says how its marker
// is bound; false with a description when its type or value cannot be.
bool ReadValue(SQLUSMALLINT number, _Parameter* parameter, BoundValue& bound, Binding* binding, std::u16string* problem,
               HRESULT* hr) {
  LONG type = adEmpty, direction = adParamInput, size = 0;
  core::Variant value;
  parameter->get_Type(&type);
  parameter->get_Direction(&direction);
  parameter->get_Size(&size);
  parameter->get_Value(&value);
  *hr = ADO_E_DATA_CONVERSION;
  if (!IsBindableType(type)) {
    *problem = UnsupportedTypeText(type);
    *hr = ADO_E_FEATURE_NOT_AVAILABLE;
    return false;
  }
  if (direction != adParamInput) {
    *problem = kInputOnlyText;
    *hr = ADO_E_FEATURE_NOT_AVAILABLE;
    return false;
  }
  const bool isNull = value.vt == VT_NULL || value.vt == VT_EMPTY;
  bound.indicator = isNull ? SQL_NULL_DATA : 0;
  *binding = Binding{};
  core::Variant converted;
  auto convert = [&](VARTYPE vt) {
    if (isNull) return true;
    if (value.vt == vt) {
      converted = std::move(value);
      return true;
    }
    if (SUCCEEDED(VariantChangeType(&converted, &value, 0, vt))) return true;
    *problem = u"Parameter " + core::FormatInt(number) + u": " + kWrongTypeText;
    return false;
  };
  switch (type) {
    case adInteger:
      if (!convert(VT_I4)) return false;
      bound.integer = isNull ? 0 : converted.lVal;
      *binding = {SQL_C_SLONG, SQL_INTEGER, 10, &bound.integer, 0};
      break;
    case adDouble:
      if (!convert(VT_R8)) return false;
      bound.real = isNull ? 0 : converted.dblVal;
      *binding = {SQL_C_DOUBLE, SQL_DOUBLE, 15, &bound.real, 0};
      break;
    case adDBDate: {
      if (!convert(VT_DATE)) return false;
      SYSTEMTIME st{};
      if (!isNull && !VariantTimeToSystemTime(converted.date, &st)) {
        *problem = u"Parameter " + core::FormatInt(number) + u": " + kWrongTypeText;
        return false;
      }
      bound.date = {static_cast<SQLSMALLINT>(st.wYear), st.wMonth, st.wDay};
      *binding = {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, &bound.date, 0};
      break;
    }
    default: {  // adVarChar
      if (!convert(VT_BSTR)) return false;
      if (isNull)
        bound.text.clear();
      else
        bound.text = core::BstrView(converted.bstrVal);
      bound.text.push_back(u'\0');
      const size_t length = bound.text.size() - 1;
      bound.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(length * sizeof(char16_t));
      // The buffer's whole room as its length: the same for every value
      // that fits it, so that the marker is not bound again for each.
      *binding = {SQL_C_WCHAR, SQL_WVARCHAR,
                  std::max<SQLULEN>({1, length, static_cast<SQLULEN>(std::max<LONG>(size, 0))}), OdbcText(bound.text),
                  static_cast<SQLLEN>((bound.text.capacity() + 1) * sizeof(char16_t))};
      break;
    }
  }
  return true;
}

}  // namespace

bool IsBindableType(LONG type) {
  return type == adInteger || type == adDouble || type == adDBDate || type == adVarChar;
}

// --- Parameter -------------------------------------------------------------

HRESULT Parameter::get_Name(BSTR* name) { return core::Answer(name, m_name); }
HRESULT Parameter::put_Name(BSTR name) {
  m_name = core::BstrView(name);
  return S_OK;
}
HRESULT Parameter::get_Value(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  return VariantCopy(value, &m_value);
}
HRESULT Parameter::put_Value(VARIANT value) { return VariantCopyInd(&m_value, &value); }
HRESULT Parameter::get_Type(LONG* type) {
  if (!type) return E_POINTER;
  *type = m_type;
  return S_OK;
}
HRESULT Parameter::put_Type(LONG type) {
  if (!IsBindableType(type)) return ParameterFailures().Fail(ADO_E_FEATURE_NOT_AVAILABLE, UnsupportedTypeText(type));
  m_type = type;
  return S_OK;
}
HRESULT Parameter::get_Direction(LONG* direction) {
  if (!direction) return E_POINTER;
  *direction = m_direction;
  return S_OK;
}
HRESULT Parameter::put_Direction(LONG direction) {
  if (direction != adParamInput) return ParameterFailures().Fail(ADO_E_FEATURE_NOT_AVAILABLE, kInputOnlyText);
  m_direction = direction;
  return S_OK;
}
HRESULT Parameter::get_Size(LONG* size) {
  if (!size) return E_POINTER;
  *size = m_size;
  return S_OK;
}
HRESULT Parameter::put_Size(LONG size) {
  if (size < 0) return ParameterFailures().Fail(ADO_E_INVALID_ARGUMENT, u"A parameter's size cannot be negative.");
  m_size = size;
  return S_OK;
}

// --- Parameters ------------------------------------------------------------

HRESULT ParameterList::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_items.size());
  return S_OK;
}

HRESULT ParameterList::get_Item(VARIANT index, _Parameter** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  const size_t found = ItemPosition(index, m_items.size(), [&](size_t i) {
    core::Bstr name;
    m_items[i]->get_Name(&name);
    return std::u16string(name.view());
  });
  if (found >= m_items.size())
    return FailureSink(CLSID_Command, Parameters::iid).Fail(ADO_E_ITEM_NOT_FOUND, kItemNotFoundText);
  return m_items[found].CopyTo(item);
}

HRESULT ParameterList::Append(IDispatch* object) {
  com::ComPtr<_Parameter> parameter;
  if (!object || FAILED(object->QueryInterface(_Parameter::iid, parameter.put_void())) || !parameter)
    return FailureSink(CLSID_Command, Parameters::iid)
        .Fail(ADO_E_INVALID_ARGUMENT, u"Only parameters can be appended.");
  m_items.push_back(std::move(parameter));
  return S_OK;
}

// --- Command ---------------------------------------------------------------

Command::Command() : m_parameters(com::Make<ParameterList>()) {}

HRESULT Command::get_ActiveConnection(_Connection** connection) {
  if (!connection) return E_POINTER;
  return m_connection.CopyTo(connection);
}

HRESULT Command::putref_ActiveConnection(_Connection* connection) {
  m_connection = connection;
  return S_OK;
}

HRESULT Command::get_CommandText(BSTR* text) { return core::Answer(text, m_text); }

HRESULT Command::put_CommandText(BSTR text) {
  m_text = core::BstrView(text);
  return S_OK;
}

HRESULT Command::get_CommandType(LONG* type) {
  if (!type) return E_POINTER;
  *type = m_type;
  return S_OK;
}

HRESULT Command::put_CommandType(LONG type) {
  if (type != adCmdText && type != adCmdUnknown && type != adCmdUnspecified)
    return CommandFailures().Fail(ADO_E_FEATURE_NOT_AVAILABLE, u"Only text commands (adCmdText) are supported.");
  m_type = type;
  return S_OK;
}

HRESULT Command::get_Parameters(Parameters** parameters) {
  if (!parameters) return E_POINTER;
  *parameters = com::ComPtr<ParameterList>(m_parameters).Detach();
  return S_OK;
}

HRESULT Command::CreateParameter(BSTR name, LONG type, LONG direction, LONG size, VARIANT value,
                                 _Parameter** parameter) {
  if (!parameter) return E_POINTER;
  *parameter = nullptr;
  if (!IsBindableType(type)) return CommandFailures().Fail(ADO_E_FEATURE_NOT_AVAILABLE, UnsupportedTypeText(type));
  if (direction != adParamInput) return CommandFailures().Fail(ADO_E_FEATURE_NOT_AVAILABLE, kInputOnlyText);
  auto made = com::Make<Parameter>();
  if (!made) return E_OUTOFMEMORY;
  made->put_Name(name);
  made->put_Type(type);
  if (HRESULT hr = made->put_Size(size); FAILED(hr)) return hr;
  if (!IsMissing(&value)) made->put_Value(value);
  *parameter = made.Detach();
  return S_OK;
}

HRESULT Command::Execute(VARIANT* recordsAffected, VARIANT* parameters, LONG options, _Recordset** recordset) {
  if (recordset) *recordset = nullptr;
  auto odbc = m_connection.As<IOdbcConnection>();
  SQLHDBC dbc = odbc ? odbc->Handle() : SQL_NULL_HDBC;
  if (!dbc)
    return CommandFailures().Fail(ADO_E_INVALID_CONNECTION,
                                  u"The connection cannot be used to perform this "
                                  u"operation. It is either closed or invalid in this "
                                  u"context.");
  const FailureSink failures = odbc->Failures(CLSID_Command, _Command::iid);
  const LONG kKnownOptions = adCmdText | adCmdUnknown | adExecuteNoRecords;
  if (options != adOptionUnspecified && (options & ~kKnownOptions))
    return failures.Fail(ADO_E_FEATURE_NOT_AVAILABLE, u"Commands run synchronously, as text only.");
  if (!IsMissing(parameters))
    return failures.Fail(ADO_E_FEATURE_NOT_AVAILABLE, u"Pass parameters through the Parameters collection.");
  // Commands with parameters run on a statement the connection keeps,
  // prepared once for the text; others (and every command, on a driver
  // that cannot keep statements) on one of their own, run directly.
  const auto& items = m_parameters->items();
  PreparedStatement* statement = items.empty() ? nullptr : odbc->Statements().For(dbc, m_text);
  PreparedStatement once;
  if (!statement) {
    statement = &once;
    if (!Succeeded(once.stmt.Allocate(dbc)))
      return failures.FailFromHandle(SQL_HANDLE_DBC, dbc, u"The driver cannot make a statement.");
  }
  SQLHSTMT stmt = statement->stmt.get();
  const bool kept = statement != &once;
  if (kept && !statement->prepared) {
    std::u16string text = m_text;
    if (!Succeeded(Odbc().SQLPrepareW(stmt, OdbcText(text), static_cast<SQLINTEGER>(text.size())))) {
      HRESULT hr = failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"The command cannot be run.");
      odbc->Statements().Forget(statement);
      return hr;
    }
    statement->prepared = true;
  }
  struct EndOfRun {
    PreparedStatement* statement;
    ~EndOfRun() { statement->Done(); }
  } endOfRun{statement};

  statement->Markers(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    std::u16string problem;
    HRESULT hr = E_FAIL;
    Binding binding;
    const auto number = static_cast<SQLUSMALLINT>(i + 1);
    if (!ReadValue(number, items[i].get(), statement->values[i], &binding, &problem, &hr))
      return failures.Fail(hr, problem);
    if (!Succeeded(statement->Bind(number, binding)))
      return failures.FailWith(E_FAIL, ReadDiagnostics(SQL_HANDLE_STMT, stmt),
                               u"Parameter " + core::FormatInt(number) + u" cannot be bound.");
  }

  SQLRETURN r = SQL_SUCCESS;
  if (kept) {
    r = Odbc().SQLExecute(stmt);
  } else {
    std::u16string text = m_text;
    r = Odbc().SQLExecDirectW(stmt, OdbcText(text), static_cast<SQLINTEGER>(text.size()));
  }
  if (!Succeeded(r) && r != SQL_NO_DATA)
    return failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"The command cannot be run.");
  if (recordsAffected) {
    SQLLEN count = -1;
    Odbc().SQLRowCount(stmt, &count);
    VariantClear(recordsAffected);
    recordsAffected->vt = VT_I4;
    recordsAffected->lVal = static_cast<LONG>(count);
  }
  if (options != adOptionUnspecified && (options & adExecuteNoRecords)) return S_OK;
  auto rows = com::Make<Recordset>();
  if (!rows) return E_OUTOFMEMORY;
  SQLSMALLINT columns = 0;
  if (r != SQL_NO_DATA && Succeeded(Odbc().SQLNumResultCols(stmt, &columns)) && columns > 0)
    if (HRESULT hr = rows->Load(stmt, failures); FAILED(hr)) return hr;
  if (recordset) *recordset = rows.Detach();
  return S_OK;
}

}  // namespace folio::ado
