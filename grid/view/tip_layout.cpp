// The tool tip's font, lines, size, place and drawing. Every GDI object
// selected here is deselected before the function returns.
#include "grid/view/tip_layout.h"

#include <algorithm>

#include "core/codepage.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/text_split.h"

namespace folio::grid {

namespace {

std::vector<std::u16string> SplitTipText(const std::u16string& text, const char16_t* separators) {
  return SplitText(text, separators, u'\\', false, false, false);
}

int Extent(HDC dc, std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The length of the next character (a surrogate pair is one).
size_t CharLength(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF ? 2 : 1;
}

// The wrap width for a text too wide for the space beside the pointer
// (0: no wrapping): the space on the side where a block of the text's area
// fits beside the pointer, above or below it.
int AutomaticWidth(HDC dc, std::u16string_view text, int lineHeight, const ToolTipSettings& look, POINT at,
                   const RECT& work) {
  const long long right = work.right - at.x, left = at.x - work.left;
  const long long above = at.y - work.top, below = work.bottom - at.y;
  const long long sides = look.leftMargin + look.rightMargin;
  const long long d = right - sides, e = left - sides;
  const long long extent = Extent(dc, text);
  if (extent <= d || extent <= e) return 0;
  const int extra = right < 50 ? 100 : right < 100 ? 50 : right < 150 ? 40 : right < 200 ? 30 : 20;
  const double margins = look.topMargin + look.bottomMargin + look.leftMargin + look.rightMargin;
  const double area = static_cast<double>(lineHeight) * static_cast<double>(extent) * (1.0 + (margins + extra) / 100.0);
  const double rightAbove = static_cast<double>(right * above), belowRight = static_cast<double>(below * right);
  const double leftAbove = static_cast<double>(left * above), belowLeft = static_cast<double>(below * left);
  const bool rightSide = area < rightAbove || area < belowRight ||
                         (!(area < leftAbove) && !(area < belowLeft) && leftAbove < rightAbove && belowLeft < rightAbove);
  return static_cast<int>(std::max(rightSide ? d : e, 0LL));
}

}  // namespace

HFONT CreateTipFont(HDC dc, HFONT gridFont, const ToolTipSettings& look, UINT codePage) {
  LOGFONTW lf{};
  if (!gridFont || !GetObjectW(gridFont, sizeof lf, &lf)) GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  if (!look.fontName.empty()) {
    const std::u16string face = core::ToWide(look.fontName, codePage);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  }
  if (look.fontSize > 0) lf.lfHeight = -MulDiv(look.fontSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
  return CreateFontIndirectW(&lf);
}

TipLayout LayOutTip(HDC dc, std::u16string_view text, bool splitAtSemicolon, const ToolTipSettings& look, POINT at,
                    const RECT& work) {
  TipLayout layout;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  layout.lineHeight = std::max<int>(tm.tmHeight, 1);

  const int sides = look.leftMargin + look.rightMargin;
  int wrap = 0;
  if (look.width == 0) {
    wrap = AutomaticWidth(dc, text, layout.lineHeight, look, at, work) - 1;
  } else {
    wrap = look.width;
    // Room for the margins only where a double-byte character still fits.
    if (sides + Extent(dc, u"\uAC00") + 5 < wrap) wrap -= sides;
  }
  for (const std::u16string& line : SplitTipText(std::u16string(text), u"\n")) {
    std::vector<std::u16string> parts = splitAtSemicolon ? SplitTipText(line, u";") : std::vector<std::u16string>{line};
    if (parts.empty()) parts.emplace_back();
    for (const std::u16string& part : parts) {
      std::u16string_view rest = part;
      while (wrap > 0 && !rest.empty() && Extent(dc, rest) + 5 > wrap) {
        // Before the character that overflows; at least one per line.
        size_t cut = CharLength(rest, 0);
        while (cut < rest.size() && Extent(dc, rest.substr(0, cut + CharLength(rest, cut))) + 5 <= wrap)
          cut += CharLength(rest, cut);
        layout.lines.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
      }
      layout.lines.emplace_back(rest);
    }
  }
  int widest = 0;
  for (const std::u16string& line : layout.lines) widest = std::max(widest, Extent(dc, line));
  const int width = widest + 5 + sides;
  const int height = static_cast<int>(layout.lines.size()) * layout.lineHeight + look.topMargin + look.bottomMargin + 2;

  // At the pointer; left of it when it would pass the right edge from the
  // right half; above it when that fits, else below it from the upper half.
  int x = at.x;
  if (x + width > work.right && at.x > (work.left + work.right) / 2) x = at.x - width;
  int y = at.y - height;
  if (y < work.top && at.y < (work.top + work.bottom) / 2) y = at.y + 1;
  layout.window = RECT{x, y, x + width, y + height};
  return layout;
}

void PaintTip(HDC dc, const RECT& client, const TipLayout& layout, HFONT font, const ToolTipSettings& look) {
  HBRUSH brush = CreateSolidBrush(look.backColor);
  HPEN pen = CreatePen(PS_SOLID, 0, look.edgeColor);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.textColor);
  for (size_t i = 0; i < layout.lines.size(); ++i)
    TextOutW(dc, look.leftMargin + 2, static_cast<int>(i) * layout.lineHeight + look.topMargin + 1,
             layout.lines[i].c_str(), static_cast<int>(layout.lines[i].size()));
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace folio::grid
