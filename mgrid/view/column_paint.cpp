// A column's data cells down the shown rows: by editor type (check, radio,
// bar, buttons, password, picture), merged runs of equal keys, and the
// tree column's lines and boxes.
#include <algorithm>
#include <string>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "mgrid/expr/expr_engine.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/picture_cache.h"
#include "mgrid/view/band_geometry.h"
#include "mgrid/view/cell_paint.h"
#include "mgrid/view/row_tree.h"
#include "win/metrics.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {

constexpr COLORREF kKeyGreen = 0x00FF00;
constexpr COLORREF kLineGray = 0x808080;

std::u16string_view View(const common::CWideString& text) { return text.view(); }

bool IsOff(const common::CWideString& value) { return ToggleTextIsOff(value); }

common::CWideString LabelOf(const CMColumn& column, const common::CWideString& labelColumn, long row,
                            IDataSet* dataSet) {
  if (labelColumn.IsEmpty() || !dataSet) return {};
  core::Variant value;
  dataSet->get_NameValue(row, core::Bstr(View(labelColumn)).get(), &value);
  return column.view.FormatValue(value);
}

// The check and radio cells: the label over the cell, the picture in its
// box beside it.
void PaintToggle(CMColumn& column, HDC dc, const RECT& cell, const common::CWideString& value, long row,
                 const CCellPaintContext& context, int clipLeft, bool radio) {
  CViewCell& view = column.view;
  const common::CWideString label =
      LabelOf(column, radio ? column.child.radiotext : column.child.checktext, row, context.dataSet);
  if (!label.IsEmpty() && (view.align & 2)) view.align = (view.align & ~2) | 1;
  HBITMAP picture = radio ? column.child.radioimages[IsOff(value) ? 1 : 0]
                          : column.child.checkimages[IsOff(value) ? 1 : 0];
  const SIZE size = PictureSize(picture);
  const RECT box = ToggleBoxRect(column, cell, picture, !label.IsEmpty());
  if (view.align & 1) view.leftmargin = size.cx + 6;
  else if (view.align & 4) view.rightmargin = size.cx + 6;
  CCellStyle boxStyle;
  boxStyle.image = picture;
  boxStyle.imagemode = kImagePlaced | kImageTransparent;
  boxStyle.borderstyle = 0;
  boxStyle.transcolor = kKeyGreen;
  boxStyle.align = 18;
  const bool editable = context.enabled && !column.child.IsReadOnly();
  boxStyle.bgcolor = GetSysColor(radio || editable ? COLOR_WINDOW : COLOR_BTNFACE);
  view.DrawText(dc, context.codePage, cell, clipLeft, label.c_str());
  boxStyle.DrawText(dc, context.codePage, box, clipLeft, u"");
}

