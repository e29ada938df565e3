// Mapping modes: window and viewport origins and extents, and the
// conversions between logical and device units.
#include "dc.h"
#include "meta_sink.h"

using namespace folio::gdi;

int SetMapMode(HDC handle, int mode) {
  auto dc = GetDc(handle);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->state.mapMode;
  if (dc->meta) dc->meta->SetMapMode(mode);
  if (mode == old) return old;
  dc->state.mapMode = mode;
  // The isotropic mode starts from the metric extents; the anisotropic mode
  // keeps the extents of the mode it leaves.
  if (mode == MM_ISOTROPIC) {
    dc->state.mapMode = MM_LOMETRIC;
    dc->ApplyMapModeExtents();
    dc->state.mapMode = MM_ISOTROPIC;
  } else if (mode != MM_ANISOTROPIC) {
    dc->ApplyMapModeExtents();
  }
  dc->InvalidateTransform();
  return old;
}

int GetMapMode(HDC handle) {
  auto dc = GetDc(handle);
  return dc ? dc->state.mapMode : 0;
}

namespace {

bool Scalable(const DeviceContext& dc) {
  return dc.state.mapMode == MM_ISOTROPIC || dc.state.mapMode == MM_ANISOTROPIC;
}

BOOL SetExt(HDC handle, int cx, int cy, LPSIZE old, bool window) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  SIZE& ext = window ? dc->state.windowExt : dc->state.viewportExt;
  if (old) *old = ext;
  if (!Scalable(*dc)) return TRUE;
  if (cx == 0 || cy == 0) return FALSE;
  if (dc->meta) window ? dc->meta->SetWindowExt(cx, cy) : dc->meta->SetViewportExt(cx, cy);
  ext = {cx, cy};
  dc->FixIsotropic();
  dc->InvalidateTransform();
  return TRUE;
}

BOOL SetOrg(HDC handle, int x, int y, LPPOINT old, bool window) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  POINT& org = window ? dc->state.windowOrg : dc->state.viewportOrg;
  if (old) *old = org;
  org = {x, y};
  if (dc->meta) window ? dc->meta->SetWindowOrg(x, y) : dc->meta->SetViewportOrg(x, y);
  dc->InvalidateTransform();
  return TRUE;
}

BOOL ScaleExt(HDC handle, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old, bool window) {
  auto dc = GetDc(handle);
  if (!dc || !xDenom || !yDenom) return FALSE;
  SIZE ext = window ? dc->state.windowExt : dc->state.viewportExt;
  if (old) *old = ext;
  if (!Scalable(*dc)) return TRUE;
  return SetExt(handle, MulDiv(ext.cx, xNum, xDenom), MulDiv(ext.cy, yNum, yDenom), nullptr, window);
}

}  // namespace

BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE old) { return SetExt(dc, cx, cy, old, true); }
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE old) { return SetExt(dc, cx, cy, old, false); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetOrg(dc, x, y, old, true); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetOrg(dc, x, y, old, false); }
BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old) {
  return ScaleExt(dc, xn, xd, yn, yd, old, false);
}
BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old) {
  return ScaleExt(dc, xn, xd, yn, yd, old, true);
}

BOOL GetWindowExtEx(HDC handle, LPSIZE size) {
  auto dc = GetDc(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.windowExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC handle, LPSIZE size) {
  auto dc = GetDc(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.viewportExt;
  return TRUE;
}
BOOL GetWindowOrgEx(HDC handle, LPPOINT org) {
  auto dc = GetDc(handle);
  if (!dc || !org) return FALSE;
  *org = dc->state.windowOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC handle, LPPOINT org) {
  auto dc = GetDc(handle);
  if (!dc || !org) return FALSE;
  *org = dc->state.viewportOrg;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  POINT org = dc->state.viewportOrg;
  return SetViewportOrgEx(handle, org.x + dx, org.y + dy, old);
}

BOOL OffsetWindowOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  POINT org = dc->state.windowOrg;
  return SetWindowOrgEx(handle, org.x + dx, org.y + dy, old);
}

BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
  auto dc = GetDc(handle);
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
  auto dc = GetDc(handle);
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToLogical(points[i]);
  return TRUE;
}
