// Mapping tables: any bytes parse into a rule model or fail with a message;
// the model is then read and released without a leak.
#include <cstddef>
#include <cstdint>

#include "dochost/maptable/map_table_parser.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PageTreeHolder holder;
  if (CMapTableParser::CreateTableTree(holder) != 0) return 0;
  CMapTableParser parser;
  parser.Begin(holder.tree);
  const bool failed = parser.Feed(data, size);
  parser.End();
  if (!failed) {
    // Walk what the translator would read.
    PageFolder* description = holder.tree->ResolvePath(kDescriptionPath, nullptr);
    ResolvedRule rule;
    FindElementRule(*holder.tree, description, u"qvgrid", &rule);
    (void)DumpMapTable(*holder.tree);
  }
  return 0;
}
