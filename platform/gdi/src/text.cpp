// TextOut, ExtTextOut, text measurement and metrics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/text.h"
#include "meta_sink.h"
#include "text_out.h"

namespace folio::gdi {

std::shared_ptr<const RealFont> FontOf(const DeviceContext& dc) {
  const LOGFONTW& lf = dc.state.font ? dc.state.font->lf : StockFont(SYSTEM_FONT)->lf;
  return TextEngine::ForThread().Realize(lf, dc.ScaleY(), dc.MetricDpiY());
}

int ToLogicalX(const DeviceContext& dc, int pixels) {
  double s = dc.ScaleX();
  return static_cast<int>(std::lround(pixels / (s > 0 ? s : 1)));
}
int ToLogicalY(const DeviceContext& dc, int pixels) {
  double s = dc.ScaleY();
  return static_cast<int>(std::lround(pixels / (s > 0 ? s : 1)));
}

int NarrowCharLength(UINT cp, unsigned char lead) {
  if (cp == CP_UTF8) return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return IsDBCSLeadByteEx(cp, lead) ? 2 : 1;
}

std::u16string WidenText(const DeviceContext& dc, LPCSTR text, int count, const INT* dx, std::vector<INT>* wideDx) {
  if (!text) return {};
  if (count < 0) count = static_cast<int>(std::strlen(text));
  UINT cp = dc.CodePage();
  std::u16string out;
  // One character at a time, so that each keeps the advances of its bytes.
  int i = 0;
  while (i < count) {
    int n = std::min(NarrowCharLength(cp, static_cast<unsigned char>(text[i])), count - i);
    std::u16string part = folio::core::ToWide(std::string_view(text + i, n), cp);
    if (wideDx && dx) {
      int sum = 0;
      for (int k = 0; k < n; ++k) sum += dx[i + k];
      for (size_t k = 0; k < part.size(); ++k) wideDx->push_back(k == 0 ? sum : 0);
    }
    out += part;
    i += n;
  }
  return out;
}

RECT DrawTextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                 const INT* dx) {
  if (dc.meta) dc.meta->ExtTextOut(x, y, options, rect, text, dx, dc.CodePage());
  auto font = FontOf(dc);
  auto& engine = TextEngine::ForThread();
  int charExtra = dc.state.charExtra ? static_cast<int>(std::lround(dc.state.charExtra * dc.ScaleX())) : 0;
  TextLine line = engine.Layout(*font, text, charExtra);
  // Character positions: the font's, or those the caller gives.
  std::vector<int> positions = line.positions;
  int width = line.width;
  if (dx) {
    double sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      positions[i] = static_cast<int>(std::lround(sum * dc.ScaleX()));
      sum += dx[i];
    }
    width = static_cast<int>(std::lround(sum * dc.ScaleX()));
    positions[text.size()] = width;
  }
  UINT align = dc.state.textAlign;
  POINT ref = (align & TA_UPDATECP) ? dc.state.position : POINT{x, y};
  POINT d = dc.ToDevice(ref);
  long long farLeft = d.x;
  if ((align & TA_CENTER) == TA_CENTER) farLeft -= width / 2;
  else if (align & TA_RIGHT) farLeft -= width;
  long long farTop = d.y;
  if ((align & TA_BASELINE) == TA_BASELINE) farTop -= font->metrics.ascent;
  else if (align & TA_BOTTOM) farTop -= font->metrics.height;
  // A run whose cell reaches past the device space (as a picture's records
  // may place it) draws nothing, as blits there are refused.
  if (!InDeviceRange(farLeft) || !InDeviceRange(farTop) || !InDeviceRange(farLeft + width) ||
      !InDeviceRange(farTop + font->metrics.height))
    return RECT{};
  const int left = static_cast<int>(farLeft), top = static_cast<int>(farTop);
  RECT cell{left, top, left + width, top + font->metrics.height};

  std::optional<RECT> clip;
  if (rect && (options & ETO_CLIPPED)) clip = dc.ToDeviceRect(*rect);
  Canvas canvas(dc);
  Paint bk = SolidPaint(dc.PixelOf(dc.state.bkColor));
  if (rect && (options & ETO_OPAQUE)) canvas.FillRect(dc.ToDeviceRect(*rect), bk, PATCOPY);
  if (dc.state.bkMode == OPAQUE) {
    RECT fill = cell;
    if (clip) IntersectRect(&fill, &fill, &*clip);
    if (!IsRectEmpty(&fill)) canvas.FillRect(fill, bk, PATCOPY);
  }
  if (!text.empty() && canvas.Active()) {
    std::uint32_t color = dc.PixelOf(dc.state.textColor);
    const int baseline = top + font->metrics.ascent;
    // The glyphs ink within the cell, as they do on a display whose cell
    // covers every glyph's ink, and lower only where the font itself draws
    // below its descent: hinting snaps an edge that lies on the descent
    // (the underscore's, a bar's) up to a row further down, onto the line
    // or row below, where a selected row's band does not reach and the next
    // row's background would cut it.
    auto bottom = [&](const TextLine& laid) { return std::max<LONG>(cell.bottom, baseline + laid.outlineDescent); };
    if (!dx) {
      canvas.DrawLayout(line.layout.get(), left, baseline - line.baseline, bottom(line), color,
                        clip ? &*clip : nullptr);
    } else {
      for (size_t i = 0; i < text.size(); ++i) {
        size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        TextLine one = engine.Layout(*font, text.substr(i, n));
        canvas.DrawLayout(one.layout.get(), left + positions[i], baseline - one.baseline, bottom(one), color,
                          clip ? &*clip : nullptr);
        i += n - 1;
      }
    }
  }
  if (align & TA_UPDATECP) {
    int advance = ToLogicalX(dc, width);
    if (dc.Transform().sx < 0) advance = -advance;
    if ((align & TA_CENTER) == TA_CENTER) advance = 0;
    else if (align & TA_RIGHT) advance = -advance;
    dc.state.position.x += advance;
  }
  if (dc.meta) dc.meta->AddBounds(rect && (options & ETO_OPAQUE) ? dc.ToDeviceRect(*rect) : cell);
  return cell;
}

}  // namespace folio::gdi

