#include "localdb/ado_statement.h"

#include <cstdio>
#include <memory>

#include "ado_error_text.h"
#include "com/activation.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"

namespace folio::localdb {

namespace {

constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

bool IsTrue(VARIANT_BOOL b) { return b != VARIANT_FALSE; }

}  // namespace

XADOStatement::XADOStatement(std::u16string_view name) : m_name(name) {}

XADOStatement::~XADOStatement() { Close(); }

bool XADOStatement::Fail(int code, std::u16string message) {
  m_errorCode = code;
  m_errorMessage = std::move(message);
  return false;
}

bool XADOStatement::FailFromAdo(int code) { return Fail(code, TakeAdoErrorText()); }

bool XADOStatement::Prepare(_Connection* connection, int textFlag) {
  m_command.Reset();
  HRESULT hr = ::CoCreateInstance(CLSID_Command, nullptr, kAnyContext, _Command::iid, m_command.put_void());
  if (SUCCEEDED(hr)) hr = m_command->putref_ActiveConnection(connection);
  if (SUCCEEDED(hr) && textFlag == 1) hr = m_command->put_CommandType(adCmdText);
  if (FAILED(hr)) {
    m_command.Reset();
    return FailFromAdo(231);
  }
  return true;
}

bool XADOStatement::Execute(LONG options, std::u16string_view sql) {
  if (m_recordset) {
    LONG state = adStateClosed;
    if (SUCCEEDED(m_recordset->get_State(&state)) && state == adStateOpen) m_recordset->Close();
    m_fields.Reset();
    m_fieldItems.clear();
    m_recordset.Reset();
  }
  com::ComPtr<_Recordset> made;
  if (FAILED(::CoCreateInstance(CLSID_Recordset, nullptr, kAnyContext, _Recordset::iid, made.put_void())) || !made) {
    m_errorMessage = u"ADO Object Create FAILED";
    return false;
  }
  m_recordset = std::move(made);
  if (!m_command) return Fail(232, u"");
  HRESULT hr = m_command->put_CommandText(core::Bstr(sql));
  com::ComPtr<_Recordset> answered;
  if (SUCCEEDED(hr)) hr = m_command->Execute(nullptr, nullptr, options, answered.put());
  if (FAILED(hr)) return FailFromAdo(232);
  m_recordset = std::move(answered);
  return true;
}

bool XADOStatement::CountColumns() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  if (!m_fields && FAILED(m_recordset->get_Fields(m_fields.put()))) return FailFromAdo(201);
  LONG count = 0;
  if (FAILED(m_fields->get_Count(&count))) return FailFromAdo(201);
  m_columnCount = count;
  return true;
}

bool XADOStatement::CountRows() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  MoveFirst();
  int count = 0;
  do {
    ++count;
  } while (MoveNext());
  if (m_errorCode != 211) {
    m_errorCode = 202;  // the walk stopped on an ADO error, whose description is kept
    return false;
  }
  m_rowCount = count - 1;
  MoveFirst();
  return true;
}

bool XADOStatement::MoveFirst() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  VARIANT_BOOL bof = VARIANT_FALSE, eof = VARIANT_FALSE;
  if (FAILED(m_recordset->get_BOF(&bof)) || FAILED(m_recordset->get_EOF(&eof))) return FailFromAdo(241);
  if (IsTrue(bof) && IsTrue(eof)) return Fail(211, u"Recordset is BOF & EOF.");
  if (FAILED(m_recordset->MoveFirst())) return FailFromAdo(241);
  return true;
}

bool XADOStatement::MoveLast() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  VARIANT_BOOL bof = VARIANT_FALSE, eof = VARIANT_FALSE;
  if (FAILED(m_recordset->get_BOF(&bof)) || FAILED(m_recordset->get_EOF(&eof))) return FailFromAdo(242);
  if (IsTrue(bof) && IsTrue(eof)) return Fail(211, u"Recordset is BOF & EOF.");
  if (FAILED(m_recordset->MoveLast())) return FailFromAdo(242);
  return true;
}

bool XADOStatement::MovePrevious() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  VARIANT_BOOL bof = VARIANT_FALSE;
  if (FAILED(m_recordset->get_BOF(&bof))) return FailFromAdo(243);
  if (IsTrue(bof)) return Fail(211, u"Recordset is BOF.");
  if (FAILED(m_recordset->MovePrevious())) return FailFromAdo(243);
  return true;
}

bool XADOStatement::MoveNext() {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  VARIANT_BOOL eof = VARIANT_FALSE;
  if (FAILED(m_recordset->get_EOF(&eof))) return FailFromAdo(244);
  if (IsTrue(eof)) return Fail(211, u"Recordset is EOF.");
  if (FAILED(m_recordset->MoveNext())) return FailFromAdo(244);
  return true;
}

bool XADOStatement::CheckField(int index, com::ComPtr<Field>* field, int adoErrorCode) {
  if (!m_recordset) return Fail(211, message::kNoRecordset.Text());
  if (index < 0) return Fail(31, message::kBadColumnId.Text());
  // Fields are looked up once per record set: a load reads every field of
  // every row.
  const size_t at = static_cast<size_t>(index);
  if (at < m_fieldItems.size() && m_fieldItems[at]) {
    *field = m_fieldItems[at];
    return true;
  }
  if (!m_fields && FAILED(m_recordset->get_Fields(m_fields.put()))) return FailFromAdo(adoErrorCode);
  if (FAILED(m_fields->get_Item(core::Variant(index), field->put()))) return FailFromAdo(adoErrorCode);
  // The position is one the record set has (get_Item found it).
  if (m_fieldItems.size() <= at) m_fieldItems.resize(at + 1);
  m_fieldItems[at] = *field;
  return true;
}