void PaintBar(CMColumn& column, HDC dc, const RECT& cell, const common::CWideString& value, long row,
              const CCellPaintContext& context, int clipLeft) {
  const CChildInfo& child = column.child;
  common::CWideString label;
  if (child.IsBound(kSlotText)) {
    core::Variant result;
    EvaluateExpression(child.GetExpression(kSlotText), &result);
    label = column.view.FormatValue(result);
  } else {
    label = LabelOf(column, child.text, row, context.dataSet);
  }
  column.view.DrawText(dc, context.codePage, cell, clipLeft, label.c_str());
  if (child.min >= child.max) return;
  long amount = core::WToL(value.c_str());
  if (amount <= child.min) return;
  amount = std::min<long>(amount, child.max);
  const RECT inner{cell.left + column.view.leftmargin, cell.top + column.view.topmargin,
                   cell.right - column.view.rightmargin, cell.bottom - column.view.bottommargin};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  // The share in whole percent, rounded; layout limits of any size.
  const long long span = static_cast<long long>(child.max) - child.min;
  const long long part = static_cast<long long>(amount) - child.min;
  const int percent = static_cast<int>(std::clamp<long long>((part * 100 + span / 2) / span, 0, 100));
  RECT fill = inner;
  const int width = static_cast<int>(static_cast<long long>(inner.right - inner.left) * percent / 100);
  const int height = static_cast<int>(static_cast<long long>(inner.bottom - inner.top) * percent / 100);
  switch (child.align) {
    case 1: fill.right = inner.left + width; break;
    case 4: fill.left = inner.right - width; break;
    case 8: fill.bottom = inner.top + height; break;
    case 32: fill.top = inner.bottom - height; break;
    default: return;
  }
  if (fill.right <= fill.left || fill.bottom <= fill.top) return;
  // The cell drawn again in the bar's colours; only the filled part of it
  // reaches the target.
  const int cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, cellWidth, cellHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  CViewCell barStyle = column.view;
  barStyle.color = child.color;
  barStyle.bgcolor = child.bgcolor;
  barStyle.SetExprFlags(barStyle.GetExprFlags() & ~((DWORD{1} << kSlotColor) | (DWORD{1} << kSlotBgColor)), false);
  const RECT local{0, 0, cellWidth, cellHeight};
  barStyle.DrawText(memory, context.codePage, local, 0, label.c_str());
  const int fromX = std::max<int>(fill.left, clipLeft);
  if (fromX < fill.right)
    BitBlt(dc, fromX, fill.top, fill.right - fromX, fill.bottom - fill.top, memory, fromX - cell.left,
           fill.top - cell.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// The tree column's cell: the text indented by depth, then the lines and
// the node's box.
void PaintTreeCell(CMColumn& column, HDC dc, const RECT& cell, const CMergedText& merged, const RowNode& node,
                   const CCellPaintContext& context, int clipLeft) {
  const CTreeSettings& tree = context.tree->Settings();
  // Sizes from the layout may be anything: the arithmetic is wide and the
  // places are clamped to what a device context can take.
  const long long c = tree.iconsize, i = tree.indentwidth, s = tree.thumbsize;
  const long long d = node.depth;
  const bool odd = ((c + s) % 2) != 0;
  CCellStyle* style = &column.view;
  if (merged.level > 0)
    for (CGroupCell& group : column.groups)
      if (group.level == merged.level) {
        style = &group;
        break;
      }
  const long long m = column.view.leftmargin;
  const long long step = (c + 2 * i + s) / 2;
  const bool expanded = node.state == RowNode::kExpanded;
  long long margin = c + step * (d - 1) + 2 * m + i + s;
  if (odd) margin += d / 2 + 1;
  if ((expanded ? tree.imageecolumn : tree.imageccolumn).IsEmpty()) margin -= c;
  if (node.state == RowNode::kLeaf && merged.level == 0) margin -= s / 2;
  const int savedMargin = style->leftmargin;
  style->leftmargin = static_cast<int>(std::clamp<long long>(margin, -100000, 100000));
  style->DrawText(dc, context.codePage, cell, clipLeft, merged.text.c_str());
  style->leftmargin = savedMargin;

  const int middle = (cell.top + cell.bottom) / 2;
  const auto levelX = [&](long long k) { return TreeLevelX(tree, k, cell.left, column.view.leftmargin); };
  const auto place = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -100000, 100000)); };
  HPEN gray = CreatePen(PS_SOLID, 0, kLineGray);
  HPEN black = CreatePen(PS_SOLID, 0, 0x000000);
  HGDIOBJ oldPen = SelectObject(dc, gray);
  const auto line = [&](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  const int x = levelX(d);
  const bool firstTop = node.parent && !node.parent->parent && node.parent->firstChild == &node;
  if (node.state == RowNode::kLeaf) {
    if (tree.hasline) {
      line(x, middle, place(x + i), middle);
      if (firstTop)
        line(x, middle, x, cell.bottom);
      else
        line(x, cell.top, x, node.nextSibling ? cell.bottom : middle);
    }
  } else {
    const int boxLeft = place(x - s / 2), boxTop = place(middle - s / 2);
    const int boxRight = place(boxLeft + s - 1), boxBottom = place(boxTop + s - 1);
    line(boxLeft, boxTop, boxRight, boxTop);
    line(boxRight, boxTop, boxRight, boxBottom);
    line(boxRight, boxBottom, boxLeft, boxBottom);
    line(boxLeft, boxBottom, boxLeft, boxTop);
    SelectObject(dc, black);
    line(boxLeft + 2, middle, boxRight - 1, middle);
    if (!expanded) line(x, boxTop + 2, x, boxBottom - 1);
    SelectObject(dc, gray);
    if (tree.hasline) {
      if (!firstTop) line(x, cell.top, x, boxTop);
      if (expanded) {
        int from = place(middle + c / 2 + 2);
        if (tree.imageecolumn.IsEmpty()) {
          // Half the height of the text's first character.
          const std::string first = core::ToNarrow(View(merged.text).substr(0, 1), context.codePage);
          const LOGFONTA logfont = style->GetEffectiveFont(context.codePage);
          HFONT font = CreateFontIndirectA(&logfont);
          HGDIOBJ oldFont = SelectObject(dc, font);
          SIZE size{};
          GetTextExtentPoint32A(dc, first.c_str(), static_cast<int>(first.size()), &size);
          SelectObject(dc, oldFont);
          DeleteObject(font);
          from = middle + size.cy / 2;
        }
        int childX = place(x + step + (odd ? ((d % 2) ? 1 : -1) : 0));
        line(childX, from, childX, cell.bottom);
      }
      line(boxRight, middle, place(boxRight + i), middle);
      if (node.nextSibling) line(x, boxBottom, x, cell.bottom);
    }
  }
  // The lines of the levels above: one walk up the ancestors.
  if (tree.hasline)
    for (const RowNode* ancestor = node.parent; ancestor && ancestor->parent; ancestor = ancestor->parent) {
      const int ax = levelX(ancestor->depth);
      if (ancestor->nextSibling && ax < cell.right) line(ax, cell.top, ax, cell.bottom);
    }
  SelectObject(dc, oldPen);
  DeleteObject(gray);
  DeleteObject(black);
}

}  // namespace

