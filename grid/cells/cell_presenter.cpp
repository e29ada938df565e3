// What a cell shows. The colour sources, the masks and the lookups read the
// column model, the data set and the page's answers (through CellHost)
// only, never painting state, so that every reader of a cell gets the same.
#include "grid/cells/cell_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "grid/cell_variants.h"
#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/syscolor.h"
#include "grid/export_text.h"
#include "grid/number_format.h"
#include "grid/view/grid_draw.h"

namespace folio::grid {

namespace {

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

bool CellPresenter::IsCellShown(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return true;
  if (c->show == 0) return false;
  if (c->showexprtext.empty()) return true;
  const common::CExprEvaluator* e = m_model.Expression(c->showexpr);
  if (!e || !m_model.DataSet()) return true;
  core::Variant value;
  e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, &value);
  return SUCCEEDED(value.ChangeType(VT_BOOL)) && value.boolVal != VARIANT_FALSE;
}

void CellPresenter::GetSourceValue(int row, int kind, int expression, const std::u16string& literal,
                                   VARIANT* value) const {
  VariantClear(value);
  if (!m_model.DataSet()) return;
  if (kind == 1) {
    value->vt = VT_BSTR;
    value->bstrVal = core::Bstr(literal).Detach();
  } else if (kind == 4) {
    if (const common::CExprEvaluator* e = m_model.Expression(expression))
      e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, value);
  }
}

void CellPresenter::GetColumnCellValue(int row, int column, int paintedColumn, const VARIANT& painted,
                                       VARIANT* value) const {
  VariantClear(value);
  if (column == paintedColumn) {
    VariantCopy(value, &painted);
    return;
  }
  m_model.GetCellValue(m_host.CellRowLevel(row), row, column, value);
}

