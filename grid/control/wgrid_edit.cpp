// In-cell editing: starting the editor over the current cell, writing its
// text back to the data set, the pop-up of pop-up cells, the drop-down
// lists of combo and lookup cells and their write-back, the editors'
// notifications, and making a cell current for editing by message.
#include <algorithm>

#include "common/text_array.h"
#include "core/codepage.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::grid {

namespace {
// Working copies of the editor's text are cut here.
constexpr size_t kTextLimit = 6143;

std::u16string ColumnString(IDataSet* set, int row, int column) {
  core::Bstr text;
  if (!set || FAILED(set->get_ColumnString(row + 1, column, &text))) return {};
  return std::u16string(text.view());
}

LONG DataSetNumber(IDataSet* set, HRESULT (IDataSet::*get)(LONG, LONG*), LONG column) {
  LONG value = 0;
  if (!set || FAILED((set->*get)(column, &value))) return 0;
  return value;
}

bool TrueText(const VARIANT& v) {
  if (v.vt == VT_BSTR) {
    const std::u16string_view text = View(v.bstrVal);
    return core::WcsIEqualAscii(text, u"true") || text == u"1";
  }
  core::Variant number;
  return v.vt != VT_EMPTY && v.vt != VT_NULL &&
         SUCCEEDED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_R8)) && number.dblVal != 0.0;
}
}  // namespace

void CPaxelWGrid::CreateEditors() {
  HWND hwnd = ControlWindow();
  if (!hwnd || m_editManager.Created()) return;
  if (!m_editManager.CreateEditWindows(hwnd)) return;
  m_edit.Attach(m_editManager.GetSingleLine(), hwnd);
  HFONT font = m_font ? m_font : reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  SendMessageW(m_edit.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

void CPaxelWGrid::DestroyEditors() {
  m_list.Close();
  if (!m_edit.Window() && !m_editManager.Created()) return;
  m_edit.Detach();
  m_editManager.DestroyEditWindows();
}

int CPaxelWGrid::ListItemHeight() {
  if (m_font) return m_charHeight + static_cast<int>(m_charHeight * 0.65);
  return m_charHeight;
}

void CPaxelWGrid::StartEdit(bool selectAll, bool fireEnter) {
  m_editRow = m_currentRow;
  m_editColumn = m_model.currentColumn;
  const int column = m_model.currentColumn;
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || !CurrentCellEditable() || !IsColumnVisible(column, true)) {
    CommitEdit(m_resumeEdit, false, true);
    return;
  }
  const int style = c->editstyle;
  if (style == kStyleCombo || style == kStyleCheckBox || (style == kStylePopup && c->popupfix) || c->imgcol ||
      (style == kStyleLookup && !c->searchlookup))
    return;
  m_searchLookupEditing = style == kStyleLookup && c->searchlookup;
  // The box over the cell.
  int x = ColumnLeft(column);
  if (x < 0) return;
  int width = std::min(c->width, m_layout.clientWidth - x);
  if (style == kStylePopup) width -= 18;
  if (c->leftlinewidth > 1 || c->leftlinecolor != kNoColorValue) {
    x += c->leftlinewidth;
    width -= c->leftlinewidth;
  }
  if (c->rightline) width -= style == kStylePopup ? c->rightlinewidth - 1 : c->rightlinewidth;
  const int y = (m_currentRow - m_topRow) * m_rowHeight + BodyTop() + (m_viewSummary == 2 ? SummaryAreaHeight() : 0);
  // The window by the column's password and multi-line settings.
  HWND window = m_editManager.GetSingleLine();
  bool password = c->password == 1;
  if (!password && c->passwordexpr >= 0) {
    core::Variant value;
    GetSourceValue(m_currentRow, 4, c->passwordexpr, u"", &value);
    password = TrueText(value);
  }
  if (password) window = m_editManager.GetPassword();
  else if (c->multiline == 1) window = m_editManager.GetMultiLine();
  HWND hwnd = ControlWindow();
  if (m_edit.Window() != window) m_edit.Attach(window, hwnd);
  CEditManager::ApplyWindowOptions(static_cast<DWORD>(c->textflags), window, window == m_editManager.GetMultiLine());
  SendMessageW(window, EM_LIMITTEXT, c->editlimittext >= 1 ? static_cast<WPARAM>(c->editlimittext) : 0, 0);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
  if (BodyBottom() + 1 >= y + m_rowHeight) m_edit.Move(x, y, std::max(width, 0), m_rowHeight);
  // What the value may hold.
  const LONG type = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnType, c->valueindex);
  const int kind = type == 3 ? kKindDecimal : type == 2 ? kKindInteger : type == 4 ? kKindDate : type == 9 ? kKindBigInteger
                                                                                                          : kKindText;
  int length = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnSize, c->valueindex);
  if (c->editlimit > 0) length = std::min(length, c->editlimit);
  int decimals = 0;
  if (kind == kKindDecimal) {
    decimals = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnDec, c->valueindex);
    if (c->editlimitdec > 0) decimals = std::min(decimals, c->editlimitdec);
    if (m_limitDecimals) {
      int cell = GetColumnDecimals(m_currentRow, column);
      if (cell < 0) cell = c->dec;
      if (cell >= 0 && cell < decimals) {
        length -= decimals - cell;
        decimals = cell;
      }
    }
  }
  std::u16string text = ColumnString(m_dataSet.get(), m_currentRow, c->valueindex);
  if (m_searchLookupEditing) LookupDisplayText(column, text, true, m_currentRow, &text);
  const std::string narrow = core::ToNarrow(text, m_codePage);
  if (narrow.size() > kTextLimit)
    text = core::ToWide(std::string_view(narrow).substr(0, core::CutToBytes(narrow, kTextLimit, m_codePage)), m_codePage);
  m_edit.rules.codePage = m_codePage;
  m_edit.allShowEdit = m_allShowEdit != 0;
  m_edit.limitInitialDecimals = m_limitDecimals;
  m_edit.cellMoveLeftRight = m_cellMoveLeftRight;
  m_edit.StartEditColumn(kind, c->edit, c->id, text, length, decimals);
  if (style == kStyleAutoComma) m_edit.SetAutoComma();
  if (style == kStyleDateCheck) m_edit.SetDateCheck();
  m_edit.editingActive = true;
  m_edit.Show();
  if (!m_selection.Block().IsSingleCell()) CollapseBlock();
  if (selectAll) m_edit.SelectAll();
  if (GetFocus() == hwnd) SetFocus(window);
  SetImeMode();
  if (fireEnter) FireEvent(event::kOnEnter, {core::Variant(m_currentRow + 1), core::Variant(c->id)});
}

