#include "common/cursor_shapes.h"

#include "core/wtext.h"
#include "win/cursor.h"

namespace folio::common {

namespace {

constexpr const char16_t* kNames[] = {u"Arrow", u"Hand", u"IBeam", u"Cross", u"No", u"Help", u"Wait", u"Starting"};

}  // namespace

int CursorShapeOf(std::u16string_view name, int unknown) {
  for (int shape = 0; shape < 8; ++shape)
    if (core::WcsIEqualAscii(name, kNames[shape])) return shape;
  return unknown;
}

const char16_t* CursorShapeName(int shape, const char16_t* unknown) {
  return shape >= 0 && shape < 8 ? kNames[shape] : unknown;
}

bool ShowCursorShape(int shape) {
  static const LPCWSTR kCursors[] = {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_CROSS, IDC_NO, IDC_HELP, IDC_WAIT,
                                     IDC_APPSTARTING};
  if (shape < 0 || shape >= 8) return false;
  SetCursor(LoadCursorW(nullptr, kCursors[shape]));
  return true;
}

}  // namespace folio::common
