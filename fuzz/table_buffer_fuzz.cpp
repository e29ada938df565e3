// A request table read from arbitrary bytes as a data-set buffer body, then
// written as a table packet. What loads must write out, and the packet must
// carry every row and column it loaded; what is refused leaves the table
// empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/buffer_format.h"
#include "localdb/data_table.h"

using namespace folio::localdb;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "table_buffer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  XDataTable table(u"request");
  if (!table.LoadBuffer(data, size)) {
    Check(table.ColumnCount() == 0 && table.RowCount() == 0, "a refused body left columns or rows");
    return 0;
  }
  for (int r = 0; r < table.RowCount(); ++r) Check(table.LoadRow(r), "a loaded row does not load");
  const std::string packet = table.WritePacket();
  Check(!packet.empty(), "a loaded table does not write");
  const auto* body = reinterpret_cast<const unsigned char*>(packet.data()) + 128;
  namespace wire = folio::common::wire;
  Check(wire::Get32(body + wire::kRowCount) == static_cast<std::uint32_t>(table.RowCount()), "rows lost");
  Check(wire::Get32(body + wire::kColumnCount) == static_cast<std::uint32_t>(table.ColumnCount()), "columns lost");
  return 0;
}
