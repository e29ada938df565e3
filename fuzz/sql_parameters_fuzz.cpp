// The local database's SQL parameters under arbitrary input: the input up
// to its first zero byte is a parameter text ("name=value&..." made into
// variables, as a load's argument is), the rest an SQL text (UTF-8). The
// text is rewritten and bound against the variables and a request row.
// A rewritten text is never longer than the text it came from; a text with
// a name that binds nothing is left as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/wtext.h"
#include "localdb/local_db.h"
#include "localdb/type_codes.h"

using namespace folio;
using namespace folio::localdb;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "sql_parameters: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::u16string arguments = core::Utf8ToUtf16(input.substr(0, split));
  const std::u16string sql = split == std::string::npos ? std::u16string() : core::Utf8ToUtf16(input.substr(split + 1));

  CLocalDB db;
  db.ParseQueryVariables(arguments);
  db.ParseVariables(arguments, u",");
  XDataTable* row = db.Tables().AddTable(u"request");
  row->AddColumn(u"id", kTypeInt, 4, 0);
  row->AddColumn(u"day", kTypeDate, 8, 0);
  row->AddColumn(u"name", kTypeString, 11, 0);
  row->SetText(1, u"20240105");
  // Binding without a command: every parameter is refused by the statement,
  // which a real execution would then report; the rewriting is what is run.
  XADOStatement statement(u"s");
  std::u16string rewritten = sql;
  const bool bound = db.BindParameters(statement, row, rewritten);
  Check(rewritten.size() <= sql.size(), "the rewritten text grew");
  if (!bound) {
    Check(rewritten == sql, "a text whose names did not bind was changed");
    Check(db.errorCode == 30205, "a failed binding did not say so");
  }
  return 0;
}
