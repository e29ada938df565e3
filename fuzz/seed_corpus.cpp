// Writes the fuzzers' seed corpora from the test fixtures:
//   seed_corpus <fuzz dir>   ->   <fuzz dir>/corpus/<target>/<name>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "buffer_fixtures.h"

using namespace folio::dataset;
using namespace folio::dataset::fixtures;

namespace {

void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_corpus <fuzz dir>\n");
    return 2;
  }
  const std::filesystem::path reader = std::filesystem::path(argv[1]) / "corpus" / "buffer_reader";
  BufferContext context;
  context.ownId = u"ds";

  CPaxelRecord mixed;
  AddMixedColumns(mixed);
  AddMixedRows(mixed, 1, 3);
  context.useChangeInfo = false;
  std::string whole = ImageOf(mixed, context);
  Write(reader, "mixed_whole", whole);
  std::string part = whole;
  part[1] = 'S';
  Write(reader, "mixed_first_part", part);
  part[1] = 'F';
  Write(reader, "mixed_further_part", part);
  Write(reader, "end_of_parts", "\xFFX");

  mixed.SetCellString(0, 1, u"changed", true);
  mixed.DeleteRow(1, true);
  mixed.InsertRowTextW(0, u"k9,new,9,9.5,20240909,9,N", kRowInserted, 0);
  context.useChangeInfo = true;
  context.useUpdate = false;
  Write(reader, "mixed_changes", ImageOf(mixed, context));

  HexCodec codec;
  context.codec = &codec;
  context.encodeColumns = {u"name", u"qty", u"price", u"big"};
  Write(reader, "mixed_encoded", ImageOf(mixed, context));
  context.codec = nullptr;
  context.encodeColumns.clear();

  CPaxelRecord empty;
  empty.AddColumn(u"a", kTypeString, kPropNormal, 10, 0);
  empty.AddConstColumn(u"c", u"X");
  Write(reader, "empty_table", ImageOf(empty, context));

  CPaxelRecord urls;
  urls.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  urls.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  urls.AppendRowTextW(u"1,http://x/a.jpg", kRowNormal, 0);
  context.useChangeInfo = false;
  Write(reader, "url_columns", ImageOf(urls, context));

  Write(reader, "server_answer", Wrap('G', ServerBody()));
  return 0;
}
