// XDataSet: the local database's set of in-memory tables, and the answer it
// builds from them: a stream of data-set packets, one table packet (type
// 01) per (table, packet name) pair each followed by a zero byte, then one
// result packet (type 99) that tells success or failure.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/types.h"
#include "localdb/data_table.h"
#include "localdb/ptr_array.h"

namespace folio::localdb {

class XDataSet {
 public:
  XDataSet() = default;
  virtual ~XDataSet() = default;
  XDataSet(const XDataSet&) = delete;
  XDataSet& operator=(const XDataSet&) = delete;

  int ErrorCode() const { return m_errorCode; }
  const std::u16string& ErrorMessage() const { return m_errorMessage; }
  void ClearError();

  // The code page of the narrow texts in the tables and packets (the
  // page's, that the data set and the transaction read and write with); the
  // system ANSI code page until set. Every table takes it.
  void SetCodePage(UINT codePage);
  UINT CodePage() const { return m_codePage; }

  // Appends a new empty table, even when one of that name exists; null when
  // there is no memory.
  XDataTable* AddTable(std::u16string_view name);
  // The first table of exactly that name (case counts); null (code 100,
  // "Not Found DataTable") when none.
  XDataTable* FindTable(std::u16string_view name);
  int TableCount() const { return m_tables.GetSize(); }
  XDataTable* TableAt(int index) { return m_tables[index].get(); }
  // Deletes every table (an answer not yet handed out stays).
  void Clear();

  // The data-set buffers of a transaction request's dataset part, one after
  // the other: each wrapped (0xFF, kind, body size in ten characters, 0xFF)
  // and named by its body's first 40 bytes. A whole table ('G') becomes a
  // table of that name; other kinds are passed over. False, with every
  // table it added removed, when the buffers do not hold together within
  // `size` bytes or a body is refused.
  bool LoadRequestTables(const char* buffers, size_t size, long count);

  // Builds the answer from `pairs` (entries 2k and 2k + 1: the table name
  // and the packet name of pair k), the result name, code and message, and
  // keeps it until it is handed out. The message is written back as the
  // result packet leaves it ("Success" for code 0, "Fail" for a shorter
  // message than two characters with another code). Answers the answer's
  // size (without its last zero byte), or -1 when a table is missing (code
  // 100) or memory runs out (code 11); nothing is kept then.
  LONG BuildAnswer(const std::vector<std::u16string>& pairs, std::u16string_view resultName, LONG code,
                   std::u16string& message);
  // The result packet alone; empty when there is no memory.
  std::string BuildResultPacket(std::u16string_view resultName, LONG code, std::u16string& message);
  // Hands the answer to the caller, in a task-allocator block the caller
  // frees (null and 0 when there is none).
  void DetachAnswer(LPSTR* buffer, LONG* size);
  LONG AnswerSize() const { return m_answerSize; }

 private:
  struct TaskFree {
    void operator()(char* p) const;
  };

  XPtrArray<std::unique_ptr<XDataTable>> m_tables;
  UINT m_codePage = CP_ACP;
  int m_errorCode = 0;
  std::u16string m_errorMessage;
  std::unique_ptr<char, TaskFree> m_answer;
  LONG m_answerSize = 0;
};

}  // namespace folio::localdb
