// Answering a data set's load (GetData) and a transaction's request
// (TRData): each ends in an answer of data-set packets, whatever happened.
#include <algorithm>
#include <cstring>

#include "common/localdb_interfaces.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "localdb/local_db.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"
#include "text_helpers.h"

namespace folio::localdb {

namespace {

constexpr char16_t kSelectName[] = u"Select";
constexpr char16_t kOutputTable[] = u"output";
constexpr char16_t kOutputPacket[] = u"out";
constexpr char16_t kResultName[] = u"UserMsg";

// Marks the object as answering a request for as long as it lives.
class Answering {
 public:
  explicit Answering(bool& flag) : m_flag(flag) { m_flag = true; }
  ~Answering() { m_flag = false; }
  Answering(const Answering&) = delete;
  Answering& operator=(const Answering&) = delete;

 private:
  bool& m_flag;
};

// The most a text column of a data set holds, in bytes of its page's code
// page (the unit of the data set's sizes: what its packets cut to).
constexpr int kLongestText = 6144;

bool IsTextColumn(int type) { return type == kTypeString || type == kTypeChar || type == kTypeUrl || type == kTypeLong; }

// The bytes one UTF-16 unit takes at most in the code page.
int WidestUnit(UINT codePage) {
  if (core::ResolveCodePage(codePage) == CP_UTF8) return 3;
  CPINFO info{};
  return GetCPInfo(codePage, &info) && info.MaxCharSize > 0 ? static_cast<int>(info.MaxCharSize) : 1;
}

// The size and decimals of a column of "output" made from a field. A text
// column holds what the field holds: the characters the driver reports
// (long texts included) in the widest bytes of the page's code page, with
// room for the terminator the packets count.
struct Shape {
  int size, decimals;
};
Shape OutputShape(int type, LONG definedSize, UINT codePage) {
  switch (type) {
    case kTypeInt: return {20, 0};
    case kTypeDecimal: return {17, 2};
    case kTypeDate: return {11, 0};
    case kTypeBlob: return {0, 0};
    default: {
      const long long bytes = static_cast<long long>(std::max<LONG>(definedSize, 0)) * WidestUnit(codePage);
      return {static_cast<int>(std::min<long long>(bytes, kLongestText)) + 1, 0};
    }
  }
}

enum class Stored { kDone, kUnreadable, kTooLong };

// Stores a field's value in its column of "output" by the column's kind.
// A database NULL leaves the column cleared (an empty text, 0, 0.0). A text
// longer than the driver said (SQLite keeps what it is given) widens its
// column, so that it arrives whole; one longer than any column of a data
// set holds is not loaded at all.
Stored StoreValue(XDataColumn& column, const VARIANT& value, UINT codePage) {
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return Stored::kDone;
  core::Variant converted;
  switch (column.Type()) {
    case kTypeInt:
      if (FAILED(VariantChangeType(&converted, &value, 0, VT_I4))) return Stored::kUnreadable;
      column.SetInteger(converted.lVal);
      return Stored::kDone;
    case kTypeDecimal:
      if (FAILED(VariantChangeType(&converted, &value, 0, VT_R8))) return Stored::kUnreadable;
      column.SetDouble(converted.dblVal);
      return Stored::kDone;
    case kTypeBlob:
      if (value.vt == (VT_ARRAY | VT_UI1) && value.parray) {
        const auto* bytes = static_cast<const char*>(value.parray->pvData);
        column.SetBytes(std::string(bytes, bytes + value.parray->rgsabound[0].cElements), codePage);
        return Stored::kDone;
      }
      [[fallthrough]];
    default: {
      const VARIANT* text = &value;
      if (value.vt != VT_BSTR) {
        if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return Stored::kUnreadable;
        text = &converted;
      }
      const std::u16string_view view = core::BstrView(text->bstrVal);
      const size_t room = static_cast<size_t>(std::max(column.Size() - 1, 0));
      if (IsTextColumn(column.Type()) && view.size() * WidestUnit(codePage) > room) {
        const size_t bytes = core::ToNarrow(view, codePage).size();
        if (bytes > static_cast<size_t>(kLongestText)) return Stored::kTooLong;
        if (bytes > room) column.SetSize(static_cast<int>(bytes) + 1);
      }
      column.SetText(view);
      return Stored::kDone;
    }
  }
}

DISPID BeforeEvent(int status) {
  return status == kRowInsert   ? DISPID_LOCALDB_ONBEFOREINSERT
         : status == kRowUpdate ? DISPID_LOCALDB_ONBEFOREUPDATE
                                : DISPID_LOCALDB_ONBEFOREDELETE;
}

DISPID AfterEvent(int status) {
  return status == kRowInsert   ? DISPID_LOCALDB_ONAFTERINSERT
         : status == kRowUpdate ? DISPID_LOCALDB_ONAFTERUPDATE
                                : DISPID_LOCALDB_ONAFTERDELETE;
}

// A result packet alone, for a request that is not answered at all: the
// object's own ErrorCode and ErrorMsg stay as they are.
void HandOutResult(LPSTR* value, LONG* size, LONG code, std::u16string message) {
  XDataSet scratch;
  const std::string packet = scratch.BuildResultPacket(kResultName, code, message);
  auto* block = static_cast<char*>(CoTaskMemAlloc(packet.size() + 1));
  if (!block) return;
  std::memcpy(block, packet.data(), packet.size());
  block[packet.size()] = '\0';
  *value = block;
  *size = static_cast<LONG>(packet.size());
}

}  // namespace

struct CLocalDB::Answer {
  LPSTR* value;
  LONG* size;
};

// Builds the answer with the pairs and hands it out; when the build fails
// (a table missing, no memory) the answer is the result packet of the table
// set's failure. True when the pairs were built.
bool CLocalDB::BuildAndHandOut(Answer& answer, const std::vector<std::u16string>& pairs) {
  const bool built = m_tables.BuildAnswer(pairs, kResultName, errorCode, errorMsg) >= 0;
  if (!built) {
    TableSetFailed();
    m_tables.BuildAnswer({}, kResultName, errorCode, errorMsg);
  }
  m_tables.DetachAnswer(answer.value, answer.size);
  return built;
}

void CLocalDB::ErrorAnswer(Answer& answer) {
  m_tables.BuildAnswer({}, kResultName, errorCode, errorMsg);
  m_tables.DetachAnswer(answer.value, answer.size);
}

// ---- GetData ------------------------------------------------------------------

void CLocalDB::GetData(LPSTR* value, LONG* size, std::u16string_view argument) {
  *value = nullptr;
  *size = 0;
  if (m_answering) {
    return HandOutResult(value, size, kRequestBusy, message::kRequestBusy.Text());
  }
  const Answering answering(m_answering);
  Answer answer{value, size};
  if (!PageMayUseDatabase()) {
    Refuse();
    return ErrorAnswer(answer);
  }
  // Every load starts from a closed connection and empty tables.
  m_ado.Disconnect();
  Reset();
  m_parameterText = std::u16string(argument);
  ParseQueryVariables(argument);
  UpdateUserMode();
  errorMsg.clear();
  errorCode = 0;

  if (m_userMode) {
    if (m_ado.AddStatement(kSelectName) < 0 || !m_ado.GetStatement(kSelectName)) {
      ConnectionFailed();
      return ErrorAnswer(answer);
    }
    m_tables.AddTable(kOutputTable);
    FireEvent(DISPID_LOCALDB_ONUSERMAIN);
    if (BuildAndHandOut(answer, {kOutputTable, kOutputPacket})) {
      m_ado.Disconnect();
      Reset();
    }
    return;
  }

  if (!m_ado.IsConnected() && !OpenConnection()) return ErrorAnswer(answer);
  FireEvent(DISPID_LOCALDB_ONCONNECT);
  XADOStatement* statement = m_ado.AddStatement(kSelectName) < 0 ? nullptr : m_ado.GetStatement(kSelectName);
  if (!statement) {
    ConnectionFailed();
    return ErrorAnswer(answer);
  }
  LoadStatementSQL(*statement, kAllSql);
  if (!statement->Prepare(m_ado.Connection(), 1)) {
    StatementFailed(*statement);
    return ErrorAnswer(answer);
  }
  std::u16string sql = statement->selectSql;
  if (!BindParameters(*statement, nullptr, sql)) return ErrorAnswer(answer);
  if (!statement->Execute(adCmdText, sql)) {
    StatementFailed(*statement);
    return ErrorAnswer(answer);
  }
  statement->CountColumns();
  statement->CountRows();
  LoadOutputTable(statement, answer);
}

// Steps 7 to 12 of a load: "output" from the record set, row by row with
// the fetch events, then the answer.
void CLocalDB::LoadOutputTable(XADOStatement*& statement, Answer& answer) {
  m_tables.ClearError();
  XDataTable* output = m_tables.AddTable(kOutputTable);
  if (!output) {
    SetError(kTableSetBase + 11, message::kNoMemory.Text());
    return ErrorAnswer(answer);
  }
  const int columns = statement->ColumnCount();
  std::vector<int> types(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    std::u16string name;
    statement->GetColumnName(i, &name);
    types[i] = statement->GetColumnType(i);
    const Shape shape = OutputShape(types[i], statement->GetColumnSize(i), output->CodePage());
    if (!output->AddColumn(name, types[i], shape.size, shape.decimals)) {
      TableFailed(*output);
      return ErrorAnswer(answer);
    }
  }
  // A handler may close or replace the statement: it is looked up again
  // after every event.
  auto current = [&] {
    statement = m_ado.GetStatement(kSelectName);
    if (!statement) ConnectionFailed();
    return statement != nullptr;
  };
  FireEvent(DISPID_LOCALDB_ONBEGIN, kSelectName);
  if (!current()) return ErrorAnswer(answer);
  statement->MoveFirst();
  const int rows = statement->RowCount();
  if (!output->ReserveRows(rows)) {
    TableFailed(*output);
    return ErrorAnswer(answer);
  }
  for (int r = 0; r < rows; ++r) {
    output->ClearValues();
    FireEvent(DISPID_LOCALDB_ONBEFOREFETCH, kSelectName);
    if (!current()) return ErrorAnswer(answer);
    // Fields go to the columns made from them, by position: two fields of
    // one name each keep their value.
    for (int i = 0; i < columns && i < output->ColumnCount(); ++i) {
      core::Variant value;
      if (!statement->GetValue(i, &value, types[i])) {
        StatementFailed(*statement);
        return ErrorAnswer(answer);
      }
      const Stored stored = StoreValue(*output->GetColumn(i), value, output->CodePage());
      if (stored == Stored::kUnreadable) {
        SetError(kStatementBase + 224, u"The value of field \"" + output->GetColumn(i)->Name() +
                                           u"\" cannot be read as its column's type.");
        return ErrorAnswer(answer);
      }
      if (stored == Stored::kTooLong) {
        SetError(kStatementBase + 224, u"The value of field \"" + output->GetColumn(i)->Name() + u"\" in row " +
                                           core::FormatInt(r + 1) + u" is longer than the " +
                                           core::FormatInt(kLongestText) + u" bytes a data set's column holds.");
        return ErrorAnswer(answer);
      }
    }
    FireEvent(DISPID_LOCALDB_ONAFTERFETCH, kSelectName);
    if (!output->SaveRow(kRowNormal)) {
      TableFailed(*output);
      return ErrorAnswer(answer);
    }
    if (!current()) return ErrorAnswer(answer);
    statement->MoveNext();
  }
  FireEvent(DISPID_LOCALDB_ONEND, kSelectName);
  if (!BuildAndHandOut(answer, {kOutputTable, kOutputPacket})) return;
  if (!m_ado.Disconnect()) return ConnectionFailed();
  FireEvent(DISPID_LOCALDB_ONDISCONNECT);
  Reset();
}

// ---- TRData -------------------------------------------------------------------

void CLocalDB::TRData(const char* request, LONG size, LPSTR* value, LONG* valueSize) {
  *value = nullptr;
  *valueSize = 0;
  if (m_answering) {
    return HandOutResult(value, valueSize, kRequestBusy, message::kRequestBusy.Text());
  }
  const Answering answering(m_answering);
  Answer answer{value, valueSize};
  if (!PageMayUseDatabase()) {
    Refuse();
    return ErrorAnswer(answer);
  }
  // The connection stays as it is: one the script opened is used.
  Reset();
  errorMsg.clear();
  errorCode = 0;
  if (!request || size < 1) {
    SetError(30203, message::kNoPacket.Text());
    return ErrorAnswer(answer);
  }
  if (!ParseRequest(request, static_cast<size_t>(size))) {
    Reset();
    SetError(30204, message::kBadPacket.Text());
    return ErrorAnswer(answer);
  }
  m_control.Parse(core::TrimRight(m_controlText, u" \t\r"));
  for (const auto& entry : m_control.inputs) {
    for (int t = 0; t < m_tables.TableCount(); ++t) {
      if (m_tables.TableAt(t)->Name() == entry->right) {
        m_tables.TableAt(t)->SetName(entry->left);
        break;
      }
    }
  }
  ClearVariables();
  if (m_parameterText && !m_parameterText->empty())
    ParseVariables(core::TrimRight(*m_parameterText, u" \t\r"), u",");
  UpdateUserMode();
  const std::u16string service = m_control.serviceName;
  std::vector<std::u16string> pairs;
  for (const auto& entry : m_control.outputs) {
    pairs.push_back(entry->left);
    pairs.push_back(entry->right);
  }

  if (m_userMode) {
    if (m_ado.AddStatement(service) < 0) {
      ConnectionFailed();
      return ErrorAnswer(answer);
    }
    FireEvent(DISPID_LOCALDB_ONUSERMAIN);
    if (BuildAndHandOut(answer, pairs)) {
      m_ado.Disconnect();
      Reset();
    }
    return;
  }

  if (m_control.inputs.IsEmpty() && m_control.outputs.IsEmpty()) {
    SetError(30211, message::kNoControl.Text());
    return ErrorAnswer(answer);
  }
  if (!m_ado.IsConnected() && !OpenConnection()) return ErrorAnswer(answer);
  FireEvent(DISPID_LOCALDB_ONCONNECT);
  XADOStatement* statement = m_ado.AddStatement(service) < 0 ? nullptr : m_ado.GetStatement(service);
  if (!statement) {
    ConnectionFailed();
    return ErrorAnswer(answer);
  }
  LoadStatementSQL(*statement, kAllSql);
  // Rows never run outside the request's transaction.
  if (!m_ado.BeginTrans()) {
    ConnectionFailed();
    return ErrorAnswer(answer);
  }
  XDataTable* table = nullptr;
  for (const auto& entry : m_control.inputs) {
    for (int t = 0; t < m_tables.TableCount() && !table; ++t)
      if (m_tables.TableAt(t)->Name() == entry->left) table = m_tables.TableAt(t);
    if (table) break;
  }
  if (!table) {
    SetError(30212, message::kBadControl.Text());
    m_ado.RollbackTrans();
    return ErrorAnswer(answer);
  }
  FireEvent(DISPID_LOCALDB_ONBEGIN, service);
  if (!RunRequestRows(*table, answer)) return;
  // A failed commit keeps nothing and says so.
  if (!m_ado.CommitTrans()) {
    ConnectionFailed();
    m_ado.RollbackTrans();
    return ErrorAnswer(answer);
  }
  FireEvent(DISPID_LOCALDB_ONEND, service);
  if (!BuildAndHandOut(answer, pairs)) return;
  m_ado.Disconnect();
  FireEvent(DISPID_LOCALDB_ONDISCONNECT);
  Reset();
}

// Step 8 of a request: every stored row of the request table, run by its
// status. A failure rolls the transaction back and answers; false then.
bool CLocalDB::RunRequestRows(XDataTable& table, Answer& answer) {
  const std::u16string service = m_control.serviceName;
  auto fail = [&] {
    m_ado.RollbackTrans();
    ErrorAnswer(answer);
    return false;
  };
  for (int r = 0; r < table.RowCount(); ++r) {
    table.ClearValues();
    if (!table.LoadRow(r)) {
      TableFailed(table);
      return fail();
    }
    const int status = table.RowStatus(r);
    FireEvent(DISPID_LOCALDB_ONBEFOREEXEC, service);
    // Handlers may have replaced or closed the statement.
    XADOStatement* statement = m_ado.GetStatement(service);
    if (!statement) {
      ConnectionFailed();
      return fail();
    }
    if (!statement->Prepare(m_ado.Connection(), 1)) {
      StatementFailed(*statement);
      return fail();
    }
    const std::u16string* text = status == kRowInsert   ? &statement->insertSql
                                 : status == kRowUpdate ? &statement->updateSql
                                 : status == kRowDelete ? &statement->deleteSql
                                                        : nullptr;
    if (!text) continue;
    std::u16string sql = *text;
    if (!BindParameters(*statement, &table, sql)) return fail();
    FireEvent(BeforeEvent(status), service);
    statement = m_ado.GetStatement(service);
    if (!statement) {
      ConnectionFailed();
      return fail();
    }
    if (!statement->Execute(adCmdText, sql)) {
      StatementFailed(*statement);
      m_ado.RollbackTrans();
      m_ado.Disconnect();
      ErrorAnswer(answer);
      return false;
    }
    FireEvent(AfterEvent(status), service);
    FireEvent(DISPID_LOCALDB_ONAFTEREXEC, service);
  }
  return true;
}

}  // namespace folio::localdb