using namespace folio::gdi;

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  auto dc = GetDc(handle);
  if (!dc || (count && !text)) return FALSE;
  CallScope scope(*dc, "ExtTextOut");
  std::u16string_view s(text ? text : u"", count);
  if (scope.Logging()) {
    std::string args = FormatInts({x, y, options}) + "," + QuoteText(s);
    if (rect) args += ",rect=" + FormatInts({rect->left, rect->top, rect->right, rect->bottom});
    RECT cell = DrawTextRun(*dc, x, y, options, rect, s, dx);
    scope.Log(args, cell, "font=" + folio::core::Utf16ToUtf8(std::u16string_view(dc->state.font->lf.lfFaceName)) +
                              "/" + std::to_string(dc->state.font->lf.lfHeight) +
                              " color=" + FormatColor(dc->state.textColor));
    return TRUE;
  }
  DrawTextRun(*dc, x, y, options, rect, s, dx);
  return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  auto dc = GetDc(handle);
  if (!dc || (count && !text)) return FALSE;
  std::vector<INT> wideDx;
  std::u16string wide = WidenText(*dc, text, static_cast<int>(count), dx, &wideDx);
  return ExtTextOutW(handle, x, y, options, rect, wide.c_str(), static_cast<UINT>(wide.size()),
                     dx ? wideDx.data() : nullptr);
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int count) {
  auto dc = GetDc(handle);
  if (!dc || count < 0 || (count && !text)) return FALSE;
  CallScope scope(*dc, "TextOut");
  std::u16string_view s(text ? text : u"", count);
  RECT cell = DrawTextRun(*dc, x, y, 0, nullptr, s, nullptr);
  if (scope.Logging())
    scope.Log(FormatInts({x, y}) + "," + QuoteText(s), cell,
              "font=" + folio::core::Utf16ToUtf8(std::u16string_view(dc->state.font->lf.lfFaceName)) + "/" +
                  std::to_string(dc->state.font->lf.lfHeight) + " color=" + FormatColor(dc->state.textColor));
  return TRUE;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int count) {
  auto dc = GetDc(handle);
  if (!dc || count < 0 || (count && !text)) return FALSE;
  std::u16string wide = WidenText(*dc, text, count, nullptr, nullptr);
  return TextOutW(handle, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  auto dc = GetDc(handle);
  if (!dc || count < 0 || (count && !text) || !size) return FALSE;
  auto font = FontOf(*dc);
  int charExtra = dc->state.charExtra ? static_cast<int>(std::lround(dc->state.charExtra * dc->ScaleX())) : 0;
  TextLine line = TextEngine::ForThread().Layout(*font, std::u16string_view(text ? text : u"", count), charExtra);
  size->cx = ToLogicalX(*dc, line.width);
  size->cy = ToLogicalY(*dc, font->metrics.height);
  int fitted = 0;
  for (int i = 0; i < count; ++i) {
    int extent = ToLogicalX(*dc, line.positions[i + 1]);
    if (dx) dx[i] = extent;
    if (extent <= maxExtent) fitted = i + 1;
  }
  if (fit) *fit = maxExtent < 0 ? count : fitted;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointW(dc, text, count, -1, nullptr, nullptr, size);
}
BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC handle, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  auto dc = GetDc(handle);
  if (!dc || count < 0 || (count && !text)) return FALSE;
  // Extents of a narrow text are per byte: a two-byte character counts at
  // its second byte.
  std::u16string wide = WidenText(*dc, text, count, nullptr, nullptr);
  std::vector<int> wideDx(wide.size());
  int wideFit = 0;
  if (!GetTextExtentExPointW(handle, wide.c_str(), static_cast<int>(wide.size()), maxExtent, &wideFit,
                             wideDx.data(), size))
    return FALSE;
  UINT cp = dc->CodePage();
  int byte = 0, byteFit = 0;
  for (size_t i = 0; i < wide.size() && byte < count; ++i) {
    int n = NarrowCharLength(cp, static_cast<unsigned char>(text[byte]));
    if (n == 4 && i + 1 < wide.size()) ++i;
    for (int k = 0; k < n && byte < count; ++k, ++byte)
      if (dx) dx[byte] = wideDx[i];
    if (static_cast<int>(i) < wideFit) byteFit = byte;
  }
  if (fit) *fit = maxExtent < 0 ? count : byteFit;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointA(dc, text, count, -1, nullptr, nullptr, size);
}
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}