void CPaxelWGrid::CommitEdit(int resume, bool force, bool fireExit) {
  if (!m_dataSet || !(force || EditorVisible())) return;
  HWND hwnd = ControlWindow();
  m_edit.RemoveCommasFromText();
  const int column = m_editColumn;
  CGridColumn* c = m_model.columns.GetAt(column);
  const bool editable = c && m_model.IsCellEditable(m_editRow, column, m_editable != 0, HasEditors());
  const std::u16string before = c ? ColumnString(m_dataSet.get(), m_editRow, c->valueindex) : std::u16string();
  std::u16string text = m_edit.GetText();
  if (editable) {
    const LONG type = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnType, c->valueindex);
    const LONG size = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnSize, c->valueindex);
    const LONG decimals = type == 3 ? DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnDec, c->valueindex) : 0;
    // The length the data column holds, in bytes of the page's code page.
    size_t limit = static_cast<size_t>(std::max<LONG>(size, 0)) + (type == 3 && decimals > 0 ? 1 : 0);
    if (limit == 0) limit = kTextLimit;
    if (!text.empty() && text[0] == u'-') ++limit;
    const std::string narrow = core::ToNarrow(text, m_codePage);
    if (narrow.size() > limit)
      text = core::ToWide(std::string_view(narrow).substr(0, core::CutToBytes(narrow, limit, m_codePage)), m_codePage);
    if (type == 3 && m_decRealData) text = CutDecimalDigits(text, size, decimals);
    if (!m_searchLookupEditing && m_currentRow == m_editRow && m_model.currentColumn == m_editColumn)
      m_dataSet->put_ColumnString(m_editRow + 1, c->valueindex, core::Bstr(text).get());
  }
  m_resumeEdit = resume;
  const bool hadFocus = GetFocus() == m_edit.Window() && m_edit.Window();
  m_edit.editingActive = false;
  m_edit.imeState = -1;
  m_edit.Hide();
  if (hadFocus && IsWindow(hwnd)) SetFocus(hwnd);
  if (editable && fireExit)
    FireEvent(event::kOnExit, {core::Variant(m_editRow + 1), core::Variant(c->id), core::Variant(before)});
  if (m_searchLookupEditing) {
    m_list.Hide();
    m_searchLookupEditing = false;
  }
}

