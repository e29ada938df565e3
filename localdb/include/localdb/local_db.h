// CLocalDB: the local database's working core behind ILocalDB: the
// connection object with its named statements, the in-memory tables, the
// variables, the SQL properties, and ErrorCode/ErrorMsg. Every member
// succeeds toward its caller; a failure is published in ErrorCode and
// ErrorMsg as the failing part's code plus its base (10000 connection,
// 11000 statement, 20000 table set, 21000 table) or as a code of its own
// (30010 to 30212), and a member that succeeds leaves both as they were.
// Table names compare exactly, column and variable names without ASCII
// case, statement names exactly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/variant.h"
#include "localdb/ado_connection.h"
#include "localdb/control_entries.h"
#include "localdb/data_column.h"
#include "localdb/data_set.h"
#include "localdb/ptr_array.h"

namespace folio::localdb {

inline constexpr LONG kConnectionBase = 10000;
inline constexpr LONG kStatementBase = 11000;
inline constexpr LONG kTableSetBase = 20000;
inline constexpr LONG kTableBase = 21000;

class CLocalDB {
 public:
  CLocalDB();
  virtual ~CLocalDB();
  CLocalDB(const CLocalDB&) = delete;
  CLocalDB& operator=(const CLocalDB&) = delete;

  // Properties. DSN, UserID and Password live in the connection object.
  XADO& Ado() { return m_ado; }
  std::u16string type, selectSql, insertSql, updateSql, deleteSql;
  LONG errorCode = 0;
  std::u16string errorMsg;

  // Connection and transaction.
  void Connect();
  void DisConnect();
  void BeginTransaction();
  void Commit();
  void Rollback();

  // Named statements.
  void UserDB(std::u16string_view name);
  void AddSQL(std::u16string_view name, std::u16string_view kind, std::u16string_view sql);
  void SQLRun(std::u16string_view name);
  void SQLClose(std::u16string_view name);
  void ExecSQL(std::u16string_view sql);
  void MoveFirst(std::u16string_view name);
  void MoveLast(std::u16string_view name);
  void MoveNext(std::u16string_view name);
  void MovePre(std::u16string_view name);
  void GetDBColumnName(std::u16string_view name, LONG column, std::u16string* value);
  void GetDBColumnType(std::u16string_view name, std::u16string_view column, std::u16string* value);
  void GetDBColumnValue(std::u16string_view name, std::u16string_view column, VARIANT* value);
  void GetDBColumnCount(std::u16string_view name, LONG* value);
  void GetDBRowCount(std::u16string_view name, LONG* value);

  // In-memory tables.
  void GetColumnName(std::u16string_view table, LONG column, std::u16string* value);
  void GetColumnType(std::u16string_view table, std::u16string_view column, std::u16string* value);
  void AddColumn(std::u16string_view table, std::u16string_view column, std::u16string_view typeKeyword, int size,
                 int decimals);
  void GetColumnValue(std::u16string_view table, std::u16string_view column, VARIANT* value);
  void SetColumnValue(std::u16string_view table, std::u16string_view column, const VARIANT* value);
  void DelColumn(std::u16string_view table, std::u16string_view column);
  void ColumnCount(std::u16string_view table, LONG* value);
  void RowCount(std::u16string_view table, LONG* value);
  void LoadRow(std::u16string_view table, LONG row);
  void SaveRow(std::u16string_view table, std::u16string_view statusKeyword);
  void GetRowStatus(std::u16string_view table, LONG row, std::u16string* value);

  // Variables.
  void AddVar(std::u16string_view name, std::u16string_view typeKeyword, int size);
  void GetVar(std::u16string_view name, VARIANT* value);
  void SetVar(std::u16string_view name, const VARIANT* value);
  void DelVar(std::u16string_view name);
  int FindVariable(std::u16string_view name) const;
  void RemoveVariable(std::u16string_view name);
  void ClearVariables();
  int VariableCount() const { return m_variables.GetSize(); }
  XDataColumn& VariableAt(int index) { return *m_variables[index]; }
  // Each item of `text` (cut at any of `itemSeparators`, quote-aware, quotes
  // removed) that holds a "=" becomes a STRING variable: its name what is
  // before the first "=" without blanks and tabs at its ends, its value all
  // after it (empty when nothing is); appended without looking for an equal
  // name.
  void ParseVariables(std::u16string_view text, std::u16string_view itemSeparators);
  // The same for a load's query ("name=value&..."), read as server pages
  // read a query: cut at every "&", names and values URL-decoded in the
  // page's code page, so that any text, "&" and "=" included, can be
  // searched for.
  void ParseQueryVariables(std::u16string_view query);

  // Statement texts and parameters.
  enum SqlKinds { kAllSql = 0, kSelectSql = 1, kChangeSql = 2 };
  void LoadStatementSQL(XADOStatement& statement, int kind);
  // Rewrites `sql` with "?" for each ":name" and appends one parameter per
  // name to the statement's command, from the first variable of that name
  // (case counts) or else from the table's column of that name; false
  // (30205) when a name finds neither.
  bool BindParameters(XADOStatement& statement, XDataTable* table, std::u16string& sql);
  // A parameter bound from a variable or the row's column, none of that
  // name, or a value refused (the error set).
  enum class Binding { kBound, kNothing, kRefused };
  Binding BindParameter(XADOStatement& statement, XDataTable* table, std::u16string_view name);

