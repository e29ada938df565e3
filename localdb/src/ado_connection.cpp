#include "localdb/ado_connection.h"

#include "ado_error_text.h"
#include "com/activation.h"
#include "core/bstr.h"

namespace folio::localdb {

namespace {

constexpr char16_t kNotConnected[] = u"Not Connection DB";
constexpr char16_t kNoStatementMemory[] = u"새로운 Statement의 메모리를 할당하는데 실패하였습니다.";
constexpr char16_t kNoStatement[] = u"Statement가 존재하지 않습니다.";
constexpr char16_t kNoConnectionObject[] = u"ADO Object(Connection)을 생성하는데 실패하였습니다.";

constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

}  // namespace

XADO::XADO() = default;

XADO::~XADO() { Disconnect(); }

void XADO::SetError(int code, std::u16string message) {
  m_errorCode = code;
  m_errorMessage = std::move(message);
}

bool XADO::Fail(int code, std::u16string message) {
  SetError(code, std::move(message));
  return false;
}

void XADO::ClearError() { SetError(0, {}); }

bool XADO::Connect(std::u16string_view connection) {
  // A connection released in its transaction takes the transaction's work
  // with it.
  if (m_connected && m_inTransaction) m_lostTransaction = true;
  m_connection.Reset();
  m_connected = false;
  m_inTransaction = false;
  if (FAILED(::CoCreateInstance(CLSID_Connection, nullptr, kAnyContext, _Connection::iid, m_connection.put_void())) ||
      !m_connection)
    return Fail(21, kNoConnectionObject);
  HRESULT hr = m_connection->put_ConnectionTimeout(10);
  LONG state = adStateClosed;
  if (SUCCEEDED(hr)) hr = m_connection->get_State(&state);
  if (SUCCEEDED(hr) && state != adStateClosed) hr = m_connection->Close();
  if (SUCCEEDED(hr)) hr = m_connection->put_CursorLocation(adUseClient);
  if (SUCCEEDED(hr)) {
    core::Bstr text(connection), user(userId), secret(password);
    hr = m_connection->Open(text, user, secret, adConnectUnspecified);
  }
  if (FAILED(hr)) return Fail(12, TakeAdoErrorText());
  m_connected = true;
  return true;
}

void XADO::CloseStatements() {
  for (int i = m_statements.GetSize() - 1; i >= 0; --i) {
    if (m_statements[i]) m_statements[i]->Close();
    m_statements[i].reset();
  }
  m_statements.RemoveAll();
}

bool XADO::Disconnect() {
  CloseStatements();
  if (!m_connected) return true;
  if (m_inTransaction) {
    RollbackTrans();
    m_lostTransaction = true;
  }
  m_connected = false;
  m_inTransaction = false;
  HRESULT hr = m_connection ? m_connection->Close() : S_OK;
  m_connection.Reset();
  if (FAILED(hr)) return Fail(13, TakeAdoErrorText());
  return true;
}

bool XADO::BeginTrans() {
  if (!m_connection || !m_connected) return Fail(1, kNotConnected);
  m_errorMessage.clear();
  m_lostTransaction = false;
  LONG level = 0;
  if (FAILED(m_connection->BeginTrans(&level))) return Fail(11, TakeAdoErrorText());
  m_inTransaction = true;
  return true;
}

bool XADO::CommitTrans() {
  if (!m_connected) {
    SetError(1, kNotConnected);
    // Nothing to commit is no failure; work a disconnect rolled back is.
    return !std::exchange(m_lostTransaction, false);
  }
  if (FAILED(m_connection->CommitTrans())) return Fail(15, TakeAdoErrorText());
  m_inTransaction = false;
  return true;
}

bool XADO::RollbackTrans() {
  if (!m_connected) {
    SetError(1, kNotConnected);
    m_lostTransaction = false;
    return true;
  }
  m_errorMessage.clear();
  if (FAILED(m_connection->RollbackTrans())) return Fail(15, TakeAdoErrorText());
  m_inTransaction = false;
  return true;
}

int XADO::AddStatement(std::u16string_view name) {
  std::unique_ptr<XADOStatement> statement(new (std::nothrow) XADOStatement(name));
  if (!statement || m_statements.Add(std::move(statement)) < 0) {
    SetError(11, kNoStatementMemory);
    return -1;
  }
  return m_statements.GetSize();
}

int XADO::FindStatement(std::u16string_view name) const {
  for (int i = 0; i < m_statements.GetSize(); ++i)
    if (m_statements[i] && m_statements[i]->Name() == name) return i;
  return -1;
}

XADOStatement* XADO::GetStatement(std::u16string_view name) {
  const int index = FindStatement(name);
  if (index < 0) {
    SetError(100, kNoStatement);
    return nullptr;
  }
  return m_statements[index].get();
}

bool XADO::RemoveStatement(std::u16string_view name) {
  const int index = FindStatement(name);
  if (index < 0) return true;
  m_statements[index]->Close();
  m_statements.RemoveAt(index);
  return true;
}

}  // namespace folio::localdb
