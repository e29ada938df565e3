// The texts a column's cells show: data cells by editor type, group rows by
// their "bind" and "inherit" words, values by style and mask, merged runs of
// equal keys and the widest text of a column.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/display_mask.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/picture_cache.h"
#include "mgrid/view/cell_paint.h"
#include "mgrid/view/row_tree.h"

namespace folio::mgrid {

namespace {

std::u16string_view View(const common::CWideString& text) { return text.view(); }

bool IsWord(const common::CWideString& text, std::u16string_view word) { return core::WcsIEqualAscii(View(text), word); }

long RowLevelOf(IDataSet* dataSet, long row) {
  LONG level = 0;
  if (!dataSet || FAILED(dataSet->get_RowLevel(row, &level))) return 0;
  return level;
}

long CountRowOf(IDataSet* dataSet) {
  LONG count = 0;
  if (!dataSet || FAILED(dataSet->get_CountRow(&count))) return 0;
  return count;
}

common::CWideString ColumnStringOf(IDataSet* dataSet, long row, long column) {
  core::Bstr text;
  if (dataSet) dataSet->get_ColumnString(row, column, &text);
  return common::CWideString(text.view());
}

// The group cell of a level: the first one of the level, null for none.
const CGroupCell* GroupOfLevel(const CMColumn& column, long level) {
  for (const CGroupCell& group : column.groups)
    if (group.level == level) return &group;
  return nullptr;
}

// A group cell's own text: its literal, empty when an expression gives it.
common::CWideString RawText(const CGroupCell& group) {
  return group.IsBound(kSlotText) ? common::CWideString() : group.GetText();
}

template <class Cell>
common::CWideString FormattedText(const CCellStyle& style, const Cell& cell) {
  core::Variant value;
  cell.GetEffectiveText(&value);
  return style.FormatValue(value);
}

// The merge key of a row: the referenced columns' texts one after another.
std::u16string MergeKey(const CMColumn& column, long row, IDataSet* dataSet) {
  std::u16string key;
  const long level = RowLevelOf(dataSet, row);
  for (const CSuppressRef& ref : column.suppress) {
    if (!ref.column || level < 0) continue;
    const common::CWideString text = level == 0 ? ref.column->GetViewText(row, ref.dataColumn, dataSet)
                                                : ref.column->GetGroupText(row, ref.dataColumn, dataSet, level);
    key.append(View(text));
  }
  return key;
}

// The text of a row in a known data column, by the row's level.
common::CWideString TextAt(const CMColumn& column, long row, long dataColumn, IDataSet* dataSet, long* level) {
  const long rowLevel = RowLevelOf(dataSet, row);
  if (level) *level = rowLevel;
  if (rowLevel == 0) return column.GetViewText(row, dataColumn, dataSet);
  if (rowLevel > 0) return column.GetGroupText(row, dataColumn, dataSet, rowLevel);
  return {};
}

}  // namespace

common::CWideString CCellStyle::FormatValue(const VARIANT& value) const {
  common::CWideString text;
  char number[400];
  switch (value.vt) {
    case VT_I4:
      std::snprintf(number, sizeof number, "%d", static_cast<int>(value.lVal));
      text = common::CWideString(number);
      break;
    case VT_R4:
    case VT_R8: {
      // A layout or data set cannot ask for more digits than a double has
      // places to print.
      const int digits = std::clamp(decimals, 0, 100);
      const double number64 = value.vt == VT_R4 ? static_cast<double>(value.fltVal) : value.dblVal;
      std::string printed(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", digits, number64)), '\0');
      std::snprintf(printed.data(), printed.size() + 1, "%.*f", digits, number64);
      text = common::CWideString(printed.c_str());
      break;
    }
    case VT_BSTR: text = common::CWideString(std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal))); break;
    case VT_I8:
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value.llVal));
      text = common::CWideString(number);
      break;
    default: break;
  }
  const common::CWideString mask = GetEffectiveDisplayFormat();
  if (mask.IsEmpty()) return text;
  return common::ApplyDisplayMask(mask.c_str(), text.c_str());
}