void CPaxelWGrid::OpenPopup(bool usePress) {
  if (!m_dataSet || !CurrentCellEditable()) return;
  if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  const std::u16string text = ColumnString(m_dataSet.get(), m_currentRow, c->valueindex);
  FireEvent(event::kOnPopup, {core::Variant(m_currentRow + 1), core::Variant(c->id), core::Variant(text),
                              core::Variant(usePress ? PressPoint().x : -1), core::Variant(usePress ? PressPoint().y : -1)});
  if (HWND hwnd = ControlWindow()) SetFocus(hwnd);
  if (m_allShowEdit) StartEdit(true, false);
}

RECT CPaxelWGrid::ListPlace(const CGridColumn& c, int count, int itemHeight, bool lookupRule) {
  HWND hwnd = ControlWindow();
  RECT window{};
  GetWindowRect(hwnd, &window);
  // Across: from the cell's left edge (the indicator's right when the
  // column is not shown).
  int x = window.left + 2 + IndicatorWidth();
  const int left = ColumnLeft(m_model.currentColumn);
  if (left >= 0) x = window.left + 2 + left;
  const int width = c.listwidth == -1 ? c.width : c.listwidth;
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  const int top = window.top + BodyTop() + (m_currentRow - m_topRow) * m_rowHeight + 2 +
                  (m_viewSummary == 2 ? static_cast<int>(m_summaryHeight) : 0);
  const int bottom = top + m_rowHeight;
  const int n = count;
  RECT place{x, bottom, x + width, bottom + n * itemHeight};
  if (lookupRule) {
    if (!(top + (n + 1) * m_rowHeight < screen - 4 || top - n * m_rowHeight < 4)) {
      place.top = top - n * itemHeight;
      place.bottom = top;
    }
  } else if (!(bottom + n * m_rowHeight < screen - 4)) {
    if (top - n * m_rowHeight > 3) {
      place.top = top - n * itemHeight;
      place.bottom = top;
    } else {
      place.bottom = bottom + n * m_rowHeight;
    }
  }
  return place;
}

// A lookup column whose detailid names this one filters it by its own
// value in the current row.
void CPaxelWGrid::DetailFilter(const CGridColumn& c, std::u16string* filterColumn, std::u16string* filterValue) {
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    CGridColumn* other = m_model.columns.GetAt(i);
    if (other->editstyle != kStyleLookup || other->detailid != c.id) continue;
    IDataSet* otherSet = LookupDataSet(i);
    if (!otherSet) continue;
    core::Bstr value;
    m_dataSet->get_NameString(GetRowPosition() + 1, core::Bstr(other->id).get(), &value);
    LONG otherRows = 0;
    otherSet->get_CountRow(&otherRows);
    for (LONG r = 1; r <= otherRows; ++r) {
      core::Bstr code;
      otherSet->get_NameString(r, core::Bstr(c.lookupcodecolumn).get(), &code);
      if (code.view() == value.view()) {
        core::Bstr wanted;
        otherSet->get_NameString(r, core::Bstr(c.lookupvaluecolumn).get(), &wanted);
        filterValue->assign(wanted.view());
        break;
      }
    }
    *filterColumn = c.lookupvaluecolumn;
    return;
  }
}

int CPaxelWGrid::OpenDropDownList() {
  const int column = m_model.currentColumn;
  CGridColumn* c = m_model.columns.GetAt(column);
  HWND hwnd = ControlWindow();
  if (!m_dataSet || !c || c->valueindex < 1 || !hwnd) return 1;
  m_list.listWheel = c->listwheel != 0;
  FireEvent(event::kOnDropDown, {core::Variant(m_currentRow + 1), core::Variant(c->id)});
  const std::u16string current = ColumnString(m_dataSet.get(), m_currentRow, c->valueindex);
  const int itemHeight = std::max(ListItemHeight(), 1);
  if (c->editstyle == kStyleCombo) {
    const int n = std::max(std::min(c->comboitems.GetCount(), c->listcount), 1);
    std::vector<std::u16string> items;
    for (int i = 0; i < c->comboitems.GetCount(); ++i) items.emplace_back(c->comboitems.GetAt(i));
    m_list.OpenCodeList(hwnd, m_font, ListPlace(*c, n, itemHeight, false), itemHeight, current, items);
    return 0;
  }
  if (c->editstyle != kStyleLookup) return 1;
  const LookupListSource source = LookupSource(column);
  m_list.matchMode = false;
  m_list.OpenLookup(hwnd, m_font, ListPlace(*c, source.count, itemHeight, true), itemHeight, current, source.set,
                    c->lookupcodecolumn, source.display, source.filterColumn, source.filterValue, c->listalign,
                    c->listline == 1);
  return 0;
}

