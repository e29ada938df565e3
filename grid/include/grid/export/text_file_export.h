// The text file export: the grid's header, summary line and rows as a CSV,
// tab-delimited or fixed-layout file in the system's ANSI code page, lines
// ended by CR LF, no byte-order mark.
#pragma once

#include <string_view>

#include "grid/export/export_grid_view.h"

namespace folio::grid {

// Writes the file (options: the kExport* flags of grid/export_text.h); 1
// when it was written whole, else 0. The save dialog shows when the
// switches or the page's files rule ask for it.
int ExportTextFile(ExportGridView& grid, std::u16string_view filename, std::u16string_view delimiter, int options);
// The same by ExportFileEx's file type: 0 comma-separated, 1 tab-delimited,
// 2 fixed layout, 3 comma-separated in the other layout; any other type
// the other layout with nothing between the fields.
int ExportTextFileOfType(ExportGridView& grid, std::u16string_view filename, LONG type, bool exportHidden,
                         bool appending);

}  // namespace folio::grid
