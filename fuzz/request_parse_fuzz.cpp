// A transaction's request as the local database reads it, from arbitrary
// bytes: the multipart body (ParseRequest, which loads the request tables),
// its key-value binding (XControl::Parse) and its parameters
// (ParseVariables). A request that does not hold together loads nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "localdb/local_db.h"

using namespace folio::localdb;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "request_parse: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // The transaction puts a zero byte after its body.
  std::string request(reinterpret_cast<const char*>(data), size);
  request.push_back('\0');
  CLocalDB db;
  if (!db.ParseRequest(request.data(), size)) {
    Check(db.Tables().TableCount() == 0, "a request that does not hold together loaded tables");
    return 0;
  }
  for (int t = 0; t < db.Tables().TableCount(); ++t) {
    XDataTable& table = *db.Tables().TableAt(t);
    for (int r = 0; r < table.RowCount(); ++r) Check(table.LoadRow(r), "a loaded row does not load");
  }
  db.Control().Parse(db.ControlText());
  for (const auto& entry : db.Control().inputs) Check(entry->kind == u'I' || entry->kind == u'i', "an input of another kind");
  for (const auto& entry : db.Control().outputs) Check(entry->kind == u'O' || entry->kind == u'o', "an output of another kind");
  if (db.ParameterText()) db.ParseVariables(*db.ParameterText(), u",");
  return 0;
}