CPaxelWGrid::LookupListSource CPaxelWGrid::LookupSource(int column) {
  LookupListSource source;
  const CGridColumn* c = m_model.columns.GetAt(column);
  source.set = LookupDataSet(column);
  LONG rows = 0;
  if (source.set) source.set->get_CountRow(&rows);
  source.count = std::max(std::min<int>(rows, c->listcount), 1);
  DetailFilter(*c, &source.filterColumn, &source.filterValue);
  for (int i = 0; i < c->lookupcolumns.GetCount(); ++i) source.display.emplace_back(c->lookupcolumns.GetAt(i));
  return source;
}

int CPaxelWGrid::OpenSearchList(const std::u16string& text) {
  const int column = m_model.currentColumn;
  CGridColumn* c = m_model.columns.GetAt(column);
  HWND hwnd = ControlWindow();
  if (!m_dataSet || !c || c->valueindex < 1 || !hwnd || c->editstyle != kStyleLookup) return 1;
  m_list.listWheel = c->listwheel != 0;
  FireEvent(event::kOnDropDown, {core::Variant(m_currentRow + 1), core::Variant(c->id)});
  const std::u16string current = ColumnString(m_dataSet.get(), m_currentRow, c->valueindex);
  const int itemHeight = std::max(ListItemHeight(), 1);
  const LookupListSource source = LookupSource(column);
  int displayColumn = 0;
  for (size_t i = 0; i < source.display.size(); ++i)
    if (!c->lookupdisplay.empty() && source.display[i] == c->lookupdisplay) displayColumn = static_cast<int>(i);
  m_list.matchColumn = displayColumn;
  m_list.lastMatch = &m_lastMatch;
  const BOOL none = m_list.OpenLookupMatches(hwnd, m_font, ListPlace(*c, source.count, itemHeight, false), itemHeight,
                                             current, source.set, c->lookupcodecolumn, source.display,
                                             source.filterColumn, source.filterValue, c->listalign,
                                             c->listline == 1, text);
  m_searchRowCount = none ? 0 : m_list.MatchCount();
  if (m_searchRowCount == 1 && m_list.Window()) {
    // One match: taken at once when the page asks for it, or when it is
    // what the editor holds.
    if (m_acceptSingleMatch) {
      m_list.selectedIndex = 0;
      SendMessageW(m_list.Window(), WM_KEYDOWN, VK_RETURN, 0);
    } else if (m_edit.GetText() == m_lastMatch) {
      m_list.selectedIndex = 0;
      SendMessageW(m_list.Window(), WM_KEYDOWN, VK_RETURN, 0);
      m_list.Close();
    }
  }
  return none ? 1 : 0;
}

HRESULT CPaxelWGrid::ShowSearchCol() {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (!c || c->editstyle != kStyleLookup || c->searchlookup != 1) return S_OK;
  std::u16string text = m_edit.GetText();
  if (text.size() > kTextLimit - 1) text.resize(kTextLimit - 1);
  // While a composition is open, or after a digit: letters alone wait.
  if (!text.empty() && (m_edit.imeState == 1 || (text.back() >= u'0' && text.back() <= u'9'))) OpenSearchList(text);
  return S_OK;
}