bool ToggleTextIsOff(const common::CWideString& text) {
  return !text.IsEmpty() && (text[0] == u'0' || core::WcsIEqualAscii(text.view(), u"F"));
}

RECT ToggleBoxRect(const CMColumn& column, const RECT& cell, HBITMAP picture, bool hasLabel) {
  const SIZE size = PictureSize(picture);
  int align = column.view.align;
  if (hasLabel && (align & 2)) align = (align & ~2) | 1;
  RECT box;
  box.top = cell.top + (cell.bottom - cell.top - size.cy) / 2;
  box.bottom = box.top + size.cy;
  if (align & 1) box.left = cell.left + 3;
  else if (align & 4) box.left = cell.right - 3 - size.cx;
  else box.left = cell.left + (cell.right - cell.left - size.cx) / 2;
  box.right = box.left + size.cx;
  return box;
}

void CMColumn::DrawSummary(HDC dc, UINT codePage, int yOrigin, int clipLeft) {
  const RECT rect{view.left, view.top + yOrigin, view.right, view.bottom + yOrigin};
  core::Variant value;
  summary.GetEffectiveText(&value);
  const common::CWideString text = summary.FormatValue(value);
  summary.DrawText(dc, codePage, rect, clipLeft, text.c_str());
}

void CMColumn::PaintCells(HDC dc, const std::deque<RowNode*>& rows, int yOrigin, int recordHeight,
                          int summaryPlacement, int bottomLimit, int clipLeft, const CCellPaintContext& context) {
  CPositionState position;
  if (context.window) SendMessageW(context.window, kMsgPositionState, 1, reinterpret_cast<LPARAM>(&position));
  const bool currentColumn =
      position.selectionMode != 0 && position.currentColumn >= 0 && View(id) == View(position.currentColumnId);
  LONG dataColumn = 0;
  if (context.dataSet) context.dataSet->get_ColumnIndex(core::Bstr(View(referencecolumnid)).get(), &dataColumn);
  const int below = summaryPlacement == 2 ? recordHeight : 0;
  RECT rect{view.left, view.top + yOrigin + below, view.right, view.bottom + yOrigin + below};
  const long limit = static_cast<long>(rows.size());
  for (size_t index = 0; index < rows.size() && rect.top < bottomLimit;) {
    const RowNode* node = rows[index];
    const long row = node->row;
    SendEvaluationRow(context.window, row);
    const CMergedText merged =
        GetSuppressedText(rows, index, dataColumn, recordHeight, limit, context.dataSet, context.window);
    long covered = 1;
    if (tree && context.tree) {
      PaintTreeCell(*this, dc, rect, merged, *node, context, clipLeft);
    } else if (merged.level > 0) {
      CCellStyle* style = &view;
      for (CGroupCell& group : groups)
        if (group.level == merged.level) {
          style = &group;
          break;
        }
      style->DrawText(dc, context.codePage, rect, clipLeft, merged.text.c_str());
    } else if (merged.level == 0) {
      covered = std::max(merged.rows, 1L);
      RECT cell = rect;
      cell.bottom += recordHeight * static_cast<int>(covered - 1);
      const bool showsButton = currentColumn && position.currentRow == node;
      switch (child.type) {
        case kChildCheck: PaintToggle(*this, dc, cell, merged.text, row, context, clipLeft, false); break;
        case kChildRadio: PaintToggle(*this, dc, cell, merged.text, row, context, clipLeft, true); break;
        case kChildBar: PaintBar(*this, dc, cell, merged.text, row, context, clipLeft); break;
        case kChildCombo:
        case kChildLookup: {
          const int saved = view.rightmargin;
          if (showsButton && !child.IsReadOnly()) view.rightmargin += 20;
          view.DrawText(dc, context.codePage, cell, clipLeft, merged.text.c_str());
          view.rightmargin = saved;
          break;
        }
        case kChildEdit: {
          if (child.inputtype & kInputPassword) {
            const std::u16string stars(static_cast<size_t>(merged.text.GetLength()), u'*');
            view.DrawText(dc, context.codePage, cell, clipLeft, stars.c_str());
            break;
          }
          const int saved = view.rightmargin;
          if (showsButton && (child.subtype == kSubtypePopup || child.subtype == kSubtypePopupFix))
            view.rightmargin += 20;
          view.DrawText(dc, context.codePage, cell, clipLeft, merged.text.c_str());
          view.rightmargin = saved;
          break;
        }
        case kChildImage: {
          core::Variant key;
          if (context.dataSet) context.dataSet->get_NameValue(row, core::Bstr(View(referencecolumnid)).get(), &key);
          if (key.vt != VT_BSTR) {
            // A value that names no picture leaves the cell as it is.
            covered = 1;
            break;
          }
          const HBITMAP picture = context.images ? context.images->Find(key.bstrVal ? key.bstrVal : u"") : nullptr;
          // The picture belongs to the cache: the cell shows it for this
          // paint and keeps none of it.
          const HBITMAP savedImage = view.image;
          const DWORD savedMode = view.imagemode;
          view.image = picture;
          view.imagemode = view.align == -1 ? kImageStretched : kImagePlaced;
          view.DrawText(dc, context.codePage, cell, clipLeft, u"");
          view.image = savedImage;
          view.imagemode = savedMode;
          break;
        }
        default: view.DrawText(dc, context.codePage, cell, clipLeft, merged.text.c_str()); break;
      }
    }
    index += static_cast<size_t>(covered);
    OffsetRect(&rect, 0, recordHeight * static_cast<int>(covered));
  }
}

}  // namespace folio::mgrid
