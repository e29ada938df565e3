// Text in an item's box: one line, word-wrapped, broken at its line feeds,
// or as vertical columns of single characters. Boxes are in 0.1 mm with y
// up, so a box's top is above (greater than) its bottom; every inset is 3.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi/dc.h"
#include "gdi/text.h"
#include "report/report_engine.h"

namespace folio::report {

namespace {

constexpr int kInset = 3;

UINT HorizontalFlag(int align) { return align == 0 ? DT_CENTER : align > 0 ? DT_RIGHT : DT_LEFT; }

int CharHeight(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmHeight;
}

// The top of a block of `height` placed in the box by its vertical
// alignment: from 3 below the top, or against the bottom when it fits.
int BlockTop(const RECT& box, int height, int valign) {
  const int boxHeight = box.top - box.bottom;
  if (valign > 0) return height < boxHeight ? box.bottom + height + kInset : box.top - kInset;
  if (valign == 0 && height < boxHeight) return box.top - (boxHeight - height) / 2;
  return box.top - kInset;
}

}  // namespace

void DrawTextBox(HDC dc, const RECT& box, std::u16string_view text, int align, int valign, bool multiLine,
                 bool crFlag) {
  if (text.empty()) return;
  const std::u16string owned(text);
  const int count = static_cast<int>(owned.size());
  if (multiLine) {
    RECT measure{box.left + kInset, box.top, box.right - kInset, box.bottom};
    DrawTextW(dc, owned.c_str(), count, &measure, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    const int height = std::abs(measure.top - measure.bottom);
    const int boxHeight = box.top - box.bottom;
    RECT place{box.left + kInset, box.top - kInset, box.right - kInset, box.bottom + kInset};
    if (valign > 0) {
      place.top = height < boxHeight ? box.bottom + height + kInset : box.top - kInset;
    } else if (valign == 0 && height < boxHeight) {
      place.top = box.top - (boxHeight - height) / 2;
      place.bottom = box.bottom + (boxHeight - height) / 2;
    }
    DrawTextW(dc, owned.c_str(), count, &place, DT_NOPREFIX | DT_WORDBREAK | (align == 0 ? DT_CENTER : align > 0 ? DT_RIGHT : 0));
    return;
  }
  if (crFlag) {
    DrawTextLines(dc, box, text, align, valign);
    return;
  }
  int x;
  UINT anchor;
  if (align == 0) {
    x = (box.left + box.right) / 2, anchor = TA_CENTER;
  } else if (align > 0) {
    x = box.right - kInset, anchor = TA_RIGHT;
  } else {
    x = box.left + kInset, anchor = TA_LEFT;
  }
  const int height = CharHeight(dc);
  int y;
  if (valign == 0)
    y = (box.top + box.bottom + height) / 2;
  else
    y = BlockTop(box, height, valign);
  const RECT clip{box.left + kInset, box.top + kInset, box.right - kInset, box.bottom - kInset};
  const UINT old = SetTextAlign(dc, anchor | TA_TOP);
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, owned.c_str(), static_cast<UINT>(count), nullptr);
  SetTextAlign(dc, old);
}

void DrawTextLines(HDC dc, const RECT& box, std::u16string_view text, int align, int valign) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (text[i] == u'\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(text[i]);
  }
  if (!lines.empty() && lines.back().empty() && lines.size() > 1) lines.pop_back();
  RECT measure{box.left + kInset, 0, box.right - kInset, 0};
  DrawTextW(dc, lines[0].empty() ? u" " : lines[0].c_str(), -1, &measure, DT_CALCRECT);
  const int lineHeight = std::max(1, std::abs(measure.top - measure.bottom));
  int y = BlockTop(box, lineHeight * static_cast<int>(lines.size()), valign);
  for (const std::u16string& line : lines) {
    RECT place{box.left + kInset, y, box.right - kInset, y - lineHeight};
    if (place.bottom < box.bottom) break;
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &place, HorizontalFlag(align));
    y -= lineHeight;
  }
}

void DrawVerticalText(HDC dc, const RECT& box, std::u16string_view text, int align, int valign) {
  if (text.empty()) return;
  const int height = CharHeight(dc);
  if (height <= 0) return;
  // The columns: a column ends after a character whose next-but-one place
  // would fall below the box.
  struct Column {
    std::u16string chars;
    int width = 0;
  };
  std::vector<Column> columns(1);
  int y = box.top - kInset;
  for (char16_t c : text) {
    Column& column = columns.back();
    column.chars.push_back(c);
    SIZE size{};
    GetTextExtentPoint32W(dc, &c, 1, &size);
    column.width = std::max<int>(column.width, size.cx);
    if (y - 2 * height < box.bottom + kInset) {
      columns.emplace_back();
      y = box.top - kInset;
    } else {
      y -= height;
    }
  }
  if (columns.back().chars.empty()) columns.pop_back();

  const int boxWidth = box.right - box.left, boxHeight = box.top - box.bottom;
  int total = 0;
  for (const Column& column : columns) total += column.width + kInset;
  int x = box.left + kInset;
  if (align == 0 && total < boxWidth - 2 * kInset)
    x = box.left + (boxWidth - 2 * kInset - total) / 2 + kInset;
  else if (align > 0 && total < boxWidth - 2 * kInset)
    x = box.right - total - kInset;

  for (const Column& column : columns) {
    if (x + column.width + kInset > box.right) break;
    const int columnHeight = height * static_cast<int>(column.chars.size());
    int top = box.top - kInset;
    if (valign == 0 && columnHeight < boxHeight + 2 * kInset)
      top -= (boxHeight + 2 * kInset - columnHeight) / 2;
    else if (valign > 0 && columnHeight < boxHeight)
      top = box.bottom + kInset + columnHeight;
    for (char16_t c : column.chars) {
      RECT cell{x, top, x + column.width + kInset, top - height};
      DrawTextW(dc, &c, 1, &cell, DT_CENTER);
      top -= height;
    }
    x += column.width + kInset;
  }
}

}  // namespace folio::report
