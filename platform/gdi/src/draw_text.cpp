// DrawText: prefix characters, tabs, line breaks, word wrapping, ellipses,
// alignment and measuring, worked out in device pixels and drawn as text runs.
#include <algorithm>

#include "canvas.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/text.h"
#include "text_out.h"

namespace folio::gdi {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == 0x3000; }
// Full-width characters (Hangul, kana, ideographs, full-width forms), between
// which a line may break.
bool IsWide(char16_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xD800 && c <= 0xDFFF);
}

struct Line {
  std::u16string text;
  int width = 0;
  std::vector<int> positions;  // per boundary of `text`
  int underline = -1;          // index of the prefixed character, or -1
};

struct Prepared {
  std::u16string text;
  std::vector<int> prefixed;  // indexes of characters to underline
};

// Removes the '&' prefixes ("&&" is one '&'), remembering the characters
// they mark.
Prepared Prefixes(std::u16string_view in, UINT format) {
  Prepared out;
  if (format & DT_NOPREFIX) {
    out.text = in;
    return out;
  }
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != u'&' && !(format & DT_HIDEPREFIX)) out.prefixed.push_back(static_cast<int>(out.text.size()));
    } else if (in[i] == u'&') {
      continue;
    }
    out.text += in[i];
  }
  return out;
}

class Layouter {
 public:
  Layouter(DeviceContext& dc, UINT format, int width, int tabWidth)
      : m_format(format), m_width(width), m_tabWidth(tabWidth), m_font(FontOf(dc)) {}

  int Measure(std::u16string_view s) { return TextEngine::ForThread().Width(*m_font, s); }

  // Tabs become spaces reaching the next tab stop.
  std::u16string ExpandTabs(std::u16string_view s) {
    if (!(m_format & DT_EXPANDTABS) || s.find(u'\t') == std::u16string_view::npos) return std::u16string(s);
    int space = std::max(1, Measure(u" "));
    std::u16string out;
    for (char16_t c : s) {
      if (c != u'\t') {
        out += c;
        continue;
      }
      int x = Measure(out);
      int next = m_tabWidth > 0 ? (x / m_tabWidth + 1) * m_tabWidth : x + space;
      do out += u' ';
      while (Measure(out) < next);
    }
    return out;
  }

  Line Make(std::u16string_view text, int prefixed) {
    Line line;
    line.text = text;
    TextLine laid = TextEngine::ForThread().Layout(*m_font, line.text);
    line.width = laid.width;
    line.positions = std::move(laid.positions);
    line.underline = prefixed;
    return line;
  }

  // Breaks a paragraph into lines no wider than the rectangle, between
  // words and, unless told not to, between full-width characters. A word
  // wider than the rectangle stays whole unless DT_EDITCONTROL breaks it.
  std::vector<std::pair<size_t, size_t>> Wrap(const std::u16string& p) {
    std::vector<std::pair<size_t, size_t>> out;
    TextLine laid = TextEngine::ForThread().Layout(*m_font, p);
    const std::vector<int>& pos = laid.positions;
    bool wideBreaks = !(m_format & DT_NOFULLWIDTHCHARBREAK);
    // The end of the token at i: one full-width character, or a word.
    auto tokenEnd = [&](size_t i) {
      if (wideBreaks && IsWide(p[i])) return i + ((p[i] >= 0xD800 && p[i] <= 0xDBFF && i + 1 < p.size()) ? 2 : 1);
      while (i < p.size() && !IsSpace(p[i]) && !(wideBreaks && IsWide(p[i]))) ++i;
      return i;
    };
    size_t start = 0, n = p.size();
    while (true) {
      size_t end = start, i = start;
      while (i < n) {
        if (IsSpace(p[i])) {  // spaces may hang past the edge
          ++i;
          continue;
        }
        size_t j = tokenEnd(i);
        bool fits = pos[j] - pos[start] <= m_width;
        if (!fits && end != start) break;
        if (!fits && (m_format & DT_EDITCONTROL)) {
          size_t k = i + 1;
          while (k < j && pos[k + 1] - pos[start] <= m_width) ++k;
          end = k;
          break;
        }
        end = i = j;
        if (!fits) break;  // a word wider than the line stands alone
      }
      if (end == start) end = n;
      out.push_back({start, end});
      start = end;
      while (start < n && IsSpace(p[start])) ++start;
      if (start >= n) break;
    }
    return out;
  }

  // Cuts a line to fit, ending it with "...".
  void Ellipsis(Line& line) {
    if (line.width <= m_width) return;
    int dots = Measure(u"...");
    size_t keep = line.text.size();
    while (keep > 0 && line.positions[keep] + dots > m_width) --keep;
    if (keep > 0 && line.text[keep - 1] >= 0xD800 && line.text[keep - 1] <= 0xDBFF) --keep;
    int underline = line.underline < static_cast<int>(keep) ? line.underline : -1;
    line = Make(line.text.substr(0, keep) + u"...", underline);
  }

  const RealFont& Font() const { return *m_font; }

 private:
  UINT m_format;
  int m_width;
  int m_tabWidth;
  std::shared_ptr<const RealFont> m_font;
};

}  // namespace

