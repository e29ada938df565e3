// The drop-down list of combo and lookup cells: opened under the current
// cell with the cell's value chosen, closed by a choice that writes the
// item's code, and the input method's mode that follows the current
// column.
#include <algorithm>

#include "core/bstr.h"
#include "gdi/objects.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }

std::u16string TakeText(BSTR text) {
  std::u16string out(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return out;
}

}  // namespace

bool CMGrid::OpenDropDown() {
  HWND list = m_list.Window();
  CMColumn* current = list ? CurrentDataCell(kChildCombo, kChildLookup) : nullptr;
  if (!current) return false;
  CMColumn& column = *current;
  CChildInfo& child = column.child;
  const long row = m_currentRow->row;
  HWND window = ControlWindow();
  const LOGFONTA logfont = column.view.GetEffectiveFont(PageCodePage());
  m_list.DeleteFont();
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectA(&logfont)), FALSE);
  if (!IsColumnEditable(column)) return false;
  const core::Bstr ref(Text(column.referencecolumnid));
  LONG dataColumn = 0;
  m_dataSet->get_ColumnIndex(ref.get(), &dataColumn);
  BSTR raw = nullptr;
  if (dataColumn > 0) m_dataSet->get_ColumnString(row, dataColumn, &raw);
  const std::u16string value = TakeText(raw);
  // Just below the current cell, as wide as it.
  const long index = m_rows.VisibleIndexOf(m_currentRow);
  if (index < 0) return false;
  const RECT cell = m_geometry.GetCellRect(BandView(), column, index);
  POINT place{cell.left, cell.bottom};
  if (window) ClientToScreen(window, &place);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  long chosen = 0;
  long items = 0;
  if (child.type == kChildCombo) {
    for (const CComboItem& item : child.comboitems) {
      m_list.AddItem(Text(column.view.FormatValue(core::Variant(Text(item.text)))), PageCodePage());
      // The last item of the value's code is the one chosen.
      if (Text(item.code) == value) chosen = items;
      ++items;
    }
  } else {
    if (!child.GetLookupDataSet()) return false;
    com::ComPtr<IDataSet> lookup = FindDataSetById(child.lookupdataid.c_str() ? child.lookupdataid.c_str() : u"");
    if (!lookup) return false;
    child.SetLookupDataSet(lookup.get());
    LONG count = 0;
    lookup->get_CountRow(&count);
    const core::Bstr text(Text(child.lookuptext));
    for (LONG r = 1; r <= count; ++r) {
      core::Variant shown;
      lookup->get_NameValue(r, text.get(), &shown);
      m_list.AddItem(Text(column.view.FormatValue(shown)), PageCodePage());
    }
    items = count;
    LONG found = 0;
    lookup->get_NameValueRow(core::Bstr(Text(child.lookupcode)).get(), core::Bstr(value).get(), &found);
    chosen = found - 1;
  }
  const int cellHeight = column.ViewHeight();
  SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(std::clamp(cellHeight, 1, 255), 0));
  const long shown = std::min<long>(std::max(child.showitemcount, 0), items);
  m_list.Place(place.x, place.y, column.ViewWidth(), static_cast<int>(shown), cellHeight);
  if (GetFocus() != list) {
    m_focusState = kFocusList;
    m_list.Show(true);
  }
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(chosen, 0L)), 0);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  const core::Bstr colid = ColumnIdOf(&column);
  m_events.Fire_OnDropDown(colid.get(), row);
  return true;
}

bool CMGrid::CommitListChoice(bool apply) {
  HWND list = m_list.Window();
  const CMColumn* column = CurrentColumn();
  if (apply && list && column && m_currentRow && m_dataSet) {
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected >= 0) {
      const CChildInfo& child = column->child;
      std::u16string code;
      bool write = false;
      if (child.type == kChildCombo) {
        if (static_cast<size_t>(selected) < child.comboitems.size()) {
          code = std::u16string(Text(child.comboitems[static_cast<size_t>(selected)].code));
          write = true;
        }
      } else if (child.type == kChildLookup) {
        IDataSet* lookup = child.GetLookupDataSet();
        LONG count = 0;
        if (lookup) lookup->get_CountRow(&count);
        if (!lookup || selected >= count) return false;
        BSTR text = nullptr;
        lookup->get_NameString(static_cast<LONG>(selected + 1), core::Bstr(Text(child.lookupcode)).get(), &text);
        code = TakeText(text);
        write = true;
      }
      if (write) {
        LONG dataColumn = 0;
        m_dataSet->get_ColumnIndex(core::Bstr(Text(column->referencecolumnid)).get(), &dataColumn);
        if (dataColumn > 0) m_dataSet->put_ColumnString(m_currentRow->row, dataColumn, core::Bstr(code).get());
      }
    }
  }
  m_list.DeleteFont();
  m_listChoiceMade = true;
  if (HWND window = ControlWindow()) SetFocus(window);
  return true;
}

void CMGrid::ApplyImeMode() {
  HWND window = ControlWindow();
  const CMColumn* column = CurrentColumn();
  if (m_columnInfo.Length() == 0 || !window || !CellMode() || !column) return;
  int mode = column->child.type == kChildEdit ? column->child.ime : 0;
  if (mode == 0) mode = m_ime;
  if (mode != 1 && mode != 2) return;
  // Every window of the grid types through the same mode, as one input
  // context of the thread would give them.
  for (HWND target : {window, m_editor.Window()}) {
    if (!target) continue;
    HIMC context = ImmGetContext(target);
    if (!context) continue;
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    conversion &= ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
    if (mode == 1) conversion |= IME_CMODE_NATIVE;
    ImmSetConversionStatus(context, conversion, sentence);
    ImmReleaseContext(target, context);
  }
}

}  // namespace folio::mgrid