void CPaxelWGrid::OnEditorCommand(WPARAM wParam, LPARAM lParam) {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  const std::u16string id = c ? c->id : std::u16string();
  if (wParam == kEditFocusIn) {
    RepaintRows(false, -1, 0);
    if (m_currentRow >= m_topRow) RepaintRows(false, m_currentRow - m_topRow, 1);
    return;
  }
  if (wParam == kEditFocusOut) {
    if (m_searchLookupEditing) m_list.Hide();
    HWND hwnd = ControlWindow();
    if (GetFocus() != hwnd && CurrentCellEditable()) {
      const VARIANT_BOOL ok = FireBoolEvent(event::kOnValidateCheck, {core::Variant(m_currentRow + 1), core::Variant(id),
                                                                      core::Variant(m_edit.GetText())});
      if (ok == VARIANT_FALSE) return;
    }
    CommitEdit(1, true, true);
    RepaintRows(false, -1, 0);
    if (m_currentRow >= m_topRow) RepaintRows(false, m_currentRow - m_topRow, 1);
    FireBoolEvent(event::kOnKillFocus);
    return;
  }
  if (wParam == kEditListChoice && m_headMoveListShown) {
    OnHeadMoveChoice();
    return;
  }
  if (wParam == kEditListChoice) {
    if (m_searchLookupEditing) CommitEdit(m_resumeEdit, false, true);
    if (!c || (c->editstyle != kStyleCombo && c->editstyle != kStyleLookup) || !CurrentCellEditable()) return;
    HWND hwnd = ControlWindow();
    const int index = m_list.selectedIndex;
    if (index < 0) {
      FireEvent(event::kOnCloseUp, {core::Variant(m_currentRow + 1), core::Variant(id)});
      if (IsWindow(hwnd)) SetFocus(hwnd);
      return;
    }
    std::u16string code;
    if (c->editstyle == kStyleCombo) {
      if (index >= c->comboitems.GetCount()) return;
      const std::u16string item(c->comboitems.GetAt(index));
      const size_t colon = item.find(u':');
      code = colon == std::u16string::npos ? item : item.substr(0, colon);
      if (code.size() > kTextLimit + 1) code.resize(kTextLimit + 1);
      m_dataSet->put_ColumnString(m_currentRow + 1, c->valueindex, core::Bstr(code).get());
    } else {
      IDataSet* lookup = LookupDataSet(m_model.currentColumn);
      const int row = m_list.SelectedRow();
      LONG rows = 0;
      if (!lookup || FAILED(lookup->get_CountRow(&rows)) || row < 0 || row >= rows) return;
      // Without a value column the code column gives the code.
      const std::u16string& valueColumn = c->lookupvaluecolumn.empty() ? c->lookupcodecolumn : c->lookupvaluecolumn;
      core::Bstr value;
      lookup->get_NameString(row + 1, core::Bstr(valueColumn).get(), &value);
      code.assign(value.view());
      m_dataSet->put_ColumnString(m_currentRow + 1, c->valueindex, core::Bstr(code).get());
      // The detail column takes its own code for the chosen one.
      if (!c->detailid.empty()) {
        LONG detail = -1;
        GetColumnIndex(core::Bstr(c->detailid).get(), &detail);
        CGridColumn* d = m_model.columns.GetAt(detail);
        IDataSet* detailSet = d && d->editstyle == kStyleLookup ? LookupDataSet(detail) : nullptr;
        if (detailSet) {
          LONG detailRows = 0;
          detailSet->get_CountRow(&detailRows);
          for (LONG r = 1; r <= detailRows; ++r) {
            core::Bstr candidate;
            detailSet->get_NameString(r, core::Bstr(d->lookupcodecolumn).get(), &candidate);
            if (candidate.view() == code) {
              const std::u16string& detailValue =
                  d->lookupvaluecolumn.empty() ? d->lookupcodecolumn : d->lookupvaluecolumn;
              core::Bstr detailCode;
              detailSet->get_NameString(r, core::Bstr(detailValue).get(), &detailCode);
              m_dataSet->put_ColumnString(m_currentRow + 1, d->valueindex, detailCode.get());
              break;
            }
          }
        }
      }
    }
    FireEvent(event::kOnListSelect, {core::Variant(index)});
    FireEvent(event::kOnCloseUp, {core::Variant(m_currentRow + 1), core::Variant(id)});
    if (IsWindow(hwnd)) SetFocus(hwnd);
    return;
  }
  if (wParam == kEditKeyPress) {
    FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(lParam))});
  } else if (wParam == kEditKeyUp) {
    FireEvent(event::kOnKeyUp,
              {core::Variant(m_currentRow + 1), core::Variant(id), core::Variant(static_cast<LONG>(lParam))});
  }
}

void CPaxelWGrid::OnSetCurrentCell(int row, int column) {
  if (row != m_currentRow) {
    m_selection.UnmarkListed();
  }
  CommitEdit(1, false, true);
  m_currentRow = row;
  if (column >= 0 && column < m_model.columns.GetCount()) m_model.currentColumn = column;
  StartEdit(true, true);
  m_edit.FocusIfVisible();
  RepaintAll(false);
}

HRESULT CPaxelWGrid::GetEditText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  m_edit.imeState = -1;
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (!c || !CurrentCellEditable()) return S_OK;
  LONG size = DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnSize, c->valueindex);
  if (DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnType, c->valueindex) == 3 &&
      DataSetNumber(m_dataSet.get(), &IDataSet::get_ColumnDec, c->valueindex) > 0)
    ++size;
  std::u16string value = m_edit.GetText();
  size_t limit = size > 0 ? static_cast<size_t>(size) : kTextLimit - 1;
  if (!value.empty() && value[0] == u'-') ++limit;
  if (value.size() > limit) value.resize(limit);
  *text = core::Bstr(value).Detach();
  return S_OK;
}

HRESULT CPaxelWGrid::IsEditableCell(LONG row, LONG column, VARIANT_BOOL* editable) {
  if (!editable) return E_POINTER;
  *editable = m_model.IsCellEditable(row - 1, column, m_editable != 0, HasEditors()) ? 1 : 0;
  return S_OK;
}

}  // namespace folio::grid
