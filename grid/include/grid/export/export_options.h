// The option bits the spreadsheet runs behind a progress dialog share
// (GridToExcel and GridToExcel97, GridToViroza and GridToVirozaEx).
#pragma once

#include "core/types.h"

namespace folio::grid {

inline constexpr LONG kOptionHidden = 0x0002;            // hidden columns too
inline constexpr LONG kOptionUnseen = 0x0004;            // work hidden and quit; only with saving
inline constexpr LONG kOptionSave = 0x0008;              // save the book
inline constexpr LONG kOptionDialog = 0x0010;            // the user chooses the file
inline constexpr LONG kOptionAddSheet = 0x0020;          // add the sheet to the book at the path
inline constexpr LONG kOptionDialogCancelEnds = 0x0040;  // a cancelled dialog ends the call

}  // namespace folio::grid
