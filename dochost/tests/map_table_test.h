// Parsing small mapping tables in tests.
#pragma once

#include <string>

#include "core/wtext.h"
#include "dochost/maptable/map_table_parser.h"

namespace folio::dochost::testing {

struct ParsedTable {
  PageTreeHolder holder;
  bool failed = false;
  std::u16string message;
  int line = 0;
  int column = 0;
  std::string dump;  // DumpMapTable as UTF-8

  CPTree& tree() { return *holder.tree; }
};

// Parses text (ANSI bytes) into a new table tree.
inline void ParseTable(const std::string& text, ParsedTable& out) {
  CMapTableParser::CreateTableTree(out.holder);
  CMapTableParser parser;
  parser.Begin(out.holder.tree);
  out.failed = parser.Feed(text.data(), text.size());
  out.message = parser.Message();
  out.line = parser.Line();
  out.column = parser.Column();
  parser.End();
  out.dump = core::Utf16ToUtf8(DumpMapTable(*out.holder.tree));
}

}  // namespace folio::dochost::testing
