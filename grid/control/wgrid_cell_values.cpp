// What a cell shows: whether it shows its value, its colours (with the
// selection colours), alignment, font and display text. These read the
// column model, the data set and the page's answers only, never painting
// state, so that the exports can call them too.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/export_text.h"
#include "grid/number_format.h"
#include "wgrid.h"
#include "common/page_objects.h"
#include "gdi/syscolor.h"
#include "win/input.h"

namespace folio::grid {

namespace {

bool IsNumber(const VARIANT& v) { return v.vt == VT_I4 || v.vt == VT_R4 || v.vt == VT_R8 || v.vt == VT_I8; }

double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_I8: return static_cast<double>(v.llVal);
    default: return 0;
  }
}

std::u16string_view TextOf(const VARIANT& v) {
  return v.vt == VT_BSTR && v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string_view();
}

// A value read as a colour: integers as they are, reals cut to integers,
// texts by name or number (a text that names no colour gives -1); `none`
// for anything else.
COLORREF ValueToColor(const VARIANT& v, COLORREF none) {
  switch (v.vt) {
    case VT_I4: return static_cast<COLORREF>(v.lVal);
    case VT_I8: return static_cast<COLORREF>(v.llVal);
    case VT_R4:
    case VT_R8: {
      const double d = NumberOf(v);
      return std::isfinite(d) ? static_cast<COLORREF>(static_cast<int64_t>(d)) : none;
    }
    case VT_BSTR: {
      std::u16string_view text = TextOf(v);
      if (text.empty() || text[0] == u' ') return none;
      return common::ParseColor(std::u16string(text).c_str(), 1);
    }
    default: return none;
  }
}

}  // namespace

bool CPaxelWGrid::IsCellShown(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return true;
  if (c->show == 0) return false;
  if (c->showexprtext.empty()) return true;
  const common::CExprEvaluator* e = m_model.Expression(c->showexpr);
  if (!e || !m_dataSet) return true;
  core::Variant value;
  e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &value);
  return SUCCEEDED(value.ChangeType(VT_BOOL)) && value.boolVal != VARIANT_FALSE;
}

void CPaxelWGrid::GetSourceValue(int row, int kind, int expression, const std::u16string& literal,
                                 VARIANT* value) const {
  VariantClear(value);
  if (!m_dataSet) return;
  if (kind == 1) {
    value->vt = VT_BSTR;
    value->bstrVal = core::Bstr(literal).Detach();
  } else if (kind == 4) {
    if (const common::CExprEvaluator* e = m_model.Expression(expression))
      e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, value);
  }
}

void CPaxelWGrid::GetColumnCellValue(int row, int column, int paintedColumn, const VARIANT& painted,
                                     VARIANT* value) const {
  VariantClear(value);
  if (column == paintedColumn) {
    VariantCopy(value, &painted);
    return;
  }
  m_model.GetCellValue(GetRowLevel(row), row, column, value);
}

COLORREF CPaxelWGrid::ResolveBackColor(int kind, int value, COLORREF fallback, int row) {
  const COLORREF byDefault = m_defaultBgColor == common::kNoColor ? fallback : m_defaultBgColor;
  COLORREF color = byDefault;
  switch (kind) {
    case 0: color = static_cast<COLORREF>(value); break;
    case 1: color = byDefault; break;
    case 2:
    case 3:
    case 4: return ColorFromSource(kind, value, row, byDefault);
    default: break;
  }
  if (draw::IsNoColor(color)) return byDefault;
  return color;
}

// A colour read from a data column, the page or an expression; no colour
// there gives `byDefault`.
COLORREF CPaxelWGrid::ColorFromSource(int kind, int value, int row, COLORREF byDefault) {
  core::Variant v;
  if (!ReadColorSource(kind, value, row, &v)) return byDefault;
  const COLORREF color = ValueToColor(v, byDefault);
  return draw::IsNoColor(color) ? byDefault : color;
}

COLORREF CPaxelWGrid::ResolveTextColor(int kind, int value, COLORREF fallback, int row, const VARIANT& cellValue) {
  const COLORREF byDefault = m_defaultTextColor == common::kNoColor ? fallback : m_defaultTextColor;
  COLORREF color = byDefault;
  switch (kind) {
    case 0: color = static_cast<COLORREF>(value); break;
    case 1:
      // Negative numbers in red.
      if (IsNumber(cellValue)) return NumberOf(cellValue) < 0 ? RGB(255, 0, 0) : byDefault;
      if (cellValue.vt == VT_BSTR) return !TextOf(cellValue).empty() && TextOf(cellValue)[0] == u'-' ? RGB(255, 0, 0) : fallback;
      return byDefault;
    case 2:
    case 3:
    case 4: return ColorFromSource(kind, value, row, byDefault);
    case 5:
    case 6: {
      if (!m_dataSet || row < 0) return common::kNoColor;
      core::Variant v;
      if (!ReadColorSource(kind == 5 ? 2 : 4, value, row, &v) || v.vt != VT_BSTR) return common::kNoColor;
      return common::ParseColorStrict(std::u16string(TextOf(v)).c_str(), kind == 6 ? 1 : 0);
    }
    default: break;
  }
  if (draw::IsNoColor(color)) return byDefault;
  return color;
}

