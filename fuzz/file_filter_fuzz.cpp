// The file chooser's filter list under arbitrary own filter texts and
// bits: the first four bytes are the bits, the rest is the own text read as
// UTF-16 (zero bytes make its separators). The list never outgrows its room
// and always ends with its double terminator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filecontrol/file_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::int32_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  std::u16string own((size - 4) / 2, u'\0');
  std::memcpy(own.data(), data + 4, own.size() * 2);
  const UINT codePage = data[4] & 1 ? 949 : 1252;
  folio::filecontrol::FileFilter filter = folio::filecontrol::BuildFileFilter(own, bits, codePage);
  if (filter.bytes > folio::filecontrol::kFilterBytes || filter.list.empty() || filter.list.back() != u'\0') std::abort();
  if (filter.list.size() > 1 && filter.list[filter.list.size() - 2] != u'\0') std::abort();
  bool single = false;
  std::optional<std::u16string> joined = folio::filecontrol::JoinSelection(own, u'/', codePage, &single);
  if (joined && joined->size() > folio::filecontrol::kJoinedBytes) std::abort();
  return 0;
}