  XDataSet& Tables() { return m_tables; }
  // Clears the tables, the control entries, the parameter text and the
  // variables.
  void Reset();

  // ---- Requests ---------------------------------------------------------------
  // A data set's load ("localdb://" plus the element id and "?" pairs):
  // runs SelectSQL with the pairs as variables (or, in user mode, lets the
  // page's script do the work in OnUserMain) and answers the table "output"
  // as the packet "out" and a result packet. The answer is a task-allocator
  // block the caller frees.
  void GetData(LPSTR* value, LONG* size, std::u16string_view argument);
  // A transaction's request body: runs the insert, update and delete texts
  // of the statement named after the service for the rows of the request
  // table, in one database transaction, and answers the output tables and
  // a result packet.
  void TRData(const char* request, LONG size, LPSTR* answer, LONG* answerSize);
  // Reads the request's control text, parameter text and tables; false when
  // it does not hold together (nothing is then loaded).
  bool ParseRequest(const char* request, size_t size);
  // The code page of the page the database serves: the narrow texts of its
  // tables, requests and answers are in it, as the page's data set and
  // transaction read and write them (the system ANSI code page until set).
  void SetCodePage(UINT codePage) { m_tables.SetCodePage(codePage); }
  // User mode: Type is "User" (ASCII case ignored, blanks and tabs around it
  // cut).
  void UpdateUserMode();
  bool UserMode() const { return m_userMode; }
  XControl& Control() { return m_control; }
  const std::u16string& ControlText() const { return m_controlText; }
  const std::optional<std::u16string>& ParameterText() const { return m_parameterText; }

 protected:
  // Publishes a failure, its text in the page's language: Korean for a
  // Korean page, English for any other.
  void SetError(LONG code, std::u16string message);
  void AddParsedVariable(std::u16string_view name, std::u16string_view value);
  void ConnectionFailed() { SetError(kConnectionBase + m_ado.ErrorCode(), m_ado.ErrorMessage()); }
  void StatementFailed(const XADOStatement& s) { SetError(kStatementBase + s.ErrorCode(), s.ErrorMessage()); }
  void TableSetFailed() { SetError(kTableSetBase + m_tables.ErrorCode(), m_tables.ErrorMessage()); }
  void TableFailed(const XDataTable& t) { SetError(kTableBase + t.ErrorCode(), t.ErrorMessage()); }
  // The statement of that name; null with 10100 published when none.
  XADOStatement* Statement(std::u16string_view name);
  // The table of that name; null with 20100 published when none.
  XDataTable* Table(std::u16string_view name);

  // An event of _ILocalDBEvents, with the statement name where it takes one;
  // the page's handlers may call any member meanwhile.
  virtual void FireEvent(DISPID id, std::u16string_view statement = {});
  // Whether the page may have SQL run for it (its zone); the core alone
  // serves anyone.
  virtual bool PageMayUseDatabase() { return true; }
  // Publishes the refusal of a page that may not use the database.
  void Refuse();
  // Whether the page may name files of this machine itself (its zone); a
  // page that may not has its database file chosen by the user. (No SQL of
  // any page attaches, detaches or vacuums into files.)
  virtual bool PageMayNameFiles() { return true; }
  // The database file a path the page named stands for: the user's choice
  // for a page that may not name files (nothing when the user chose none).
  virtual std::optional<std::u16string> ChooseDatabaseFile(std::u16string_view path) {
    return std::u16string(path);
  }
  // Connects with the connection string, its files vetted for the page;
  // publishes the failure.
  bool OpenConnection();

  // The steps of the requests (local_db_requests.cpp).
  struct Answer;
  bool BuildAndHandOut(Answer& answer, const std::vector<std::u16string>& pairs);
  void ErrorAnswer(Answer& answer);
  void LoadOutputTable(XADOStatement*& statement, Answer& answer);
  bool RunRequestRows(XDataTable& table, Answer& answer);

  XADO m_ado;
  XDataSet m_tables;
  XPtrArray<std::unique_ptr<XDataColumn>> m_variables;
  XControl m_control;
  std::u16string m_controlText;
  std::optional<std::u16string> m_parameterText;
  bool m_userMode = false;
  bool m_answering = false;  // a request is being answered
};

// Codes of the core's own: a page outside the local machine, intranet and
// trusted zones, a request made while another is being answered (from one
// of its event handlers), and a file the page may not name.
inline constexpr LONG kRefusedZone = 30300;
inline constexpr LONG kRequestBusy = 30301;
// A file the page named that it may not: a connection string's file the
// user did not choose, or one it may never name (a library), or SQL that
// attaches, detaches or vacuums into files.
inline constexpr LONG kRefusedFile = 30302;

}  // namespace folio::localdb