// Kind 2 a data-set column named by the key, 3 the page's OnUserColor
// answer for the key, 4 an expression. False without a source.
bool CPaxelWGrid::ReadColorSource(int kind, int value, int row, VARIANT* out) {
  VariantClear(out);
  if (!m_dataSet) return false;
  if (kind == 4) {
    const common::CExprEvaluator* e = m_model.Expression(value);
    if (!e) return false;
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, out);
    return true;
  }
  const char16_t* key = m_model.colorKeys.GetAt(value);
  if (!key) return false;
  if (kind == 2) {
    core::Bstr name(key);
    if (FAILED(m_dataSet->get_NameValue(row + 1, name, out))) VariantClear(out);
    return true;
  }
  std::u16string answer =
      FireTextEvent(event::kOnUserColor, {core::Variant(row + 1), core::Variant(std::u16string_view(key))});
  out->vt = VT_BSTR;
  out->bstrVal = core::Bstr(answer).Detach();
  return true;
}

void CPaxelWGrid::GetCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) {
    *back = GetSysColor(COLOR_WINDOW);
    *fore = GetSysColor(COLOR_WINDOWTEXT);
    return;
  }
  if (level <= 0) {
    *back = ResolveBackColor(c->backcolorkind, c->backcolor, GetSysColor(COLOR_WINDOW), row);
    *fore = ResolveTextColor(c->colorkind, c->color, GetSysColor(COLOR_WINDOWTEXT), row, value);
    return;
  }
  const bool ownBack = c->subbackcolorkind != 0 || c->subbackcolor != static_cast<int>(0xFF000000);
  const bool ownText = c->subcolorkind != 0 || c->subcolor != static_cast<int>(0xFF000000);
  *back = ResolveBackColor(ownBack ? c->subbackcolorkind : c->backcolorkind, ownBack ? c->subbackcolor : c->backcolor,
                           GetSysColor(COLOR_INFOBK), row);
  *fore = ResolveTextColor(ownText ? c->subcolorkind : c->colorkind, ownText ? c->subcolor : c->color,
                           GetSysColor(COLOR_INFOTEXT), row, value);
}

bool CPaxelWGrid::GridHasFocus() const {
  HWND focus = GetFocus();
  return !m_focusLeaving && focus && focus == ControlWindow();
}

bool CPaxelWGrid::FocusInGrid() const {
  HWND focus = GetFocus();
  return !m_focusLeaving && focus && (focus == ControlWindow() || focus == EditorWindow() || focus == ListWindow());
}

void CPaxelWGrid::ApplyCellSelectionColors(int row, int column, COLORREF* back, COLORREF* fore) {
  const bool marked = GetRowMark(row) != 0;
  const bool selectionColors = !m_ignoreSelectionColor || m_multiRowSelect;
  const bool focused = GridHasFocus();
  if (marked && selectionColors && (!m_cellMode || column == m_model.currentColumn) && focused) {
    *back = GetSysColor(COLOR_HIGHLIGHT);
    *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (marked && selectionColors && m_multiRowSelectMDragMode && m_multiRowSelect) {
    *back = GetSysColor(COLOR_HIGHLIGHT);
    *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (marked) {
    int slot;
    const bool current = row == m_currentRow;
    if (m_editable) {
      slot = current && column == m_model.currentColumn ? (focused ? 0 : 2) : current ? (focused ? 4 : 6) : (focused ? 16 : 18);
    } else if (current && column == m_model.currentColumn && m_colSelect) {
      slot = focused ? 8 : 10;
    } else {
      slot = current ? (focused ? 12 : 14) : (focused ? 16 : 18);
    }
    if (m_selectionColors[slot] != common::kNoColor) *back = m_selectionColors[slot];
    if (m_selectionColors[slot + 1] != common::kNoColor) *fore = m_selectionColors[slot + 1];
  }
  const CellBlock& block = m_selection.Block();
  if ((m_indicatorBlockSelectMode && block.startRow != block.endRow) ||
      (m_blockSelectMode && !block.IsSingleCell() && m_cellMode)) {
    if (block.Contains(row, column)) {
      *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
      *back = GetSysColor(COLOR_HIGHLIGHT);
    }
  }
}

int CPaxelWGrid::CellAlignment(int row, int column, const VARIANT& value) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 1;
  if (c->alignexpr != -1) {
    core::Variant result;
    if (const common::CExprEvaluator* e = m_model.Expression(c->alignexpr); e && m_dataSet)
      e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &result);
    std::u16string_view text = TextOf(result);
    if (core::WcsIEqualAscii(text, u"right")) return 3;
    if (core::WcsIEqualAscii(text, u"center")) return 2;
    return 1;
  }
  const bool checkBox = c->editstyle == kStyleCheckBox;
  if (c->align != 0) return checkBox && c->align == 2 && !c->checkboxtext.empty() ? 1 : c->align;
  if (checkBox) return c->checkboxtext.empty() ? 2 : 1;
  if (c->datatype == 2 || c->datatype == 9 || c->datatype == 3) return 3;
  if (c->datatype == 4) return 2;
  return IsNumber(value) ? 3 : 1;
}