bool XADOStatement::GetColumnName(int index, std::u16string* name) {
  com::ComPtr<Field> field;
  if (!CheckField(index, std::addressof(field), 221)) return false;
  core::Bstr text;
  if (FAILED(field->get_Name(&text))) return FailFromAdo(221);
  *name = text.view();
  return true;
}

int XADOStatement::GetColumnType(int index) {
  com::ComPtr<Field> field;
  if (!CheckField(index, std::addressof(field), 223)) return -1;
  LONG type = adEmpty;
  if (FAILED(field->get_Type(&type))) {
    FailFromAdo(223);
    return -1;
  }
  return MapType(type);
}

LONG XADOStatement::GetColumnSize(int index) {
  com::ComPtr<Field> field;
  if (!CheckField(index, std::addressof(field), 222)) return -1;
  LONG size = 0;
  if (FAILED(field->get_DefinedSize(&size))) {
    FailFromAdo(222);
    return -1;
  }
  return size;
}

bool XADOStatement::GetValue(int index, VARIANT* value, int wantedType) {
  VariantClear(value);
  com::ComPtr<Field> field;
  if (!CheckField(index, std::addressof(field), 224)) return false;
  core::Variant read;
  if (FAILED(field->get_Value(&read))) return FailFromAdo(224);
  HRESULT hr = S_OK;
  switch (read.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_CY:
    case VT_I8:
      // The local database keeps 32-bit integers; a value that does not
      // fit would come out as another number.
      hr = read.ChangeType(VT_I4);
      if (hr == DISP_E_OVERFLOW) {
        core::Bstr name;
        field->get_Name(&name);
        return Fail(224, u"The value of field \"" + std::u16string(name.view()) + u"\" does not fit in 32 bits.");
      }
      break;
    case VT_R4: hr = read.ChangeType(VT_R8); break;
    case VT_I1: hr = read.ChangeType(VT_BSTR); break;
    case VT_DATE:
      if (wantedType == kTypeDate) {
        SYSTEMTIME st{};
        if (!VariantTimeToSystemTime(read.date, &st)) return Fail(224, u"The date cannot be read.");
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04u%02u%02u", unsigned(st.wYear), unsigned(st.wMonth), unsigned(st.wDay));
        read = core::Variant(core::Widen(digits));
      } else {
        hr = read.ChangeType(VT_BSTR);
      }
      break;
    default: break;
  }
  if (FAILED(hr)) return Fail(224, u"The value cannot be converted.");
  read.Detach(value);
  return true;
}

int XADOStatement::FindColumn(std::u16string_view name) {
  if (m_recordset && !m_fields) m_recordset->get_Fields(m_fields.put());
  LONG count = 0;
  if (m_fields && SUCCEEDED(m_fields->get_Count(&count))) {
    for (LONG i = 0; i < count; ++i) {
      com::ComPtr<Field> field;
      core::Bstr fieldName;
      if (SUCCEEDED(m_fields->get_Item(core::Variant(static_cast<int>(i)), field.put())) &&
          SUCCEEDED(field->get_Name(&fieldName)) && core::WcsIEqualAscii(fieldName.view(), name))
        return static_cast<int>(i);
    }
  }
  Fail(221, message::kBadColumnName.Text());
  return -1;
}

void XADOStatement::Close() {
  if (m_recordset) {
    LONG state = adStateClosed;
    if (SUCCEEDED(m_recordset->get_State(&state)) && state != adStateClosed && FAILED(m_recordset->Close()))
      m_errorMessage = TakeAdoErrorText();
  }
  m_fields.Reset();
  m_fieldItems.clear();
  m_recordset.Reset();
  m_command.Reset();
}

bool XADOStatement::BindInt(std::u16string_view name, LONG value) {
  return AppendParameter(name, adInteger, 4, core::Variant(static_cast<int>(value)));
}

bool XADOStatement::BindDouble(std::u16string_view name, double value) {
  return AppendParameter(name, adDouble, 8, core::Variant(value));
}

bool XADOStatement::BindDate(std::u16string_view name, DATE value) {
  core::Variant date;
  date.vt = VT_DATE;
  date.date = value;
  return AppendParameter(name, adDBDate, 8, date);
}

bool XADOStatement::BindText(std::u16string_view name, std::u16string_view value) {
  return AppendParameter(name, adVarChar, static_cast<LONG>(value.size()), core::Variant(value));
}

bool XADOStatement::AppendParameter(std::u16string_view name, LONG type, LONG size, const VARIANT& value) {
  if (!m_command) return Fail(100, u"");
  com::ComPtr<_Parameter> parameter;
  com::ComPtr<Parameters> parameters;
  HRESULT hr = m_command->CreateParameter(core::Bstr(name), type, adParamInput, size, value, parameter.put());
  if (SUCCEEDED(hr)) hr = m_command->get_Parameters(parameters.put());
  if (SUCCEEDED(hr)) hr = parameters->Append(parameter.get());
  if (FAILED(hr)) return FailFromAdo(100);
  return true;
}

int XADOStatement::MapType(LONG adoType) {
  switch (adoType) {
    case adSmallInt:
    case adInteger:
    case adCurrency:
    case adBoolean:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adNumeric: return kTypeInt;
    case adSingle:
    case adDouble:
    case adDecimal: return kTypeDecimal;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: return kTypeDate;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return kTypeBlob;
    case adLongVarChar:
    case adLongVarWChar: return kTypeLong;
    default: return kTypeString;
  }
}

}  // namespace folio::localdb
