// Helpers for the tests of the local database's requests: a core that logs
// the events it fires (and lets a test act in its handlers), and answers
// read back by the data set's own reader (requests: request_builder.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ado_test_support.h"
#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "common/localdb_interfaces.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dataset/answer_loader.h"
#include "dataset/record_store.h"
#include "localdb/local_db.h"
#include "request_builder.h"

namespace folio::localdb::testing {

using core::Variant;

// A text as answers carry it: in the system ANSI code page.
inline std::string Ansi(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

inline const char* EventName(DISPID id) {
  switch (id) {
    case DISPID_LOCALDB_ONCONNECT: return "OnConnect";
    case DISPID_LOCALDB_ONDISCONNECT: return "OnDisConnect";
    case DISPID_LOCALDB_ONBEGIN: return "OnBegin";
    case DISPID_LOCALDB_ONEND: return "OnEnd";
    case DISPID_LOCALDB_ONBEFOREEXEC: return "OnBeforeExec";
    case DISPID_LOCALDB_ONAFTEREXEC: return "OnAfterExec";
    case DISPID_LOCALDB_ONBEFOREFETCH: return "OnBeforeFetch";
    case DISPID_LOCALDB_ONAFTERFETCH: return "OnAfterFetch";
    case DISPID_LOCALDB_ONBEFOREINSERT: return "OnBeforeInsert";
    case DISPID_LOCALDB_ONAFTERINSERT: return "OnAfterInsert";
    case DISPID_LOCALDB_ONBEFOREUPDATE: return "OnBeforeUpdate";
    case DISPID_LOCALDB_ONAFTERUPDATE: return "OnAfterUpdate";
    case DISPID_LOCALDB_ONBEFOREDELETE: return "OnBeforeDelete";
    case DISPID_LOCALDB_ONAFTERDELETE: return "OnAfterDelete";
    case DISPID_LOCALDB_ONUSERMAIN: return "OnUserMain";
    default: return "?";
  }
}

// The core with its events logged as "OnBegin(Select)" and so on.
class RecordingDB : public CLocalDB {
 public:
  std::vector<std::string> events;
  std::function<void(DISPID, std::u16string_view)> handler;
  bool refused = false;

  std::string Events() const {
    std::string all;
    for (const std::string& e : events) all += (all.empty() ? "" : ",") + e;
    return all;
  }

 protected:
  void FireEvent(DISPID id, std::u16string_view statement) override {
    events.push_back(std::string(EventName(id)) +
                     (statement.empty() ? "" : "(" + core::Utf16ToUtf8(statement) + ")"));
    if (handler) handler(id, statement);
  }
  bool PageMayUseDatabase() override { return !refused; }
};

// An answer read back: its tables as the data set loads them (the last
// table packet), its result lines and whether the load failed.
struct ReadAnswer {
  std::string raw;
  std::vector<std::string> packetNames;  // in order, with their types: "01:out", "99:RQ_DATA"
  std::vector<std::string> resultLines;
  std::string table;                     // rows as the data set exports them
  int columns = -1;
  int rows = -1;
  std::vector<int> sizes;  // the data set's column sizes
};

inline ReadAnswer Read(LPSTR bytes, LONG size) {
  ReadAnswer read;
  read.raw.assign(bytes ? bytes : "", bytes ? static_cast<size_t>(size) : 0);
  CoTaskMemFree(bytes);
  for (size_t at = read.raw.find('\xFE'); at != std::string::npos && at + 128 <= read.raw.size();
       at = read.raw.find('\xFE', at + 1)) {
    const std::string name = read.raw.substr(at + 36, 40);
    read.packetNames.push_back(read.raw.substr(at + 34, 2) + ":" + name.substr(0, name.find('\0')));
    at += 127 + std::stoul(read.raw.substr(at + 118, 10));
  }
  dataset::CPaxelRecord store;
  dataset::BufferContext context;
  context.codePage = core::ResolveCodePage(CP_ACP);
  dataset::AnswerLoader loader(store, context);
  loader.BeginLoad(false, false);
  loader.ReadWholeAnswer(read.raw.data(), read.raw.size());
  read.resultLines = loader.ResultLines();
  read.columns = store.GetColumnCount();
  read.rows = store.GetRowCount();
  for (int c = 0; c < read.columns; ++c) read.sizes.push_back(store.Column(c)->size);
  for (int r = 1; r <= read.rows; ++r) {
    core::Bstr line;
    store.ExportText(r, 1, 1, &line);
    read.table += std::to_string(store.GetRowStatus(r - 1)) + ":" + line.utf8();
  }
  return read;
}

class RequestTest : public ado::testing::AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    m_db.Ado().connectionString = SqliteConnectionString();
    ASSERT_TRUE(Run(Connection(), u"create table t(id varchar(10), name varchar(20), qty integer, at timestamp, "
                                  u"big bigint, pic blob, amount numeric(10,2))"));
  }
  // A connection of the test's own on the same file.
  _Connection* Connection() {
    if (!m_check) m_check = OpenSqlite();
    return m_check.get();
  }
  LONG Rows(std::u16string_view where = {}) { return Count(Connection(), u"t " + std::u16string(where)); }
  ReadAnswer GetData(std::u16string_view argument) {
    LPSTR bytes = nullptr;
    LONG size = 0;
    m_db.GetData(&bytes, &size, argument);
    return Read(bytes, size);
  }
  ReadAnswer TRData(const std::string& request) {
    std::string copy = request + '\0';  // the transaction puts a zero byte after its body
    LPSTR bytes = nullptr;
    LONG size = 0;
    m_db.TRData(copy.data(), static_cast<LONG>(request.size()), &bytes, &size);
    return Read(bytes, size);
  }

  RecordingDB m_db;
  ado::testing::ComPtr<_Connection> m_check;
};

}  // namespace folio::localdb::testing
