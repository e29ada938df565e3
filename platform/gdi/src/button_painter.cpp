// The standard button's own painting:
//   - a push button: a raised face (sunken while pushed, its text one pixel
//     down and right), a black frame around a default button, the text
//     centred, a dotted focus rectangle inside the face;
//   - a check box or radio button: its 13-pixel box or circle beside the
//     text (on the right with BS_LEFTTEXT), checked, grey while pushed or
//     disabled, the focus rectangle around the text;
//   - a group box: an etched frame from the middle of its caption's line
//     down, the caption on the parent's background eight pixels in.
// Disabled buttons write their text in the grey-text colour.
#include "button_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "win/controls.h"

namespace folio::gdi {

namespace {

using ButtonLook = folio::win::ButtonPicture;

constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;
constexpr int kGroupIndent = 8;

UINT HorizontalFormat(DWORD horizontal, UINT ownDefault) {
  switch (horizontal) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return ownDefault;
  }
}

// The text in its rectangle, one line (vertically placed by the style) or
// word-wrapped and centred as a block; answers the rectangle the text takes.
RECT DrawButtonText(HDC dc, const ButtonLook& picture, RECT area, UINT horizontal) {
  RECT used{};
  if (picture.text.empty()) return used;
  const int count = static_cast<int>(picture.text.size());
  UINT format = horizontal;
  if (picture.multiline) {
    format |= DT_WORDBREAK;
    RECT measured = area;
    DrawTextW(dc, picture.text.c_str(), count, &measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    if (picture.vertical == BS_TOP) {
    } else if (picture.vertical == BS_BOTTOM) {
      area.top = std::max(area.top, area.bottom - height);
    } else {
      area.top = std::max(area.top, area.top + (area.bottom - area.top - height) / 2);
    }
  } else {
    format |= DT_SINGLELINE;
    format |= picture.vertical == BS_TOP ? DT_TOP : picture.vertical == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;
  }
  used = area;
  DrawTextW(dc, picture.text.c_str(), count, &used, format | DT_CALCRECT);
  // DT_CALCRECT keeps the left and top; move the measured box where the
  // text really lands.
  const int width = used.right - used.left, height = used.bottom - used.top;
  if (format & DT_CENTER) used.left = area.left + (area.right - area.left - width) / 2;
  else if (format & DT_RIGHT) used.left = area.right - width;
  if (!picture.multiline) {
    if (format & DT_VCENTER) used.top = area.top + (area.bottom - area.top - height) / 2;
    else if (format & DT_BOTTOM) used.top = area.bottom - height;
  }
  used.right = used.left + width;
  used.bottom = used.top + height;
  DrawTextW(dc, picture.text.c_str(), count, &area, format);
  return used;
}

void PaintPush(HDC dc, const ButtonLook& picture) {
  RECT face = picture.client;
  if (picture.background) FillRect(dc, &face, picture.background);
  if (picture.defaultButton) {
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(dc, &face, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (picture.pushed ? DFCS_PUSHED : 0) | (picture.flat ? DFCS_FLAT : 0));
  SetTextColor(dc, GetSysColor(picture.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT text = face;
  InflateRect(&text, -2, -2);
  if (picture.pushed) OffsetRect(&text, 1, 1);
  DrawButtonText(dc, picture, text, HorizontalFormat(picture.horizontal, DT_CENTER));
  if (picture.focused) {
    RECT focus = face;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

void PaintBox(HDC dc, const ButtonLook& picture) {
  const RECT& client = picture.client;
  if (picture.background) FillRect(dc, &client, picture.background);
  RECT box;
  box.left = picture.leftText ? client.right - kBoxSize : client.left;
  if (picture.vertical == BS_TOP) box.top = client.top;
  else if (picture.vertical == BS_BOTTOM) box.top = client.bottom - kBoxSize;
  else box.top = client.top + (client.bottom - client.top - kBoxSize) / 2;
  box.right = box.left + kBoxSize;
  box.bottom = box.top + kBoxSize;
  UINT state = picture.kind == ButtonLook::Kind::Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (picture.check == BST_INDETERMINATE && picture.kind == ButtonLook::Kind::Check) state = DFCS_BUTTON3STATE;
  if (picture.check != BST_UNCHECKED) state |= DFCS_CHECKED;
  if (picture.pushed) state |= DFCS_PUSHED;
  if (!picture.enabled) state |= DFCS_INACTIVE;
  if (picture.flat) state |= DFCS_FLAT;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  RECT text = client;
  if (picture.leftText) text.right = box.left - kBoxGap;
  else text.left = box.right + kBoxGap;
  if (!picture.enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT used = DrawButtonText(dc, picture, text, HorizontalFormat(picture.horizontal, DT_LEFT));
  if (picture.focused && !IsRectEmpty(&used)) {
    InflateRect(&used, 1, 1);
    IntersectRect(&used, &used, &client);
    DrawFocusRect(dc, &used);
  }
}

// The inside of a group box is left as it is: the controls it groups lie
// over it, and a box painted after them must not wipe them out.
void PaintGroup(HDC dc, const ButtonLook& picture) {
  const RECT& client = picture.client;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT frame = client;
  frame.top += metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (picture.text.empty()) return;
  RECT caption{client.left + kGroupIndent, client.top, client.right - kGroupIndent, client.top + metrics.tmHeight};
  const int count = static_cast<int>(picture.text.size());
  RECT measured = caption;
  DrawTextW(dc, picture.text.c_str(), count, &measured, DT_SINGLELINE | DT_CALCRECT);
  measured.right = std::min(measured.right, caption.right);
  // The caption interrupts the frame's top line.
  RECT gap = measured;
  InflateRect(&gap, 2, 0);
  if (picture.background) FillRect(dc, &gap, picture.background);
  if (!picture.enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, picture.text.c_str(), count, &caption, DT_SINGLELINE | DT_TOP | DT_LEFT);
}

}  // namespace

void PaintButton(HDC dc, const ButtonLook& picture) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  if (picture.font) SelectObject(dc, picture.font);
  SetBkMode(dc, TRANSPARENT);
  switch (picture.kind) {
    case ButtonLook::Kind::Push: PaintPush(dc, picture); break;
    case ButtonLook::Kind::Check:
    case ButtonLook::Kind::Radio: PaintBox(dc, picture); break;
    case ButtonLook::Kind::Group: PaintGroup(dc, picture); break;
  }
  RestoreDC(dc, saved);
}

}  // namespace folio::gdi