common::CWideString CMColumn::GetCellText(long row, IDataSet* dataSet, long* level) const {
  LONG column = 0;
  if (dataSet) dataSet->get_ColumnIndex(core::Bstr(View(referencecolumnid)).get(), &column);
  return TextAt(*this, row, column, dataSet, level);
}

common::CWideString CMColumn::GetViewText(long row, long column, IDataSet* dataSet) const {
  if (view.IsBound(kSlotText)) return FormattedText(view, view);
  if (view.GetExprFlags() & kExprLiteralText) {
    core::Variant literal(View(view.GetText()));
    return view.FormatValue(literal);
  }
  if (!dataSet) return {};
  switch (child.type) {
    case kChildCheck:
    case kChildRadio: return ColumnStringOf(dataSet, row, column);
    case kChildCombo: {
      const common::CWideString code = ColumnStringOf(dataSet, row, column);
      const CComboItem* item = child.FindComboItem(code.c_str());
      if (!item) return {};
      core::Variant text(View(item->text));
      return view.FormatValue(text);
    }
    case kChildLookup: {
      IDataSet* lookup = child.GetLookupDataSet();
      if (!lookup) return {};
      const common::CWideString code = ColumnStringOf(dataSet, row, column);
      LONG found = 0;
      lookup->get_NameValueRow(core::Bstr(View(child.lookupcode)).get(), core::Bstr(View(code)).get(), &found);
      if (found == 0) return {};
      core::Variant text;
      lookup->get_NameValue(found, core::Bstr(View(child.lookuptext)).get(), &text);
      return view.FormatValue(text);
    }
    default: {
      core::Variant value;
      dataSet->get_ColumnValue(row, column, &value);
      return view.FormatValue(value);
    }
  }
}

common::CWideString CMColumn::GetGroupText(long row, long column, IDataSet* dataSet, long level) const {
  const CGroupCell* group = GroupOfLevel(*this, level);
  if (!group) return {};
  const common::CWideString raw = RawText(*group);
  if (IsWord(raw, u"bind")) {
    core::Variant value;
    if (dataSet) dataSet->get_ColumnValue(row, column, &value);
    return group->FormatValue(value);
  }
  if (IsWord(raw, u"inherit")) {
    // The nearest data row above, through group rows that inherit too.
    for (long above = row - 1; above >= 1; --above) {
      const long aboveLevel = RowLevelOf(dataSet, above);
      if (aboveLevel == 0) return GetViewText(above, column, dataSet);
      if (aboveLevel < 0) return {};
      const CGroupCell* aboveGroup = GroupOfLevel(*this, aboveLevel);
      if (!aboveGroup) return {};
      const common::CWideString aboveRaw = RawText(*aboveGroup);
      if (IsWord(aboveRaw, u"bind")) return GetViewText(above, column, dataSet);
      if (!IsWord(aboveRaw, u"inherit")) return {};
    }
    return {};
  }
  return FormattedText(*group, *group);
}

CMergedText CMColumn::GetSuppressedText(long row, long column, int minHeight, long rowLimit, IDataSet* dataSet,
                                        HWND window) const {
  CMergedText merged;
  SendEvaluationRow(window, row);
  merged.text = TextAt(*this, row, column, dataSet, &merged.level);
  if (suppress.empty() || ViewHeight() < minHeight) return merged;
  const long count = CountRowOf(dataSet);
  if (row >= count) return merged;
  const std::u16string key = MergeKey(*this, row, dataSet);
  // Each row's key is read with that row's values: the row message goes
  // out for the row whose key is built, and the cell's own row is the
  // evaluation row again at the end.
  for (long next = row + 1; next <= count && merged.rows < rowLimit; ++next) {
    SendEvaluationRow(window, next);
    if (MergeKey(*this, next, dataSet) != key) break;
    ++merged.rows;
  }
  SendEvaluationRow(window, row);
  merged.rows = std::min(merged.rows, std::max(rowLimit, 1L));
  return merged;
}