namespace {
template <class TM>
void FillMetrics(const DeviceContext& dc, const RealFont& f, TM& tm) {
  tm = {};
  tm.tmHeight = ToLogicalY(dc, f.metrics.height);
  tm.tmAscent = ToLogicalY(dc, f.metrics.ascent);
  tm.tmDescent = ToLogicalY(dc, f.metrics.descent);
  tm.tmInternalLeading = ToLogicalY(dc, f.metrics.internalLeading);
  tm.tmExternalLeading = ToLogicalY(dc, f.metrics.externalLeading);
  tm.tmAveCharWidth = ToLogicalX(dc, f.metrics.aveCharWidth);
  tm.tmMaxCharWidth = ToLogicalX(dc, f.metrics.maxCharWidth);
  tm.tmWeight = f.weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = sizeof(tm.tmLastChar) == 1 ? 0xFF : 0xFFFC;
  tm.tmDefaultChar = sizeof(tm.tmLastChar) == 1 ? 0x1F : 0x25A1;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = f.italic;
  tm.tmUnderlined = f.underline;
  tm.tmStruckOut = f.strikeOut;
  // TMPF_FIXED_PITCH is set for variable-pitch fonts.
  bool fixed = (f.pitchAndFamily & 3) == FIXED_PITCH;
  tm.tmPitchAndFamily = BYTE((f.pitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = f.charset == DEFAULT_CHARSET ? BYTE(GetTextCharset(nullptr)) : f.charset;
}
}  // namespace

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* tm) {
  auto dc = GetDc(handle);
  if (!dc || !tm) return FALSE;
  FillMetrics(*dc, *FontOf(*dc), *tm);
  tm->tmCharSet = static_cast<BYTE>(GetTextCharset(handle));
  return TRUE;
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* tm) {
  auto dc = GetDc(handle);
  if (!dc || !tm) return FALSE;
  FillMetrics(*dc, *FontOf(*dc), *tm);
  tm->tmCharSet = static_cast<BYTE>(GetTextCharset(handle));
  return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR face) {
  auto dc = GetDc(handle);
  if (!dc) return 0;
  std::u16string name(dc->state.font->lf.lfFaceName);
  if (!face) return static_cast<int>(name.size() + 1);
  if (count <= 0) return 0;
  int n = std::min<int>(static_cast<int>(name.size()), count - 1);
  std::copy_n(name.begin(), n, face);
  face[n] = 0;
  return n;
}

int GetTextFaceA(HDC handle, int count, LPSTR face) {
  auto dc = GetDc(handle);
  if (!dc) return 0;
  std::string name = folio::core::ToNarrow(std::u16string_view(dc->state.font->lf.lfFaceName), CP_ACP);
  if (!face) return static_cast<int>(name.size() + 1);
  if (count <= 0) return 0;
  int n = static_cast<int>(folio::core::CutToBytes(name, count - 1, folio::core::ResolveCodePage(CP_ACP)));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return n;
}

int GetTextCharset(HDC handle) {
  BYTE charset = DEFAULT_CHARSET;
  if (handle) {
    auto dc = GetDc(handle);
    if (!dc) return DEFAULT_CHARSET;
    charset = dc->state.font->lf.lfCharSet;
  }
  if (charset != DEFAULT_CHARSET) return charset;
  switch (folio::core::ResolveCodePage(CP_ACP)) {
    case 949: return HANGUL_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    default: return ANSI_CHARSET;
  }
}

BOOL GetCharWidth32W(HDC handle, UINT first, UINT last, LPINT widths) {
  auto dc = GetDc(handle);
  if (!dc || !widths || last < first) return FALSE;
  auto font = FontOf(*dc);
  for (UINT c = first; c <= last; ++c) {
    std::u16string one;
    if (c > 0xFFFF) {
      one += char16_t(0xD800 + ((c - 0x10000) >> 10));
      one += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      one += char16_t(c);
    }
    widths[c - first] = ToLogicalX(*dc, TextEngine::ForThread().Width(*font, one));
  }
  return TRUE;
}
