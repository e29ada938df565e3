// What the grid's painting shares: the messages with which cells ask the
// grid window for its state, the colour a cell draws with, the translucent
// fill of every overlay and the transparent picture copy.
#pragma once

#include "common/wide_string.h"
#include "core/types.h"
#include "gdi/gdi_types.h"
#include "win/messages.h"

namespace folio::mgrid {

class CMColumn;
struct RowNode;

// wParam: a data-set row; the grid reads the row's values for the
// expressions evaluated from now on.
inline constexpr UINT kMsgEvaluationRow = WM_USER + 1;
// wParam 1, lParam: a CPositionState the grid fills.
inline constexpr UINT kMsgPositionState = WM_USER + 2;

struct CPositionState {
  int selectionMode = 1;  // 1 cell mode, 0 row selection
  const RowNode* currentRow = nullptr;
  long currentColumn = -1;
  common::CWideString currentColumnId;
};

// Sends the row message; nothing without a window.
void SendEvaluationRow(HWND window, long row);

// GDI draws a colour by its low 24 bits: -1 (an unknown colour) is white.
inline COLORREF PaintColor(COLORREF color) { return color & 0x00FFFFFF; }

// Blends a solid colour over the rectangle at a constant alpha (0-255).
void BlendSolid(HDC dc, int x, int y, int width, int height, COLORREF color, BYTE alpha);

// Stretches (srcX, srcY, srcWidth, srcHeight) of the picture onto the
// rectangle, leaving out the pixels of the transparent colour (the
// platform's transparent blit does the masking).
void TransparentStretch(HDC dc, int x, int y, int width, int height, HBITMAP picture, int srcX, int srcY, int srcWidth,
                        int srcHeight, COLORREF transparent);

// The size of a picture; 0 x 0 for none.
SIZE PictureSize(HBITMAP picture);

// Whether a check or radio cell's text shows it off: "F" in either case,
// or a text beginning with "0" (numeric zeros read so); anything else,
// the empty text too, is on. Painting, measuring and the toggles share it.
bool ToggleTextIsOff(const common::CWideString& text);
// Where a check or radio cell's picture sits in the cell: by the view
// cell's alignment (centred counts as left when the cell has a label).
RECT ToggleBoxRect(const CMColumn& column, const RECT& cell, HBITMAP picture, bool hasLabel);

}  // namespace folio::mgrid
