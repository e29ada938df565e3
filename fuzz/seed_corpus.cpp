// Writes the fuzzers' seed corpora from the test fixtures:
//   seed_corpus <fuzz dir>   ->   <fuzz dir>/corpus/<target>/<name>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "answer_checks.h"
#include "buffer_fixtures.h"
#include "common/packet_writer.h"
#include "image_answer_fixtures.h"
#include "request_builder.h"

using namespace folio::dataset;
using namespace folio::dataset::fixtures;

namespace {

void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Answers to loads, each behind the options byte of answer_checks.h.
void WriteAnswerSeeds(const std::filesystem::path& corpus) {
  const std::filesystem::path packets = corpus / "packet_stream", framings = corpus / "older_framing",
                              csv = corpus / "csv_answer";
  const std::string table = folio::common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}));
  folio::common::PacketOptions sealed, deflated;
  sealed.sessionKey = kFuzzSessionKey;
  deflated.compress = true;
  Write(packets, "every_type", OptionsByte(false, false, 7) + EveryPacketType());
  Write(packets, "enciphered", OptionsByte(true, false, 13) +
                                   folio::common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}), sealed) +
                                   folio::common::WritePacket(2, "noheader\n\"c\",3\n", deflated));
  Write(packets, "failure_result",
        OptionsByte(false, false, 1) + table + folio::common::WriteResultPacket(false, "ERR", "9", "no table"));
  Write(packets, "local_database",
        OptionsByte(false, false, 64) + table + folio::common::WriteResultPacket(true, "RESULT", "0", "2 rows"));
  Write(packets, "append_text",
        OptionsByte(false, true, 3) + folio::common::WritePacket(2, "usetitle\ntitle\n\"c\",3\n\nSUCC,,,,ok\n"));

  Write(framings, "one_stream", OptionsByte(false, false, 9) + OneStream(7, "OK:x:fine", IdTableBody({u"a,1"}), 2));
  Write(framings, "failed_stream", OptionsByte(false, false, 2) + OneStream(-1, "ERR:x:bad", IdTableBody({u"a,1"})));
  const std::string parts =
      Part('S', IdTableBody({u"a,1"})) + Part('F', IdTableBody({u"b,2"})) + Part('X', "");
  Write(framings, "parts", OptionsByte(false, false, 11) + parts);
  Write(framings, "parts_append", OptionsByte(false, true, 4) + parts);

  Write(csv, "success", OptionsByte(false, false, 5) + "id:str(10),n:int\n\"a\",1\n\"b\",2\n\nSUCC,,,,done\n");
  Write(csv, "failure", OptionsByte(false, false, 1) + "\r\n\nFAIL,x,y,z,denied\r\n");
  Write(csv, "constants", OptionsByte(false, false, 6) +
                              "constantkey:dept=10,\"name\"=\" A \"\nid:str(4):keyvalue,d:dec(9.2),t:date,u:url,"
                              "c:char(2),b:bigint\n\"a\\\"b\",1.5,20240101,http://x,\xB0\xA1,-9\n'x\ny',,,,,\n");
  Write(csv, "append", OptionsByte(false, true, 2) + "usetitle\ntitle line\n\"c\",3\n\"d\",4\n");
  Write(csv, "other_result", OptionsByte(false, false, 8) + "id\n\"a\"\n\n\nERROR,,,,x\n\"b\"\n");
}

