// What scripts read of the grid's cells and summary row: the text of a
// computed or translated cell (VirtualString), the text of any cell as the
// exports write it (VirtualString2), and the first summary text
// (SummaryString). The exports take their values the same way.
#include <string>

#include "core/variant.h"
#include "grid/export_text.h"
#include "grid/number_format.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {

std::u16string_view TextOf(const VARIANT& v) {
  return v.vt == VT_BSTR && v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string_view();
}

void SetText(VARIANT* value, std::u16string_view text) {
  VariantClear(value);
  value->vt = VT_BSTR;
  value->bstrVal = core::Bstr(text).Detach();
}

}  // namespace

int CPaxelWGrid::FindColumnNoCase(std::u16string_view id) const {
  for (int i = 0; i < m_model.columns.GetCount(); ++i)
    if (core::WcsIEqualAscii(m_model.columns.GetAt(i)->id, id)) return i;
  return -1;
}

std::u16string CPaxelWGrid::FormatSourceValueText(const VARIANT& value, int column, bool noCommas, int row) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  std::u16string text;
  switch (value.vt) {
    case VT_BSTR: return FormatMaskedText(TextOf(value), column, row);
    case VT_I4:
    case VT_I8:
    case VT_R4:
    case VT_R8:
      text = VariantToExportText(value, GetColumnDecimals(row < 0 ? 0 : row, column), c->datadec, true).value_or(u"");
      break;
    default: return {};
  }
  if (noCommas) std::erase(text, u',');
  return text;
}

void CPaxelWGrid::TranslateListValue(int row, int column, VARIANT* value) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || (c->editstyle != kStyleCombo && c->editstyle != kStyleLookup)) return;
  if (c->editstyle == kStyleLookup && !LookupDataSet(column)) return;
  const std::u16string code = VariantToExportText(*value, GetColumnDecimals(row, column), c->datadec).value_or(u"");
  if (code.empty()) return;
  if (c->editstyle == kStyleCombo) {
    // An item without a colon is its own code and text.
    for (int i = 0; i < c->comboitems.GetCount(); ++i) {
      const char16_t* entry = c->comboitems.GetAt(i);
      const std::u16string_view item(entry ? entry : u"");
      const size_t colon = item.find(u':');
      if (item.substr(0, colon) != code) continue;
      SetText(value, colon == std::u16string_view::npos ? item : item.substr(colon + 1));
      return;
    }
    return;
  }
  core::Variant found;
  if (LookupValue(column, code, &found)) VariantCopy(value, &found);
  else if (!c->lookupdefaultstring.empty()) SetText(value, c->lookupdefaultstring);
}

void CPaxelWGrid::GetExportValue(int row, int column, VARIANT* value) {
  GetExportValue(row, column, GetRowLevel(row), value);
}

void CPaxelWGrid::GetExportValue(int row, int column, LONG level, VARIANT* value) {
  m_model.GetCellValue(level, row, column, value);
  TranslateListValue(row, column, value);
}

HRESULT CPaxelWGrid::get_VirtualString(LONG row, BSTR colid, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int column = FindColumnNoCase(View(colid));
  if (column < 0 || row < 1) return S_OK;
  const CGridColumn* c = m_model.columns.GetAt(column);
  core::Variant value;
  if (c->valuekind != 2) GetSourceValue(row - 1, c->valuekind, c->valueindex, std::u16string(View(colid)), &value);
  std::u16string text = FormatSourceValueText(value, column, false, row - 1);
  if (text.empty()) {
    // The shown text of a combo, lookup or check-box column; a plain bound
    // column gives none.
    LONG exact = -1;
    GetColumnIndex(colid, &exact);
    if (exact >= 0 && m_dataSet) {
      core::Bstr stored;
      m_dataSet->get_NameString(row, colid, &stored);
      core::Variant shown;
      SetText(&shown, stored.view());
      std::u16string translated;
      if (GetExportCellText(shown, row - 1, exact, true, GetRowLevel(row - 1), &translated)) text = translated;
    }
  }
  *pVal = core::Bstr(text).Detach();
  return S_OK;
}

HRESULT CPaxelWGrid::get_VirtualString2(LONG row, BSTR colid, LONG option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int column = FindColumnNoCase(View(colid));
  if (column < 0 || row < 1) return S_OK;
  core::Variant value;
  GetExportValue(row - 1, column, &value);
  *pVal = core::Bstr(FormatSourceValueText(value, column, (option & 1) != 0, row - 1)).Detach();
  return S_OK;
}

int CPaxelWGrid::GetExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value) {
  VariantClear(value);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 0;
  const int kind = which == 2 ? c->sumtext2kind : c->sumkind;
  const std::u16string& text = which == 2 ? c->sumtext2 : c->sumtext;
  const int expression = which == 2 ? c->sumtext2expr : c->sumexpr;
  if (kind == 0 || text.empty()) return c->datatype;
  if (kind == 1 && text[0] == u'@') {
    LONG index = c->valuekind == 2 ? c->valueindex : 0, type = c->datatype;
    if (byColumnId) {
      index = type = 0;
      if (!m_dataSet || FAILED(m_dataSet->get_ColumnIndex(core::Bstr(c->id), &index))) index = 0;
      if (index > 0 && FAILED(m_dataSet->get_ColumnType(index, &type))) type = 0;
    }
    const int mark = AggregateValue(std::u16string_view(text).substr(1), index, type, value);
    // Averages are decimals and counts integers; the others keep the
    // column's type.
    return mark == 3 || mark == 2 ? mark : c->datatype;
  }
  if (kind == 2) {
    // A column of the data set: its constant value.
    if (m_dataSet && FAILED(m_dataSet->get_NameValue(0, core::Bstr(text), value))) VariantClear(value);
    return c->datatype;
  }
  GetSourceValue(-1, kind, expression, text, value);
  if (kind == 4) return value->vt == VT_I4 ? 2 : value->vt == VT_I8 ? 9 : 3;
  return 1;
}

HRESULT CPaxelWGrid::get_SummaryString(BSTR colid, LONG option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  LONG column = -1;
  GetColumnIndex(colid, &column);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || c->sumtext.empty()) return S_OK;
  core::Variant value;
  GetExportSummaryValue(column, 1, true, &value);
  // A literal or an expression that gives nothing shows its own text.
  if (value.vt == VT_EMPTY && (c->sumkind == 4 || (c->sumkind == 1 && c->sumtext[0] != u'@'))) SetText(&value, c->sumtext);
  *pVal = core::Bstr(FormatSourceValueText(value, column, (option & 1) != 0, -1)).Detach();
  return S_OK;
}

int CPaxelWGrid::GetContentHeight() const {
  const int heading = TitleBandHeight() + Level1BandHeight() + Level2BandHeight();
  if (m_rowHeight <= 0) return heading;
  const int rows = m_layout.rowCount;
  const int fit = (m_layout.clientHeight - heading) / static_cast<int>(m_rowHeight);
  const int count = fit <= rows ? fit : rows + (m_viewSummary == 2 ? 1 : 0);
  return heading + static_cast<int>(m_rowHeight) * count;
}

}  // namespace folio::grid