std::u16string CPaxelWGrid::FormatMaskedText(std::u16string_view text, int column, int row) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::u16string(text);
  std::u16string value(text);
  // An empty mask shows the text as it is.
  if (c->maskkind != 4)
    return c->mask.empty() ? value : ApplyMask(value.c_str(), c->mask.c_str(), m_usePartMask != 0);
  core::Variant mask;
  if (const common::CExprEvaluator* e = m_model.Expression(c->maskexpr); e && m_dataSet)
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &mask);
  if (mask.vt != VT_BSTR) return {};
  if (TextOf(mask).empty()) return value;
  return ApplyMask(value.c_str(), std::u16string(TextOf(mask)).c_str(), m_usePartMask != 0);
}

bool CPaxelWGrid::IsPasswordCell(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return false;
  if (c->password == 1) return true;
  const common::CExprEvaluator* e = m_model.Expression(c->passwordexpr);
  if (!e || !m_dataSet) return false;
  core::Variant v;
  e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &v);
  if (v.vt == VT_I4) return v.lVal == 1;
  if (v.vt == VT_I8) return v.llVal == 1;
  if (v.vt == VT_BSTR) return TextOf(v) == u"1" || core::WcsIEqualAscii(TextOf(v), u"true");
  return false;
}

// Numbers by the column's decimals: whole numbers with none (dec columns
// keep the cell's own count), reals with the cell's count, else the data
// column's.
std::u16string CPaxelWGrid::NumberText(int row, int column, const VARIANT& value, bool roundFirst) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  const int decimals = GetColumnDecimals(row, column);
  switch (value.vt) {
    case VT_I4: return FormatDecimalText(value.lVal, c->datatype == 3 && decimals == -1 ? -1 : 0, 127);
    case VT_I8: return FormatInt64Text(value.llVal, c->datatype == 3 && decimals == -1 ? -1 : 0);
    case VT_R4:
    case VT_R8: {
      double number = NumberOf(value);
      if (decimals == -1) return FormatDecimalText(number, c->datadec, 127);
      if (roundFirst && c->round == 0) {
        int places = c->dec;
        if ((places & kDecimalTrimBits) == kDecimalTrimBits) places &= ~kDecimalTrimBits;
        if (places >= 0 && places < 100) {
          const double scale = std::pow(10.0, places);
          if (std::isfinite(number * scale)) number = std::round(number * scale) / scale;
        }
      }
      return FormatDecimalText(number, decimals, 128 - c->datadec);
    }
    default: return {};
  }
}

std::u16string CPaxelWGrid::CellDisplayText(int level, int row, int column, const VARIANT& value) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  if (c->imgcol == 0 && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup || c->editstyle == kStyleCheckBox)) {
    std::u16string text;
    if (GetExportCellText(value, row, column, true, level, &text)) return text;
    // A lookup that finds nothing shows its default text when it has one.
    if (c->editstyle == kStyleLookup && !c->lookupdefaultstring.empty()) return c->lookupdefaultstring;
  }
  const bool dataRow = level <= 0;
  switch (c->datatype) {
    case 2:
    case 9:
    case 3:
      if (value.vt == VT_BSTR)
        return dataRow && !c->mask.empty() ? FormatMaskedText(TextOf(value), column, row) : std::u16string(TextOf(value));
      return NumberText(row, column, value, false);
    case 4:
      if (value.vt == VT_BSTR) {
        if (!dataRow && c->subsumkind == 1) return std::u16string(TextOf(value));
        if (!c->mask.empty() || c->maskkind == 4) return FormatMaskedText(TextOf(value), column, row);
        return ApplyMask(std::u16string(TextOf(value)).c_str(), u"XXXX/XX/XX", m_usePartMask != 0);
      }
      return NumberText(row, column, value, false);
    default: {
      const bool password = IsPasswordCell(row, column);
      if (value.vt == VT_BSTR) {
        if (dataRow && (!c->mask.empty() || c->maskkind == 4)) {
          std::u16string masked = FormatMaskedText(TextOf(value), column, row);
          if (password) std::fill(masked.begin(), masked.end(), u'*');
          return masked;
        }
        if (password) {
          // As many stars as the text has bytes in the page's code page.
          const std::string narrow = core::ToNarrow(TextOf(value), m_codePage ? m_codePage : 949);
          return std::u16string(narrow.size(), u'*');
        }
        return std::u16string(TextOf(value));
      }
      std::u16string number;
      if (value.vt == VT_I4 || value.vt == VT_I8) {
        number = value.vt == VT_I4 ? FormatDecimalText(value.lVal, 0, 127) : FormatInt64Text(value.llVal, 0);
      } else {
        number = NumberText(row, column, value, true);
      }
      if (password) std::fill(number.begin(), number.end(), u'*');
      return number;
    }
  }
}