// The local database's inputs: SQL texts behind their parameter texts, and
// request table bodies (a data set's buffers without their wrappers).
void WriteLocalDbSeeds(const std::filesystem::path& corpus, const std::filesystem::path& reader) {
  const std::filesystem::path sql = corpus / "sql_parameters", tables = corpus / "table_buffer";
  const auto seed = [](std::string_view arguments, std::string_view text) {
    return std::string(arguments) + '\0' + std::string(text);
  };
  Write(sql, "comment_and_quotes", seed("id=7", "select * from t where a = :id and b = ':x' -- :y\nand c = :id"));
  Write(sql, "block_comment", seed("z=1", "select a/* :z */from t where b = :z"));
  Write(sql, "quoted_line_break", seed("v=1", "insert into t values('x\n--y', :v)"));
  Write(sql, "row_values", seed("a=1,b=2", "update t set name = :name, day = :day where id = :id and a = :a"));
  Write(sql, "trailing_colon", seed("", "select :"));
  Write(sql, "missing_name", seed("a=1&b=&c=x=y&=5&d='p&q'", "select :d, :e"));
  using folio::localdb::testing::Buffer;
  using folio::localdb::testing::Request;
  const std::filesystem::path requests = corpus / "request_parse";
  const std::string rows = Buffer("dsClient", {{"n", "new", 5, 2}, {"u", "changed", 6, 3}, {"d", "", 0, 4}});
  Write(requests, "insert_update_delete", Request("Svc(I:dsSvc=dsClient,O:dsSvc=dsClient)", "", {rows}));
  Write(requests, "parameters_two_inputs",
        Request("Svc(Input:dsSvc=dsClient, I:other=dsOther, O:other=back)", "a=1,b=2\r",
                {Buffer("dsOther", {{"o", "other", 9, 2}}), rows}));
  Write(requests, "parts_passed_over", Request("Svc(I:a=b)", "", {Buffer("b", {{"x", "", 1, 2}}, 'S'), rows}));
  Write(requests, "compressed_part", Request("Svc(I:a=b)", "", {rows}, "compressdataset"));
  for (const auto& entry : std::filesystem::directory_iterator(reader)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.size() > wire::kWrapperSize) Write(tables, entry.path().filename().string(), image.substr(wire::kWrapperSize));
  }
}

// Image-set answers in their three forms, behind the byte that sets the
// size of the chunks they arrive in.
void WriteImageSetSeeds(const std::filesystem::path& corpus) {
  namespace img = folio::imageset::testing;
  const std::filesystem::path dir = corpus / "imageset_answer";
  const std::vector<img::PictureRow> three = {{"alpha", 2, "AA"}, {"beta", 1, "B"}, {"gamma", 3, "GGG"}};
  const std::vector<img::PictureRow> two = {{"delta", 2, "DD"}, {"epsilon", 0, "E"}};
  Write(dir, "older", "\x05" + img::OlderAnswer(0, "server:x:Done", three));
  Write(dir, "older_negative", "\x17" + img::OlderAnswer(-3, "no colon", two));
  Write(dir, "parts", "\x0B" + img::OlderUnit(0, "a:ok", 'S', img::PictureBody(three)) +
                          img::OlderUnit(0, "b:ok", 'F', img::PictureBody(two)) + img::OlderUnit(0, "c", 'X', ""));
  Write(dir, "packets", "\x03" + img::ErrorListPacket("Result,0,\"Succeeded, all\"\n") +
                            img::Packet(1, img::PictureBody(three)) + img::Packet(1, img::PictureBody(two)));
  Write(dir, "list_first", "\x3F" + img::Packet(0, "<list/>") + img::Packet(1, img::PictureBody(two)));
  const std::string body = img::PictureBody(three);
  std::string packed(compressBound(static_cast<uLong>(body.size())), '\0');
  uLongf length = static_cast<uLongf>(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(body.data()),
           static_cast<uLong>(body.size()));
  packed.resize(length);
  std::string deflated = img::Packet(1, packed);
  deflated[folio::common::packet::kCompressAt] = folio::common::packet::kCompressed;
  deflated.replace(folio::common::packet::kOriginalSizeAt, 10, img::Decimal(static_cast<long long>(body.size())));
  Write(dir, "compressed", "\x20" + img::ErrorListPacket("a,b,c\n") + deflated);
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

  WriteAnswerSeeds(std::filesystem::path(argv[1]) / "corpus");
  WriteLocalDbSeeds(std::filesystem::path(argv[1]) / "corpus", reader);
  WriteImageSetSeeds(std::filesystem::path(argv[1]) / "corpus");
  return 0;
}