COLORREF CellPresenter::ResolveBackColor(int kind, int value, COLORREF fallback, int row) {
  const CellSettings look = m_host.CellLook();
  const COLORREF byDefault = look.defaultBgColor == common::kNoColor ? fallback : look.defaultBgColor;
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
COLORREF CellPresenter::ColorFromSource(int kind, int value, int row, COLORREF byDefault) {
  core::Variant v;
  if (!ReadColorSource(kind, value, row, &v)) return byDefault;
  const COLORREF color = ValueToColor(v, byDefault);
  return draw::IsNoColor(color) ? byDefault : color;
}

COLORREF CellPresenter::ResolveTextColor(int kind, int value, COLORREF fallback, int row, const VARIANT& cellValue) {
  const CellSettings look = m_host.CellLook();
  const COLORREF byDefault = look.defaultTextColor == common::kNoColor ? fallback : look.defaultTextColor;
  COLORREF color = byDefault;
  switch (kind) {
    case 0: color = static_cast<COLORREF>(value); break;
    case 1:
      // Negative numbers in red.
      if (IsNumber(cellValue)) return NumberOf(cellValue) < 0 ? RGB(255, 0, 0) : byDefault;
      if (cellValue.vt == VT_BSTR)
        return !TextOf(cellValue).empty() && TextOf(cellValue)[0] == u'-' ? RGB(255, 0, 0) : fallback;
      return byDefault;
    case 2:
    case 3:
    case 4: return ColorFromSource(kind, value, row, byDefault);
    case 5:
    case 6: {
      if (!m_model.DataSet() || row < 0) return common::kNoColor;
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
bool CellPresenter::ReadColorSource(int kind, int value, int row, VARIANT* out) {
  VariantClear(out);
  if (!m_model.DataSet()) return false;
  if (kind == 4) {
    const common::CExprEvaluator* e = m_model.Expression(value);
    if (!e) return false;
    e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, out);
    return true;
  }
  const char16_t* key = m_model.colorKeys.GetAt(value);
  if (!key) return false;
  if (kind == 2) {
    core::Bstr name(key);
    if (FAILED(m_model.DataSet()->get_NameValue(row + 1, name, out))) VariantClear(out);
    return true;
  }
  std::u16string answer = m_host.CellUserColor(row, key);
  out->vt = VT_BSTR;
  out->bstrVal = core::Bstr(answer).Detach();
  return true;
}

void CellPresenter::GetCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back,
                                  COLORREF* fore) {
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

void CellPresenter::ApplyCellSelectionColors(int row, int column, COLORREF* back, COLORREF* fore) {
  const CellSelectionState state = m_host.CellSelection();
  const bool marked = m_host.CellRowMark(row) != 0;
  const bool selectionColors = !state.ignoreSelectionColor || state.modes.multiRowSelect;
  const bool focused = state.focused;
  if (marked && selectionColors && (!state.modes.cellMode || column == m_model.currentColumn) && focused) {
    *back = GetSysColor(COLOR_HIGHLIGHT);
    *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (marked && selectionColors && state.modes.dragRows) {
    *back = GetSysColor(COLOR_HIGHLIGHT);
    *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (marked) {
    int slot;
    const bool current = row == state.currentRow;
    if (state.modes.editable) {
      slot = current && column == m_model.currentColumn ? (focused ? 0 : 2)
             : current                                  ? (focused ? 4 : 6)
                                                        : (focused ? 16 : 18);
    } else if (current && column == m_model.currentColumn && state.colSelect) {
      slot = focused ? 8 : 10;
    } else {
      slot = current ? (focused ? 12 : 14) : (focused ? 16 : 18);
    }
    if (state.colors[slot] != common::kNoColor) *back = state.colors[slot];
    if (state.colors[slot + 1] != common::kNoColor) *fore = state.colors[slot + 1];
  }
  const CellBlock& block = state.block;
  if ((state.modes.indicatorBlockSelect && block.startRow != block.endRow) ||
      (state.modes.blockSelect && !block.IsSingleCell() && state.modes.cellMode)) {
    if (block.Contains(row, column)) {
      *fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
      *back = GetSysColor(COLOR_HIGHLIGHT);
    }
  }
}

int CellPresenter::CellAlignment(int row, int column, const VARIANT& value) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 1;
  if (c->alignexpr != -1) {
    core::Variant result;
    if (const common::CExprEvaluator* e = m_model.Expression(c->alignexpr); e && m_model.DataSet())
      e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, &result);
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

std::u16string CellPresenter::FormatMaskedText(std::u16string_view text, int column, int row) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::u16string(text);
  std::u16string value(text);
  // An empty mask shows the text as it is.
  if (c->maskkind != 4)
    return c->mask.empty() ? value : ApplyMask(value.c_str(), c->mask.c_str(), m_host.CellLook().usePartMask);
  core::Variant mask;
  if (const common::CExprEvaluator* e = m_model.Expression(c->maskexpr); e && m_model.DataSet())
    e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, &mask);
  if (mask.vt != VT_BSTR) return {};
  if (TextOf(mask).empty()) return value;
  return ApplyMask(value.c_str(), std::u16string(TextOf(mask)).c_str(), m_host.CellLook().usePartMask);
}

bool CellPresenter::IsPasswordCell(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return false;
  if (c->password == 1) return true;
  const common::CExprEvaluator* e = m_model.Expression(c->passwordexpr);
  if (!e || !m_model.DataSet()) return false;
  core::Variant v;
  e->Evaluate(m_model.DataSet(), nullptr, row, 0, 0, &v);
  if (v.vt == VT_I4) return v.lVal == 1;
  if (v.vt == VT_I8) return v.llVal == 1;
  if (v.vt == VT_BSTR) return TextOf(v) == u"1" || core::WcsIEqualAscii(TextOf(v), u"true");
  return false;
}

// Numbers by the column's decimals: whole numbers with none (dec columns
// keep the cell's own count), reals with the cell's count, else the data
// column's.
std::u16string CellPresenter::NumberText(int row, int column, const VARIANT& value, bool roundFirst) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  const int decimals = m_model.ColumnDecimals(row, column);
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

std::u16string CellPresenter::CellDisplayText(int level, int row, int column, const VARIANT& value) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  if (c->imgcol == 0 &&
      (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup || c->editstyle == kStyleCheckBox)) {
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
        return dataRow && !c->mask.empty() ? FormatMaskedText(TextOf(value), column, row)
                                           : std::u16string(TextOf(value));
      return NumberText(row, column, value, false);
    case 4:
      if (value.vt == VT_BSTR) {
        if (!dataRow && c->subsumkind == 1) return std::u16string(TextOf(value));
        if (!c->mask.empty() || c->maskkind == 4) return FormatMaskedText(TextOf(value), column, row);
        return ApplyMask(std::u16string(TextOf(value)).c_str(), u"XXXX/XX/XX", m_host.CellLook().usePartMask);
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
          const UINT codePage = m_host.CellLook().codePage;
          const std::string narrow = core::ToNarrow(TextOf(value), codePage ? codePage : 949);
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

bool CellPresenter::GetExportCellText(const VARIANT& value, int row, int column, bool drawValue, int level,
                                      std::u16string* text) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return false;
  const int decimals = m_model.ColumnDecimals(row, column);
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
      if (m_model.DataSet() && !c->checkboxtext.empty()) {
        core::Bstr name(c->checkboxtext), out;
        if (SUCCEEDED(m_model.DataSet()->get_NameString(row + 1, name, &out))) *text = std::u16string(out.view());
      }
      return true;
    }
    default: return false;
  }
}

// The lookup data set of a column, bound on first use by its element id.
IDataSet* CellPresenter::LookupDataSet(int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || c->lookupdataid.empty()) return nullptr;
  if (!c->lookupdataset) {
    if (com::ComPtr<IUnknown> found = m_host.CellPageObject(c->lookupdataid))
      found->QueryInterface(IDataSet::iid, c->lookupdataset.put_void());
  }
  return c->lookupdataset.get();
}

// The display value of the lookup row whose code is `code`: the
// `lookupdisplay` column, else the first display column. False when the
// lookup data set is not on the page or no row holds the code.
bool CellPresenter::LookupValue(int column, const std::u16string& code, VARIANT* value) {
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
bool CellPresenter::LookupDisplayText(int column, const std::u16string& code, bool dataRow, int row,
                                      std::u16string* text) {
  core::Variant value;
  if (!LookupValue(column, code, &value)) return false;
  const CGridColumn* c = m_model.columns.GetAt(column);
  switch (value.vt) {
    case VT_I4:
    case VT_I8:
    case VT_R4:
    case VT_R8:
      *text = VariantToExportText(value, m_model.ColumnDecimals(row, column), c->datadec, true).value_or(u"");
      break;
    case VT_BSTR:
      *text =
          dataRow && !c->mask.empty() ? FormatMaskedText(TextOf(value), column, row) : std::u16string(TextOf(value));
      break;
    default: text->clear(); break;
  }
  return true;
}

}  // namespace folio::grid