CMergedText CMColumn::GetSuppressedText(const std::deque<RowNode*>& rows, size_t index, long column, int minHeight,
                                        long rowLimit, IDataSet* dataSet, HWND window) const {
  CMergedText merged;
  if (index >= rows.size()) return merged;
  const long row = rows[index]->row;
  SendEvaluationRow(window, row);
  merged.text = TextAt(*this, row, column, dataSet, &merged.level);
  if (suppress.empty() || ViewHeight() < minHeight || index + 1 >= rows.size()) return merged;
  const std::u16string key = MergeKey(*this, row, dataSet);
  for (size_t next = index + 1; next < rows.size() && merged.rows < rowLimit; ++next) {
    SendEvaluationRow(window, rows[next]->row);
    if (MergeKey(*this, rows[next]->row, dataSet) != key) break;
    ++merged.rows;
  }
  SendEvaluationRow(window, row);
  merged.rows = std::min(merged.rows, std::max(rowLimit, 1L));
  return merged;
}

int CMColumn::MeasureWidth(HDC dc, UINT codePage, bool includeSummary, HWND window, IDataSet* dataSet,
                           const CPictureCacheList* images) {
  const LOGFONTA logfont = view.GetEffectiveFont(codePage);
  HFONT font = CreateFontIndirectA(&logfont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const auto textWidth = [&](const common::CWideString& text) {
    const std::string ansi = core::ToNarrow(View(text), codePage);
    SIZE size{};
    GetTextExtentPoint32A(dc, ansi.c_str(), static_cast<int>(ansi.size()), &size);
    return static_cast<int>(size.cx);
  };
  const auto labelOf = [&](long row, const common::CWideString& labelColumn) {
    if (labelColumn.IsEmpty() || !dataSet) return 0;
    core::Variant value;
    dataSet->get_NameValue(row, core::Bstr(View(labelColumn)).get(), &value);
    return textWidth(view.FormatValue(value));
  };
  int widest = 0;
  const long count = CountRowOf(dataSet);
  for (long row = 1; row <= count; ++row) {
    SendEvaluationRow(window, row);
    long level = 0;
    const common::CWideString text = GetCellText(row, dataSet, &level);
    int width = 0;
    if (level > 0) {
      const CGroupCell* group = GroupOfLevel(*this, level);
      width = textWidth(text) + (group ? group->leftmargin + group->rightmargin : 0);
    } else if (child.type == kChildCheck || child.type == kChildRadio) {
      const bool check = child.type == kChildCheck;
      const bool off = ToggleTextIsOff(text);
      HBITMAP picture = check ? child.checkimages[off ? 1 : 0] : child.radioimages[off ? 1 : 0];
      width = PictureSize(picture).cx + 3 + labelOf(row, check ? child.checktext : child.radiotext) + view.leftmargin +
              view.rightmargin;
    } else if (child.type == kChildImage) {
      core::Variant key;
      if (dataSet) dataSet->get_NameValue(row, core::Bstr(View(referencecolumnid)).get(), &key);
      if (key.vt != VT_BSTR) continue;
      const HBITMAP picture = images ? images->Find(key.bstrVal ? key.bstrVal : u"") : nullptr;
      width = PictureSize(picture).cx + view.leftmargin + view.rightmargin;
    } else {
      width = textWidth(text) + view.leftmargin + view.rightmargin;
    }
    widest = std::max(widest, width);
  }
  if (includeSummary) widest = std::max(widest, textWidth(FormattedText(summary, summary)) + summary.leftmargin +
                                                     summary.rightmargin);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  return widest;
}

}  // namespace folio::mgrid
