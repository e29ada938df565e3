// The file kinds of the office export: their limits and extensions.
#include <string_view>

#include "core/wtext.h"
#include "grid/export/export_office.h"
#include "grid/export/paxel_office.h"

namespace folio::grid {

int OfficeColumnLimit(int kind) {
  switch (kind) {
    case kOfficeXlsx:
    case kOfficeCell: return 16384;
    case kOfficeOds: return 1024;
    default: return 256;
  }
}

int OfficeSheetRows(int kind) { return kind == kOfficeXlsx ? 1048576 : 65536; }

int OfficeKindOfPath(std::u16string_view path) {
  if (path.size() < 4) return kOfficeXls;
  const std::u16string_view last = path.substr(path.size() - 4);
  if (core::WcsIEqualAscii(last, u"xlsx")) return kOfficeXlsx;
  if (core::WcsIEqualAscii(last, u"cell")) return kOfficeCell;
  if (core::WcsIEqualAscii(last, u".nxl")) return kOfficeNxl;
  if (core::WcsIEqualAscii(last, u".ods")) return kOfficeOds;
  return kOfficeXls;
}

const char16_t* OfficeExtension(int kind) {
  switch (kind) {
    case kOfficeXlsx: return u"xlsx";
    case kOfficeCell: return u"cell";
    case kOfficeNxl: return u"nxl";
    case kOfficeOds: return u"ods";
    default: return u"xls";
  }
}

}  // namespace folio::grid