bool CPaxelWGrid::GetExportCellText(const VARIANT& value, int row, int column, bool drawValue, int level,
                                    std::u16string* text) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return false;
  const int decimals = GetColumnDecimals(row, column);
  switch (c->editstyle) {
    case kStyleCombo: {
      if (!drawValue) {
        text->clear();
        return true;
      }
      const std::u16string code = VariantToExportText(value, decimals, c->datadec).value_or(u"");
      if (code.empty()) return false;
      // Only items with a code before their colon count.
      for (int i = 0; i < c->comboitems.GetCount(); ++i) {
        const char16_t* entry = c->comboitems.GetAt(i);
        std::u16string_view item(entry ? entry : u"");
        const size_t colon = item.find(u':');
        if (colon == 0 || colon == std::u16string_view::npos || item.substr(0, colon) != code) continue;
        *text = std::u16string(item.substr(colon + 1));
        return true;
      }
      return false;
    }
    case kStyleLookup: {
      if (!drawValue) return false;
      const std::u16string code = VariantToExportText(value, decimals, c->datadec).value_or(u"");
      return !code.empty() && LookupDisplayText(column, code, level <= 0, row, text);
    }
    case kStyleCheckBox: {
      text->clear();
      if (m_dataSet && !c->checkboxtext.empty()) {
        core::Bstr name(c->checkboxtext), out;
        if (SUCCEEDED(m_dataSet->get_NameString(row + 1, name, &out))) *text = std::u16string(out.view());
      }
      return true;
    }
    default: return false;
  }
}

// The lookup data set of a column, bound on first use by its element id.
IDataSet* CPaxelWGrid::LookupDataSet(int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || c->lookupdataid.empty()) return nullptr;
  if (!c->lookupdataset) {
    com::ComPtr<IUnknown> found;
    if (common::FindPageObject(ClientSite(), c->lookupdataid, nullptr, found) == S_OK && found)
      found->QueryInterface(IDataSet::iid, c->lookupdataset.put_void());
  }
  return c->lookupdataset.get();
}

// The display value of the lookup row whose code is `code`: the
// `lookupdisplay` column, else the first display column. False when the
// lookup data set is not on the page or no row holds the code.
bool CPaxelWGrid::LookupValue(int column, const std::u16string& code, VARIANT* value) {
  VariantClear(value);
  IDataSet* lookup = LookupDataSet(column);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!lookup || !c || c->lookupcodecolumn.empty()) return false;
  LONG found = 0;
  if (FAILED(lookup->get_NameValueRow(core::Bstr(c->lookupcodecolumn), core::Bstr(code), &found)) || found <= 0)
    return false;
  const char16_t* first = c->lookupcolumns.GetAt(0);
  const std::u16string display = !c->lookupdisplay.empty() ? c->lookupdisplay : std::u16string(first ? first : u"");
  if (!display.empty() && FAILED(lookup->get_NameValue(found, core::Bstr(display), value))) VariantClear(value);
  return true;
}

// The lookup's display value written by its type.
bool CPaxelWGrid::LookupDisplayText(int column, const std::u16string& code, bool dataRow, int row,
                                    std::u16string* text) {
  core::Variant value;
  if (!LookupValue(column, code, &value)) return false;
  const CGridColumn* c = m_model.columns.GetAt(column);
  switch (value.vt) {
    case VT_I4:
    case VT_I8:
    case VT_R4:
    case VT_R8: *text = VariantToExportText(value, GetColumnDecimals(row, column), c->datadec, true).value_or(u""); break;
    case VT_BSTR:
      *text = dataRow && !c->mask.empty() ? FormatMaskedText(TextOf(value), column, row) : std::u16string(TextOf(value));
      break;
    default: text->clear(); break;
  }
  return true;
}

}  // namespace folio::grid
