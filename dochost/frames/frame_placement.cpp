#include "dochost/frames/frame_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bstr.h"
#include "core/wtext.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

LONG Truncated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<LONG>::min(), high = std::numeric_limits<LONG>::max();
  return static_cast<LONG>(std::trunc(std::fmax(low, std::fmin(high, value))));
}

LONG Clamped(long long value) {
  if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(value);
}

}  // namespace

void FramePlacement::Value(int which, LONG** value, int** percent) {
  switch (which) {
    case PLACEMENT_WIDTH: *value = &width, *percent = &percentWidth; break;
    case PLACEMENT_HEIGHT: *value = &height, *percent = &percentHeight; break;
    case PLACEMENT_X: *value = &x, *percent = &percentX; break;
    case PLACEMENT_Y: *value = &y, *percent = &percentY; break;
    default: *value = nullptr, *percent = nullptr; break;
  }
}

void FramePlacement::Value(int which, const LONG** value, const int** percent) const {
  LONG* v = nullptr;
  int* p = nullptr;
  const_cast<FramePlacement*>(this)->Value(which, &v, &p);
  *value = v;
  *percent = p;
}

void FramePlacement::SetFromVariants(const VARIANT* vx, const VARIANT* vy, const VARIANT* cx, const VARIANT* cy) {
  ReadCoordinate(vx, &x, &percentX);
  ReadCoordinate(vy, &y, &percentY);
  ReadCoordinate(cx, &width, &percentWidth);
  ReadCoordinate(cy, &height, &percentHeight);
}

void FramePlacement::ReadCoordinate(const VARIANT* v, LONG* value, int* percent) {
  if (!value || !percent) return;
  *percent = 0;
  const bool missing = !v || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
  if (missing) {
    *value = kDefaultCoordinate;
    return;
  }
  switch (v->vt) {
    case VT_I4: *value = v->lVal; break;
    case VT_R8: *value = Truncated(v->dblVal); break;
    // A float counts as a real number does (never left out).
    case VT_R4: *value = Truncated(v->fltVal); break;
    case VT_BSTR: {
      const std::u16string_view text = v->bstrVal ? std::u16string_view(v->bstrVal) : std::u16string_view();
      *value = core::WToL(v->bstrVal ? v->bstrVal : u"");
      *percent = text.find(u'%') != std::u16string_view::npos ? 1 : 0;
      break;
    }
    case VT_EMPTY:
    case VT_NULL: *value = 0; break;
    default: *value = v->lVal; break;
  }
}

LONG FramePlacement::ToPixels(HWND parent, HWND frame, int which) const {
  const LONG* value = nullptr;
  const int* percent = nullptr;
  Value(which, &value, &percent);
  if (!value) return kDefaultCoordinate;
  if (!*percent) return *value;
  if (!parent) parent = frame ? GetParent(frame) : nullptr;
  if (!parent) return 0;
  RECT client{};
  if (!GetClientRect(parent, &client)) return -1;
  const bool across = which == PLACEMENT_WIDTH || which == PLACEMENT_X;
  const long long size = std::max<long long>(
      1, across ? static_cast<long long>(client.right) - client.left : static_cast<long long>(client.bottom) - client.top);
  return Clamped(size * *value / 100 + 1);
}

HRESULT FramePlacement::ToVariant(int which, VARIANT* out) const {
  if (!out) return E_POINTER;
  const LONG* value = nullptr;
  const int* percent = nullptr;
  Value(which, &value, &percent);
  if (!value) return E_INVALIDARG;
  VariantInit(out);
  if (*percent) {
    const std::u16string text = core::FormatInt(*value) + u"%";
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  out->vt = VT_I4;
  out->lVal = *value;
  return S_OK;
}

int FramePlacement::TrackMove(HWND frame) {
  if (!tracking) return 1;
  if (!frame) return 0;
  HWND parent = GetParent(frame);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT client{};
  if (!parent || !GetWindowPlacement(frame, &placement) || !GetClientRect(parent, &client)) return 0;
  if (placement.showCmd == SW_MINIMIZE || placement.showCmd == SW_SHOWMINIMIZED ||
      placement.showCmd == SW_SHOWMAXIMIZED) {
    skipNextMove = 1;
    return 1;
  }
  if (skipNextMove) {
    skipNextMove = 0;
    return 1;
  }
  if (client.left != parentClient.left || client.top != parentClient.top || client.right != parentClient.right ||
      client.bottom != parentClient.bottom) {
    // The parent was resized: the values stay what they were.
    parentClient = client;
    return 1;
  }
  const RECT& normal = placement.rcNormalPosition;
  // A parent of no width or height counts as one pixel, as in ToPixels.
  const long long across = std::max<long long>(1, static_cast<long long>(client.right) - client.left);
  const long long down = std::max<long long>(1, static_cast<long long>(client.bottom) - client.top);
  const auto store = [](LONG* value, int percent, long long pixels, long long size) {
    *value = Clamped(percent ? pixels * 100 / size : pixels);
  };
  store(&x, percentX, normal.left, across);
  store(&y, percentY, normal.top, down);
  store(&width, percentWidth, static_cast<long long>(normal.right) - normal.left, across);
  store(&height, percentHeight, static_cast<long long>(normal.bottom) - normal.top, down);
  return 1;
}

}  // namespace folio::dochost
