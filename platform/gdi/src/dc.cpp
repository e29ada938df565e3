#include "dc.h"

#include <cmath>

#include "core/codepage.h"
#include "meta_sink.h"
#include "print_job.h"

namespace folio::gdi {

DeviceContext::DeviceContext(DcType t, const DeviceCaps& c) : type(t), caps(c), state(DefaultState()) {}

DeviceContext::~DeviceContext() {
  if (state.bitmap && state.bitmap->selectedInto == this) state.bitmap->selectedInto = nullptr;
  for (auto& s : saved)
    if (s.bitmap && s.bitmap->selectedInto == this) s.bitmap->selectedInto = nullptr;
}

DcState DefaultState() {
  DcState s;
  s.pen = StockPen(BLACK_PEN);
  s.brush = StockBrush(WHITE_BRUSH);
  s.font = StockFont(SYSTEM_FONT);
  s.palette = DefaultPalette();
  return s;
}

RenderTarget* DeviceContext::Target() const {
  switch (type) {
    case DcType::Memory: return state.bitmap.get();
    case DcType::Surface: return surface.get();
    case DcType::Printer: return job ? job->PageTarget() : nullptr;
    default: return nullptr;
  }
}

const Affine& DeviceContext::Transform() const {
  if (!m_transformValid) {
    Affine page;
    page.sx = double(state.viewportExt.cx) / (state.windowExt.cx ? state.windowExt.cx : 1);
    page.sy = double(state.viewportExt.cy) / (state.windowExt.cy ? state.windowExt.cy : 1);
    page.ox = state.viewportOrg.x - state.windowOrg.x * page.sx;
    page.oy = state.viewportOrg.y - state.windowOrg.y * page.sy;
    m_transform = playback.empty() ? page : page.Then(playback.back().outer);
    m_transformValid = true;
  }
  return m_transform;
}

namespace {
// Half away from zero, as MulDiv rounds.
LONG RoundToLong(double v) {
  v = std::round(v);
  if (v > 2147483647.0) return INT32_MAX;
  if (v < -2147483648.0) return INT32_MIN;
  return static_cast<LONG>(v);
}
}  // namespace

POINT DeviceContext::ToDevice(POINT p) const {
  const Affine& t = Transform();
  return {RoundToLong(p.x * t.sx + t.ox), RoundToLong(p.y * t.sy + t.oy)};
}

RECT DeviceContext::ToDeviceRect(const RECT& r) const {
  POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT DeviceContext::ToLogical(POINT p) const {
  const Affine& t = Transform();
  return {RoundToLong((p.x - t.ox) / (t.sx ? t.sx : 1)), RoundToLong((p.y - t.oy) / (t.sy ? t.sy : 1))};
}

double DeviceContext::ScaleX() const { return std::fabs(Transform().sx); }
double DeviceContext::ScaleY() const { return std::fabs(Transform().sy); }

int DeviceContext::DeviceLength(int logical, bool vertical) const {
  return std::abs(RoundToLong(logical * (vertical ? ScaleY() : ScaleX())));
}

RECT DeviceContext::DeviceBounds() const {
  switch (type) {
    case DcType::Memory:
      return state.bitmap ? RECT{0, 0, state.bitmap->Width(), state.bitmap->Height()} : RECT{0, 0, 1, 1};
    case DcType::Surface: {
      SIZE size = surface ? surface->PixelSize() : SIZE{0, 0};
      return {-surfaceOrigin.x, -surfaceOrigin.y, size.cx - surfaceOrigin.x, size.cy - surfaceOrigin.y};
    }
    case DcType::EnhMetafile:
    case DcType::Metafile: return {-(1 << 27), -(1 << 27), 1 << 27, 1 << 27};
    default: return {0, 0, caps.width, caps.height};
  }
}

RegionData DeviceContext::EffectiveClip() const {
  RegionData clip(DeviceBounds());
  if (visibleRegion) clip = clip.Combine(*visibleRegion, RGN_AND);
  for (const auto& p : playback)
    if (p.metaClip) clip = clip.Combine(*p.metaClip, RGN_AND);
  if (state.clip) clip = clip.Combine(*state.clip, RGN_AND);
  return clip;
}

UINT DeviceContext::CodePage() const {
  return CodePageOfCharset(state.font ? state.font->lf.lfCharSet : DEFAULT_CHARSET);
}

UINT CodePageOfCharset(BYTE charset) {
  UINT cp;
  switch (charset) {
    case ANSI_CHARSET: case SYMBOL_CHARSET: cp = 1252; break;
    case SHIFTJIS_CHARSET: cp = 932; break;
    case HANGUL_CHARSET: cp = 949; break;
    case GB2312_CHARSET: cp = 936; break;
    case CHINESEBIG5_CHARSET: cp = 950; break;
    case OEM_CHARSET: cp = CP_OEMCP; break;
    default: cp = CP_ACP; break;
  }
  cp = folio::core::ResolveCodePage(cp);
  return IsValidCodePage(cp) ? cp : folio::core::ResolveCodePage(CP_ACP);
}

std::uint32_t DeviceContext::PixelOf(COLORREF c) const {
  if ((c & 0xFF000000) == 0x01000000) {
    WORD index = LOWORD(c);
    if (state.palette && index < state.palette->entries.size()) {
      const PALETTEENTRY& e = state.palette->entries[index];
      return ToPixel(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    return 0;
  }
  return ToPixel(c & 0xFFFFFF);
}

COLORREF DeviceContext::PenColor() const {
  return state.pen && state.pen->usesDcColor ? state.dcPenColor : (state.pen ? state.pen->color : 0);
}
COLORREF DeviceContext::BrushColor() const {
  return state.brush && state.brush->usesDcColor ? state.dcBrushColor : (state.brush ? state.brush->color : 0);
}

void DeviceContext::ApplyMapModeExtents() {
  int dpiX = MetricDpiX(), dpiY = MetricDpiY();
  auto metric = [&](int unitsPerInch) {
    state.windowExt = {unitsPerInch, unitsPerInch};
    state.viewportExt = {dpiX, -dpiY};
  };
  switch (state.mapMode) {
    case MM_TEXT: state.windowExt = {1, 1}, state.viewportExt = {1, 1}; break;
    case MM_LOMETRIC: metric(254); break;
    case MM_HIMETRIC: metric(2540); break;
    case MM_LOENGLISH: metric(100); break;
    case MM_HIENGLISH: metric(1000); break;
    case MM_TWIPS: metric(1440); break;
    default: break;
  }
  InvalidateTransform();
}

void DeviceContext::FixIsotropic() {
  if (state.mapMode != MM_ISOTROPIC) return;
  SIZE& we = state.windowExt;
  SIZE& ve = state.viewportExt;
  if (!we.cx || !we.cy || !ve.cx || !ve.cy) return;
  double xScale = std::fabs(double(ve.cx) / we.cx), yScale = std::fabs(double(ve.cy) / we.cy);
  // The larger scale shrinks to the smaller so that a unit is as long on
  // both axes, keeping the directions.
  if (xScale > yScale) {
    LONG cx = RoundToLong(std::fabs(double(we.cx)) * yScale);
    ve.cx = ve.cx < 0 ? -cx : cx;
  } else if (yScale > xScale) {
    LONG cy = RoundToLong(std::fabs(double(we.cy)) * xScale);
    ve.cy = ve.cy < 0 ? -cy : cy;
  }
  InvalidateTransform();
}

std::shared_ptr<DeviceContext> GetDc(HDC dc) {
  auto d = Lookup<DeviceContext>(dc);
  if (!d) SetLastError(ERROR_INVALID_HANDLE);
  return d;
}

HDC MakeDc(std::shared_ptr<DeviceContext> dc) { return Register<HDC>(std::move(dc)); }

DeviceCaps ScreenCaps();

}  // namespace folio::gdi

using namespace folio::gdi;

HDC CreateCompatibleDC(HDC other) {
  DeviceCaps caps = folio::gdi::ScreenCaps();
  if (other) {
    auto o = GetDc(other);
    if (!o) return nullptr;
    caps = o->caps;
  }
  auto dc = std::make_shared<DeviceContext>(DcType::Memory, caps);
  dc->state.bitmap = DefaultBitmap();
  return MakeDc(dc);
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* mode) {
  return CreateDCW(driver, device, output, mode);
}

BOOL DeleteDC(HDC handle) {
  auto dc = HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(handle));
  auto d = std::dynamic_pointer_cast<DeviceContext>(dc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (d->job) d->job->Abort();
  if (d->state.bitmap && d->state.bitmap->selectedInto == d.get()) d->state.bitmap->selectedInto = nullptr;
  return TRUE;
}

int SaveDC(HDC handle) {
  auto dc = GetDc(handle);
  if (!dc) return 0;
  if (dc->meta) dc->meta->SaveDC();
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int which) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  int level = which < 0 ? count + which + 1 : which;
  if (level < 1 || level > count) return FALSE;
  if (dc->meta) dc->meta->RestoreDC(which);
  auto oldBitmap = dc->state.bitmap;
  dc->state = dc->saved[level - 1];
  dc->saved.resize(level - 1);
  if (oldBitmap != dc->state.bitmap) {
    if (oldBitmap && oldBitmap->selectedInto == dc.get()) oldBitmap->selectedInto = nullptr;
    if (dc->state.bitmap && !dc->state.bitmap->IsStock()) dc->state.bitmap->selectedInto = dc.get();
  }
  dc->InvalidateTransform();
  return TRUE;
}

namespace {

template <class T>
HGDIOBJ Swap(DeviceContext& dc, std::shared_ptr<T>& slot, std::shared_ptr<T> next) {
  auto old = slot;
  slot = std::move(next);
  if (dc.meta) {
    dc.meta->SelectObject(*slot);
    // An object deleted while it was selected leaves the metafile's table now.
    if (old && !HandleTable::Instance().Find(old->Handle())) dc.meta->DeleteObject(*old);
  }
  return reinterpret_cast<HGDIOBJ>(old ? old->Handle() : 0);
}

}  // namespace

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  auto dc = GetDc(handle);
  if (!dc) return nullptr;
  auto obj = HandleTable::Instance().Find(reinterpret_cast<std::uintptr_t>(object));
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (obj->ObjectKind()) {
    case Kind::Pen: return Swap(*dc, dc->state.pen, std::static_pointer_cast<Pen>(obj));
    case Kind::Brush: return Swap(*dc, dc->state.brush, std::static_pointer_cast<Brush>(obj));
    case Kind::Font: return Swap(*dc, dc->state.font, std::static_pointer_cast<Font>(obj));
    case Kind::Region: {
      int result = SelectClipRgn(handle, reinterpret_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
    }
    case Kind::Bitmap: {
      if (dc->type != DcType::Memory) return nullptr;
      auto bitmap = std::static_pointer_cast<Bitmap>(obj);
      // A bitmap can be selected into one memory DC at a time.
      if (!bitmap->IsStock() && bitmap->selectedInto && bitmap->selectedInto != dc.get()) return nullptr;
      auto old = dc->state.bitmap;
      if (old && old->selectedInto == dc.get()) old->selectedInto = nullptr;
      if (!bitmap->IsStock()) bitmap->selectedInto = dc.get();
      dc->state.bitmap = bitmap;
      return reinterpret_cast<HGDIOBJ>(old ? old->Handle() : 0);
    }
    case Kind::Palette: return nullptr;  // through SelectPalette
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto dc = GetDc(handle);
  if (!dc) return nullptr;
  auto h = [](const auto& p) { return reinterpret_cast<HGDIOBJ>(p ? p->Handle() : 0); };
  switch (type) {
    case OBJ_PEN: return h(dc->state.pen);
    case OBJ_BRUSH: return h(dc->state.brush);
    case OBJ_FONT: return h(dc->state.font);
    case OBJ_BITMAP: return h(dc->state.bitmap);
    case OBJ_PAL: return h(dc->state.palette);
    default: return nullptr;
  }
}

int GetDeviceCaps(HDC handle, int index) {
  auto dc = GetDc(handle);
  if (!dc) return 0;
  const DeviceCaps& c = dc->caps;
  auto mm = [](int pixels, int dpi) { return dpi ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0; };
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return c.technology;
    case HORZSIZE: return mm(c.width, c.dpiX);
    case VERTSIZE: return mm(c.height, c.dpiY);
    case HORZRES: return c.width;
    case VERTRES: return c.height;
    case DESKTOPHORZRES: return c.width;
    case DESKTOPVERTRES: return c.height;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case NUMMARKERS: return 0;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return CC_CIRCLES | CC_ELLIPSES | CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED;
    case POLYGONALCAPS: return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON;
    case TEXTCAPS: return TC_CR_ANY | TC_SA_CONTIN | TC_UA_ABLE | TC_SO_ABLE;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (c.technology == DT_RASPRINTER ? RC_BANDING : 0);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return c.physicalWidth;
    case PHYSICALHEIGHT: return c.physicalHeight;
    case PHYSICALOFFSETX: return c.offsetX;
    case PHYSICALOFFSETY: return c.offsetY;
    case SCALINGFACTORX: case SCALINGFACTORY: return 0;
    case VREFRESH: return c.technology == DT_RASDISPLAY ? 60 : 0;
    case BLTALIGNMENT: return 0;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default: return 0;
  }
}

BOOL GdiFlush() { return TRUE; }

namespace {
// Setters of one attribute: answer the previous value, record the change.
template <class T, class Record>
T SetAttr(HDC handle, T DcState::*member, T value, T failure, Record record) {
  auto dc = GetDc(handle);
  if (!dc) return failure;
  T old = dc->state.*member;
  dc->state.*member = value;
  if (dc->meta) record(*dc->meta, value);
  return old;
}
template <class T>
T GetAttr(HDC handle, T DcState::*member, T failure) {
  auto dc = GetDc(handle);
  return dc ? dc->state.*member : failure;
}
}  // namespace

COLORREF SetBkColor(HDC dc, COLORREF c) {
  return SetAttr(dc, &DcState::bkColor, c, CLR_INVALID, [](MetaSink& m, COLORREF v) { m.SetBkColor(v); });
}
COLORREF GetBkColor(HDC dc) { return GetAttr(dc, &DcState::bkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SetAttr(dc, &DcState::bkMode, mode, 0, [](MetaSink& m, int v) { m.SetBkMode(v); });
}
int GetBkMode(HDC dc) { return GetAttr(dc, &DcState::bkMode, 0); }
COLORREF SetTextColor(HDC dc, COLORREF c) {
  return SetAttr(dc, &DcState::textColor, c, CLR_INVALID, [](MetaSink& m, COLORREF v) { m.SetTextColor(v); });
}
COLORREF GetTextColor(HDC dc) { return GetAttr(dc, &DcState::textColor, CLR_INVALID); }
UINT SetTextAlign(HDC dc, UINT align) {
  return SetAttr(dc, &DcState::textAlign, align, GDI_ERROR, [](MetaSink& m, UINT v) { m.SetTextAlign(v); });
}
UINT GetTextAlign(HDC dc) { return GetAttr(dc, &DcState::textAlign, GDI_ERROR); }
int SetROP2(HDC dc, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return SetAttr(dc, &DcState::rop2, rop, 0, [](MetaSink& m, int v) { m.SetRop2(v); });
}
int GetROP2(HDC dc) { return GetAttr(dc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return SetAttr(dc, &DcState::polyFillMode, mode, 0, [](MetaSink& m, int v) { m.SetPolyFillMode(v); });
}
int GetPolyFillMode(HDC dc) { return GetAttr(dc, &DcState::polyFillMode, 0); }
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return SetAttr(dc, &DcState::stretchMode, mode, 0, [](MetaSink& m, int v) { m.SetStretchBltMode(v); });
}
int GetStretchBltMode(HDC dc) { return GetAttr(dc, &DcState::stretchMode, 0); }
int SetTextCharacterExtra(HDC dc, int extra) {
  return SetAttr(dc, &DcState::charExtra, extra, int(0x80000000), [](MetaSink&, int) {});
}
int GetTextCharacterExtra(HDC dc) { return GetAttr(dc, &DcState::charExtra, int(0x80000000)); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
  return SetAttr(dc, &DcState::dcBrushColor, c, CLR_INVALID, [](MetaSink&, COLORREF) {});
}
COLORREF GetDCBrushColor(HDC dc) { return GetAttr(dc, &DcState::dcBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC dc, COLORREF c) {
  return SetAttr(dc, &DcState::dcPenColor, c, CLR_INVALID, [](MetaSink&, COLORREF) {});
}
COLORREF GetDCPenColor(HDC dc) { return GetAttr(dc, &DcState::dcPenColor, CLR_INVALID); }

BOOL SetBrushOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.brushOrg;
  dc->state.brushOrg = {x, y};
  if (dc->meta) dc->meta->SetBrushOrg(x, y);
  return TRUE;
}
BOOL GetBrushOrgEx(HDC handle, LPPOINT org) {
  auto dc = GetDc(handle);
  if (!dc || !org) return FALSE;
  *org = dc->state.brushOrg;
  return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  dc->state.position = {x, y};
  if (dc->meta) dc->meta->MoveTo(x, y);
  return TRUE;
}
BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto dc = GetDc(handle);
  if (!dc || !position) return FALSE;
  *position = dc->state.position;
  return TRUE;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL) {
  auto dc = GetDc(handle);
  auto p = Lookup<Palette>(palette);
  if (!dc || !p) return nullptr;
  auto old = dc->state.palette;
  dc->state.palette = p;
  return reinterpret_cast<HPALETTE>(old ? old->Handle() : 0);
}
UINT RealizePalette(HDC handle) { return GetDc(handle) ? 0 : GDI_ERROR; }
COLORREF GetNearestColor(HDC handle, COLORREF color) {
  auto dc = GetDc(handle);
  return dc ? ToColorRef(dc->PixelOf(color)) : CLR_INVALID;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  unsigned long long a = product < 0 ? -static_cast<unsigned long long>(product) : product;
  unsigned long long d = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
  unsigned long long q = (a + d / 2) / d;
  if (q > (negative ? 2147483648ULL : 2147483647ULL)) return -1;
  return negative ? static_cast<int>(-static_cast<long long>(q)) : static_cast<int>(q);
}
