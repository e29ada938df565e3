// Screen documents through the translate buffer: any bytes, split where the
// input says, with a small table or the built-in one (the library's
// resource 206, compiled into this program too). The output is read as it
// comes; nothing leaks, nothing reads past anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dochost/maptable/map_table_parser.h"
#include "dochost/store/win_util.h"
#include "dochost/translate/translate_buffer.h"
#include "win/module.h"
#include "win/responder.h"

using namespace folio::dochost;

namespace {

const char kSmallTable[] =
    "define = ( FOLIO_PREFIX = \"<p>\"; FOLIO_SUFFIX = \"</p>\"; STYLE_ELEMENT = style;\n"
    "           UNICODE_PAGE = \"@/Decode[$componentset == 'unicode', 1, 0]\"; )\n"
    "description = ( box = ( start = ( text = ( \"<div \", $*name=$*value, \">\" ) ) end = ( text = ( \"</div>\" ) )\n"
    "                        ^item = ( ) ) style = ( ) script = ( ) quiet = ( notext ) )\n";

PageTreeHolder* Table(bool builtin) {
  static PageTreeHolder tables[2];
  PageTreeHolder& holder = tables[builtin ? 1 : 0];
  if (!holder.tree) {
    CMapTableParser::CreateTableTree(holder);
    CMapTableParser parser;
    parser.Begin(holder.tree);
    if (builtin) {
      DWORD size = 0;
      auto bytes = XWinUtil().LoadResourceBytes(GetModuleHandleW(nullptr), 206, &size);
      if (bytes) parser.Feed(bytes.get(), size);
    } else {
      parser.Feed(kSmallTable, sizeof kSmallTable - 1);
    }
    parser.End();
  }
  return &holder;
}

struct Silent : folio::win::Responder {
  int Answer(const folio::win::Question& q) override { return q.defaultAnswer; }
  void Notify(const folio::win::Notice&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (folio::win::SetResponder(std::make_shared<Silent>()), true);
  (void)quiet;
  if (size < 2) return 0;
  PageTreeHolder* table = Table(data[0] & 1);
  const size_t piece = 1 + data[1] % 97;
  CTranslateBuffer buffer;
  buffer.Init(table->tree, nullptr, u"file:///fuzz/doc.fol");
  char out[512];
  bool ok = true;
  for (size_t at = 2; at < size && ok; at += piece) {
    const size_t n = std::min(piece, size - at);
    ok = buffer.Feed(data + at, static_cast<int>(n)) == 1;
    while (buffer.HasOutput()) buffer.ReadOutput(out, sizeof out);
  }
  if (ok) buffer.FeedFinal();
  while (buffer.HasOutput()) buffer.ReadOutput(out, sizeof out);
  buffer.Finish();
  return 0;
}