int DrawTextCore(HDC handle, std::u16string_view input, LPRECT rect, UINT format, int tabLength) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return 0;
  CallScope scope(*dc, "DrawText");
  RECT device = dc->ToDeviceRect(*rect);
  int width = device.right - device.left, height = device.bottom - device.top;
  auto font = FontOf(*dc);
  int tabChars = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : tabLength;
  if (format & DT_TABSTOP) format &= ~0xFF00u;
  Layouter layouter(*dc, format, width, tabChars * font->metrics.aveCharWidth);
  int lineHeight = font->metrics.height + ((format & DT_EXTERNALLEADING) ? font->metrics.externalLeading : 0);

  Prepared prepared = Prefixes(input, format);
  std::vector<Line> lines;
  auto prefixIn = [&](size_t from, size_t to) {
    for (int p : prepared.prefixed)
      if (p >= static_cast<int>(from) && p < static_cast<int>(to)) return p - static_cast<int>(from);
    return -1;
  };
  if (format & DT_SINGLELINE) {
    lines.push_back(layouter.Make(layouter.ExpandTabs(prepared.text), prefixIn(0, prepared.text.size())));
  } else {
    const std::u16string& t = prepared.text;
    size_t start = 0;
    while (true) {
      size_t end = start;
      while (end < t.size() && t[end] != u'\r' && t[end] != u'\n') ++end;
      std::u16string paragraph = layouter.ExpandTabs(std::u16string_view(t).substr(start, end - start));
      if (format & DT_WORDBREAK) {
        for (auto [a, b] : layouter.Wrap(paragraph))
          lines.push_back(layouter.Make(std::u16string_view(paragraph).substr(a, b - a), prefixIn(start + a, start + b)));
      } else {
        lines.push_back(layouter.Make(paragraph, prefixIn(start, end)));
      }
      if (end >= t.size()) break;
      start = end + ((t[end] == u'\r' && end + 1 < t.size() && t[end + 1] == u'\n') ? 2 : 1);
      if (start >= t.size()) break;
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (Line& line : lines) layouter.Ellipsis(line);

  int total = static_cast<int>(lines.size()) * lineHeight;
  int top = device.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = device.top + (height - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = device.bottom - lineHeight;
  }
  int maxWidth = 0;
  for (const Line& line : lines) maxWidth = std::max(maxWidth, line.width);
  int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top + lineHeight - device.top : total;

  if (format & DT_CALCRECT) {
    POINT corner = dc->ToLogical({device.left + maxWidth, device.top + total});
    POINT origin = dc->ToLogical({device.left, device.top});
    rect->right = rect->left + (corner.x - origin.x);
    rect->bottom = rect->top + (corner.y - origin.y);
    return ToLogicalY(*dc, result);
  }

  auto lineLeft = [&](const Line& line) {
    if (format & DT_CENTER) return static_cast<int>(device.left + (width - line.width) / 2);
    if (format & DT_RIGHT) return static_cast<int>(device.right - line.width);
    return static_cast<int>(device.left);
  };
  if (scope.Logging()) {
    RECT drawn{INT32_MAX, top, INT32_MIN, top + total};
    std::string text;
    for (const Line& line : lines) {
      drawn.left = std::min<LONG>(drawn.left, lineLeft(line));
      drawn.right = std::max<LONG>(drawn.right, lineLeft(line) + line.width);
      text += (text.empty() ? "" : "|") + folio::core::Utf16ToUtf8(line.text);
    }
    if (lines.empty()) drawn.left = drawn.right = device.left;
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", format);
    scope.Log(QuoteText(input) + "," + FormatInts({rect->left, rect->top, rect->right, rect->bottom}) + "," + flags,
              drawn, "lines=\"" + text + "\" color=" + FormatColor(dc->state.textColor));
  }

  UINT oldAlign = SetTextAlign(handle, TA_LEFT | TA_TOP);
  UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    int x = lineLeft(line);
    int y = top + static_cast<int>(i) * lineHeight;
    if (!(format & DT_NOCLIP) && y >= device.bottom) break;
    POINT at = dc->ToLogical({x, y});
    if (!(format & DT_PREFIXONLY)) DrawTextRun(*dc, at.x, at.y, options, rect, line.text, nullptr);
    if (line.underline >= 0) {
      // The prefixed character is underlined just below the baseline.
      int u0 = x + line.positions[line.underline], u1 = x + line.positions[line.underline + 1];
      int uy = y + font->metrics.ascent + 1;
      Canvas canvas(*dc);
      RECT under{u0, uy, u1, uy + 1};
      if (!(format & DT_NOCLIP)) IntersectRect(&under, &under, &device);
      canvas.FillRect(under, SolidPaint(dc->PixelOf(dc->state.textColor)), PATCOPY);
    }
  }
  SetTextAlign(handle, oldAlign);
  return ToLogicalY(*dc, result);
}

}  // namespace folio::gdi

using namespace folio::gdi;

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text && count) return 0;
  size_t n = count < 0 ? folio::core::WcsLen(text) : static_cast<size_t>(count);
  return DrawTextCore(dc, std::u16string_view(text ? text : u"", n), rect, format, 8);
}

int DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
  auto dc = GetDc(handle);
  if (!dc || (!text && count)) return 0;
  std::u16string wide = WidenText(*dc, text, count, nullptr, nullptr);
  return DrawTextCore(handle, wide, rect, format & ~DT_MODIFYSTRING, 8);
}

int DrawTextExW(HDC handle, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!rect || (!text && count)) return 0;
  size_t n = count < 0 ? folio::core::WcsLen(text) : static_cast<size_t>(count);
  RECT inner = *rect;
  int tab = 8;
  if (params) {
    inner.left += params->iLeftMargin;
    inner.right -= params->iRightMargin;
    if (params->iTabLength > 0) tab = params->iTabLength;
    params->uiLengthDrawn = static_cast<UINT>(n);
  }
  int result = DrawTextCore(handle, std::u16string_view(text ? text : u"", n), &inner, format & ~DT_MODIFYSTRING, tab);
  if (format & DT_CALCRECT) {
    rect->right = inner.right + (params ? params->iRightMargin : 0);
    rect->bottom = inner.bottom;
  }
  return result;
}
