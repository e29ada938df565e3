// Starting and ending an in-cell edit, the pop-up, the drop-down and
// type-ahead lists and their write-back, and the editors' notifications.
#include "grid/input/cell_editing.h"

#include <algorithm>

#include "common/valid_date.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/grid_interfaces.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::grid {

namespace {
// Working copies of the editor's text are cut here.
constexpr size_t kEditTextLimit = 6143;

std::u16string EditedColumnString(IDataSet* set, int row, int column) {
  core::Bstr text;
  if (!set || FAILED(set->get_ColumnString(row + 1, column, &text))) return {};
  return std::u16string(text.view());
}

LONG EditedColumnNumber(IDataSet* set, HRESULT (IDataSet::*get)(LONG, LONG*), LONG column) {
  LONG value = 0;
  if (!set || FAILED((set->*get)(column, &value))) return 0;
  return value;
}

// A password expression's answer: "true" (any case) or "1", or a number
// other than 0.
bool PasswordAnswer(const VARIANT& v) {
  if (v.vt == VT_BSTR) {
    const std::u16string_view text = core::BstrView(v.bstrVal);
    return core::WcsIEqualAscii(text, u"true") || text == u"1";
  }
  core::Variant number;
  return v.vt != VT_EMPTY && v.vt != VT_NULL &&
         SUCCEEDED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_R8)) && number.dblVal != 0.0;
}
}  // namespace

void CellEditing::CreateEditors() {
  HWND hwnd = m_host.Window();
  if (!hwnd || m_windows.Created()) return;
  if (!m_windows.CreateEditWindows(hwnd)) return;
  m_edit.Attach(m_windows.GetSingleLine(), hwnd);
  HFONT font = m_host.GridFont();
  if (!font) font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  SendMessageW(m_edit.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

void CellEditing::DestroyEditors() {
  m_list.Close();
  if (!m_edit.Window() && !m_windows.Created()) return;
  m_edit.Detach();
  m_windows.DestroyEditWindows();
}

int CellEditing::ListItemHeight() const {
  const int charHeight = m_host.CharHeight();
  if (m_host.GridFont()) return charHeight + static_cast<int>(charHeight * 0.65);
  return charHeight;
}

void CellEditing::Start(bool selectAll, bool fireEnter) {
  m_refusal.clear();
  CGridModel& model = m_host.Model();
  const int row = m_scroller.CurrentRow();
  const int column = model.currentColumn;
  const GridGeometry geometry = m_scroller.Geometry();
  m_editRow = row;
  m_editColumn = column;
  CGridColumn* c = model.columns.GetAt(column);
  if (!c || !m_host.CurrentCellEditable() || !geometry.IsColumnVisible(column, true)) {
    Commit(m_host.InputSettings().resumeEdit, false, true);
    return;
  }
  const int style = c->editstyle;
  if (style == kStyleCombo || style == kStyleCheckBox || (style == kStylePopup && c->popupfix) || c->imgcol ||
      (style == kStyleLookup && !c->searchlookup))
    return;
  m_searchLookupEditing = style == kStyleLookup && c->searchlookup;
  // The box over the cell.
  int x = m_scroller.Geometry().ColumnLeft(column);
  if (x < 0) return;
  const GridViewState& view = geometry.View();
  int width = std::min(c->width, geometry.Layout().clientWidth - x);
  if (style == kStylePopup) width -= 18;
  if (c->leftlinewidth > 1 || c->leftlinecolor != kNoColorValue) {
    x += c->leftlinewidth;
    width -= c->leftlinewidth;
  }
  if (c->rightline) width -= style == kStylePopup ? c->rightlinewidth - 1 : c->rightlinewidth;
  const int y = (row - view.topRow) * view.rowHeight + geometry.BodyTop() +
                (view.viewSummary == 2 ? geometry.SummaryAreaHeight() : 0);
  // The window by the column's password and multi-line settings.
  HWND window = m_windows.GetSingleLine();
  bool password = c->password == 1;
  if (!password && c->passwordexpr >= 0) password = PasswordAnswer(m_host.ExpressionValue(row, c->passwordexpr));
  if (password)
    window = m_windows.GetPassword();
  else if (c->multiline == 1)
    window = m_windows.GetMultiLine();
  HWND hwnd = m_host.Window();
  if (m_edit.Window() != window) m_edit.Attach(window, hwnd);
  CEditManager::ApplyWindowOptions(static_cast<DWORD>(c->textflags), window, window == m_windows.GetMultiLine());
  SendMessageW(window, EM_LIMITTEXT, c->editlimittext >= 1 ? static_cast<WPARAM>(c->editlimittext) : 0, 0);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_host.GridFont()), 0);
  if (geometry.BodyBottom() + 1 >= y + view.rowHeight) m_edit.Move(x, y, std::max(width, 0), view.rowHeight);
  // What the value may hold.
  IDataSet* set = m_host.DataSet();
  const InputSwitches s = m_host.InputSettings();
  const LONG type = EditedColumnNumber(set, &IDataSet::get_ColumnType, c->valueindex);
  const int kind = type == 3   ? kKindDecimal
                   : type == 2 ? kKindInteger
                   : type == 4 ? kKindDate
                   : type == 9 ? kKindBigInteger
                               : kKindText;
  int length = EditedColumnNumber(set, &IDataSet::get_ColumnSize, c->valueindex);
  if (c->editlimit > 0) length = std::min(length, c->editlimit);
  int decimals = 0;
  if (kind == kKindDecimal) {
    decimals = EditedColumnNumber(set, &IDataSet::get_ColumnDec, c->valueindex);
    if (c->editlimitdec > 0) decimals = std::min(decimals, c->editlimitdec);
    if (s.limitDecimals) {
      int cell = model.ColumnDecimals(row, column);
      if (cell < 0) cell = c->dec;
      if (cell >= 0 && cell < decimals) {
        length -= decimals - cell;
        decimals = cell;
      }
    }
  }
  std::u16string text = EditedColumnString(set, row, c->valueindex);
  if (m_searchLookupEditing) m_host.LookupText(column, text, row, &text);
  const std::string narrow = core::ToNarrow(text, s.codePage);
  if (narrow.size() > kEditTextLimit)
    text = core::ToWide(std::string_view(narrow).substr(0, core::CutToBytes(narrow, kEditTextLimit, s.codePage)),
                        s.codePage);
  m_edit.rules.codePage = s.codePage;
  m_edit.allShowEdit = s.allShowEdit;
  m_edit.limitInitialDecimals = s.limitDecimals;
  m_edit.cellMoveLeftRight = s.cellMoveLeftRight;
  m_edit.StartEditColumn(kind, c->edit, c->id, text, length, decimals);
  if (style == kStyleAutoComma) m_edit.SetAutoComma();
  if (style == kStyleDateCheck) m_edit.SetDateCheck();
  m_edit.editingActive = true;
  m_edit.Show();
  if (!m_host.Selection().Block().IsSingleCell()) m_host.CollapseBlock();
  if (selectAll) m_edit.SelectAll();
  if (GetFocus() == hwnd) SetFocus(window);
  m_host.SetImeMode();
  if (fireEnter) m_host.FireEvent(event::kOnEnter, {core::Variant(row + 1), core::Variant(c->id)});
}

void CellEditing::Commit(int resume, bool force, bool fireExit, bool takeFocus) {
  IDataSet* set = m_host.DataSet();
  if (!set || !(force || EditorVisible())) return;
  HWND hwnd = m_host.Window();
  m_edit.RemoveCommasFromText();
  const CGridModel& model = m_host.Model();
  const int column = m_editColumn;
  const CGridColumn* c = model.columns.GetAt(column);
  const bool editable = c && m_host.CellEditable(m_editRow, column);
  const std::u16string before = c ? EditedColumnString(set, m_editRow, c->valueindex) : std::u16string();
  std::u16string text = m_edit.GetText();
  m_refusal.clear();
  if (editable) {
    const InputSwitches s = m_host.InputSettings();
    const LONG type = EditedColumnNumber(set, &IDataSet::get_ColumnType, c->valueindex);
    // Half a date, or a day that does not exist, is never written: the
    // editor keeps the text and the cell says so (at once while the focus
    // stays in the grid, else when the row is to be left).
    if (type == 4 && !text.empty()) {
      if (std::optional<std::u16string> digits = common::DateDigits(text)) {
        text = std::move(*digits);
      } else {
        m_refusal = common::NotADateText(text, s.codePage);
        if (takeFocus) TellRefusal();
        return;
      }
    }
    const LONG size = EditedColumnNumber(set, &IDataSet::get_ColumnSize, c->valueindex);
    const LONG decimals = type == 3 ? EditedColumnNumber(set, &IDataSet::get_ColumnDec, c->valueindex) : 0;
    // The length the data column holds, in bytes of the page's code page.
    size_t limit = static_cast<size_t>(std::max<LONG>(size, 0)) + (type == 3 && decimals > 0 ? 1 : 0);
    if (limit == 0) limit = kEditTextLimit;
    if (!text.empty() && text[0] == u'-') ++limit;
    const std::string narrow = core::ToNarrow(text, s.codePage);
    if (narrow.size() > limit)
      text = core::ToWide(std::string_view(narrow).substr(0, core::CutToBytes(narrow, limit, s.codePage)), s.codePage);
    if (type == 3 && s.decRealData) text = CutDecimalDigits(text, size, decimals);
    if (!m_searchLookupEditing && m_scroller.CurrentRow() == m_editRow && model.currentColumn == m_editColumn)
      set->put_ColumnString(m_editRow + 1, c->valueindex, core::Bstr(text).get());
  }
  m_host.SetResumeEdit(resume);
  const bool hadFocus = GetFocus() == m_edit.Window() && m_edit.Window();
  m_edit.editingActive = false;
  m_edit.imeState = -1;
  m_edit.Hide();
  if (hadFocus && takeFocus && IsWindow(hwnd)) SetFocus(hwnd);
  if (editable && fireExit)
    m_host.FireEvent(event::kOnExit, {core::Variant(m_editRow + 1), core::Variant(c->id), core::Variant(before)});
  if (m_searchLookupEditing) {
    m_list.Hide();
    m_searchLookupEditing = false;
  }
}

bool CellEditing::TellRefusal() {
  if (m_refusal.empty() || !EditorVisible()) return false;
  const std::u16string reason = m_refusal;
  MessageBoxW(m_host.Window(), reason.c_str(), u"QvGrid", MB_OK | MB_ICONEXCLAMATION);
  if (EditorVisible()) SetFocus(m_edit.Window());
  return true;
}

void CellEditing::OpenPopup(bool usePress) {
  IDataSet* set = m_host.DataSet();
  if (!set || !m_host.CurrentCellEditable()) return;
  if (EditorVisible()) Commit(m_host.InputSettings().resumeEdit, false, true);
  const int row = m_scroller.CurrentRow();
  const CGridColumn* c = m_host.Model().columns.GetAt(m_host.Model().currentColumn);
  const std::u16string text = EditedColumnString(set, row, c->valueindex);
  const POINT press = m_host.PressPoint();
  m_host.FireEvent(event::kOnPopup, {core::Variant(row + 1), core::Variant(c->id), core::Variant(text),
                                     core::Variant(usePress ? press.x : -1), core::Variant(usePress ? press.y : -1)});
  if (HWND hwnd = m_host.Window()) SetFocus(hwnd);
  if (m_host.InputSettings().allShowEdit) Start(true, false);
}

RECT CellEditing::ListPlace(const CGridColumn& c, int count, int itemHeight, bool lookupRule) {
  const GridGeometry geometry = m_scroller.Geometry();
  const GridViewState& view = geometry.View();
  RECT window{};
  GetWindowRect(m_host.Window(), &window);
  // Across: from the cell's left edge (the indicator's right when the
  // column is not shown).
  int x = window.left + 2 + geometry.IndicatorWidth();
  const int left = m_scroller.Geometry().ColumnLeft(m_host.Model().currentColumn);
  if (left >= 0) x = window.left + 2 + left;
  const int width = c.listwidth == -1 ? c.width : c.listwidth;
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  const int top = window.top + geometry.BodyTop() + (m_scroller.CurrentRow() - view.topRow) * view.rowHeight + 2 +
                  (view.viewSummary == 2 ? view.summaryHeight : 0);
  const int bottom = top + view.rowHeight;
  const int n = count;
  // The list holds its n rows inside its frame.
  const int frame = CPaxelEditList::FrameHeight();
  RECT place{x, bottom, x + width, bottom + n * itemHeight + frame};
  if (lookupRule) {
    if (!(top + (n + 1) * view.rowHeight < screen - 4 || top - n * view.rowHeight < 4)) {
      place.top = top - n * itemHeight - frame;
      place.bottom = top;
    }
  } else if (!(bottom + n * view.rowHeight < screen - 4)) {
    if (top - n * view.rowHeight > 3) {
      place.top = top - n * itemHeight - frame;
      place.bottom = top;
    } else {
      place.bottom = bottom + n * view.rowHeight + frame;
    }
  }
  return place;
}

// A lookup column whose detailid names this one filters it by its own
// value in the current row.
void CellEditing::DetailFilter(const CGridColumn& c, std::u16string* filterColumn, std::u16string* filterValue) {
  const CGridModel& model = m_host.Model();
  for (int i = 0; i < model.columns.GetCount(); ++i) {
    const CGridColumn* other = model.columns.GetAt(i);
    if (other->editstyle != kStyleLookup || other->detailid != c.id) continue;
    IDataSet* otherSet = m_host.LookupSet(i);
    if (!otherSet) continue;
    core::Bstr value;
    m_host.DataSet()->get_NameString(m_host.GetRowPosition() + 1, core::Bstr(other->id).get(), &value);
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

int CellEditing::OpenDropDownList() {
  const int column = m_host.Model().currentColumn;
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  HWND hwnd = m_host.Window();
  IDataSet* set = m_host.DataSet();
  if (!set || !c || c->valueindex < 1 || !hwnd) return 1;
  const int row = m_scroller.CurrentRow();
  m_list.listWheel = c->listwheel != 0;
  m_host.FireEvent(event::kOnDropDown, {core::Variant(row + 1), core::Variant(c->id)});
  const std::u16string current = EditedColumnString(set, m_scroller.CurrentRow(), c->valueindex);
  const int itemHeight = std::max(ListItemHeight(), 1);
  if (c->editstyle == kStyleCombo) {
    const int n = std::max(std::min(c->comboitems.GetCount(), c->listcount), 1);
    std::vector<std::u16string> items;
    for (int i = 0; i < c->comboitems.GetCount(); ++i) items.emplace_back(c->comboitems.GetAt(i));
    m_list.OpenCodeList(hwnd, m_host.GridFont(), ListPlace(*c, n, itemHeight, false), itemHeight, current, items);
    return 0;
  }
  if (c->editstyle != kStyleLookup) return 1;
  const LookupListSource source = LookupSource(column);
  m_list.matchMode = false;
  m_list.OpenLookup(hwnd, m_host.GridFont(), ListPlace(*c, source.count, itemHeight, true), itemHeight, current,
                    source.set, c->lookupcodecolumn, source.display, source.filterColumn, source.filterValue,
                    c->listalign, c->listline == 1);
  return 0;
}

CellEditing::LookupListSource CellEditing::LookupSource(int column) {
  LookupListSource source;
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  source.set = m_host.LookupSet(column);
  LONG rows = 0;
  if (source.set) source.set->get_CountRow(&rows);
  source.count = std::max(std::min<int>(rows, c->listcount), 1);
  DetailFilter(*c, &source.filterColumn, &source.filterValue);
  for (int i = 0; i < c->lookupcolumns.GetCount(); ++i) source.display.emplace_back(c->lookupcolumns.GetAt(i));
  return source;
}

int CellEditing::OpenSearchList(const std::u16string& text) {
  const int column = m_host.Model().currentColumn;
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  HWND hwnd = m_host.Window();
  IDataSet* set = m_host.DataSet();
  if (!set || !c || c->valueindex < 1 || !hwnd || c->editstyle != kStyleLookup) return 1;
  m_list.listWheel = c->listwheel != 0;
  m_host.FireEvent(event::kOnDropDown, {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(c->id)});
  const std::u16string current = EditedColumnString(set, m_scroller.CurrentRow(), c->valueindex);
  const int itemHeight = std::max(ListItemHeight(), 1);
  const LookupListSource source = LookupSource(column);
  int displayColumn = 0;
  for (size_t i = 0; i < source.display.size(); ++i)
    if (!c->lookupdisplay.empty() && source.display[i] == c->lookupdisplay) displayColumn = static_cast<int>(i);
  m_list.matchColumn = displayColumn;
  m_list.lastMatch = &m_lastMatch;
  const BOOL none =
      m_list.OpenLookupMatches(hwnd, m_host.GridFont(), ListPlace(*c, source.count, itemHeight, false), itemHeight,
                               current, source.set, c->lookupcodecolumn, source.display, source.filterColumn,
                               source.filterValue, c->listalign, c->listline == 1, text);
  m_searchRowCount = none ? 0 : m_list.MatchCount();
  if (m_searchRowCount == 1 && m_list.Window()) {
    // One match: taken at once when the page asks for it, or when it is
    // what the editor holds.
    if (m_host.InputSettings().acceptSingleMatch) {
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

void CellEditing::ShowSearchList() {
  const CGridModel& model = m_host.Model();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  if (!c || c->editstyle != kStyleLookup || c->searchlookup != 1) return;
  std::u16string text = m_edit.GetText();
  if (text.size() > kEditTextLimit - 1) text.resize(kEditTextLimit - 1);
  // While a composition is open, or after a digit: letters alone wait.
  if (!text.empty() && (m_edit.imeState == 1 || (text.back() >= u'0' && text.back() <= u'9'))) OpenSearchList(text);
}

void CellEditing::OnEditorCommand(WPARAM wParam, LPARAM lParam) {
  const CGridModel& model = m_host.Model();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  const std::u16string id = c ? c->id : std::u16string();
  auto repaintCurrentRow = [&] {
    m_host.RepaintRows(false, -1, 0);
    const int top = m_scroller.Geometry().View().topRow;
    if (m_scroller.CurrentRow() >= top) m_host.RepaintRows(false, m_scroller.CurrentRow() - top, 1);
  };
  if (wParam == kEditFocusIn) {
    repaintCurrentRow();
    return;
  }
  if (wParam == kEditFocusOut) {
    // The focus leaving the grid stays where it goes: the edit ends
    // without taking it back, then the grid tells the page it left.
    const bool leaving = !OwnsWindow(reinterpret_cast<HWND>(lParam));
    if (m_searchLookupEditing) m_list.Hide();
    if (GetFocus() != m_host.Window() && m_host.CurrentCellEditable()) {
      const VARIANT_BOOL ok = m_host.FireBoolEvent(
          event::kOnValidateCheck,
          {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(id), core::Variant(m_edit.GetText())});
      if (ok == VARIANT_FALSE) return;
    }
    Commit(1, true, true, !leaving);
    repaintCurrentRow();
    if (leaving) m_host.FocusLeft();
    return;
  }
  if (wParam == kEditListChoice) {
    // The list closed by the focus going out of the grid: as from the editor.
    const bool leaving =
        m_list.focusTakenBy && *m_list.focusTakenBy != m_host.Window() && !OwnsWindow(*m_list.focusTakenBy);
    if (m_host.HeadMoveListShown()) {
      m_host.TakeHeadMoveChoice();
    } else {
      if (m_searchLookupEditing) {
        Commit(m_host.InputSettings().resumeEdit, false, true, !leaving);
        // OnExit may have given the grid a new format: the column is read again.
        c = model.columns.GetAt(model.currentColumn);
      }
      if (c && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup) && m_host.CurrentCellEditable())
        TakeListChoice(*c, id, !leaving);
    }
    if (leaving) m_host.FocusLeft();
    return;
  }
  if (wParam == kEditKeyPress) {
    m_host.FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(lParam))});
  } else if (wParam == kEditKeyUp) {
    m_host.FireEvent(event::kOnKeyUp, {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(id),
                                       core::Variant(static_cast<LONG>(lParam))});
  }
}

void CellEditing::TakeListChoice(const CGridColumn& c, const std::u16string& id, bool takeFocus) {
  HWND hwnd = m_host.Window();
  const int index = m_list.selectedIndex;
  if (index < 0) {
    m_host.FireEvent(event::kOnCloseUp, {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(id)});
    if (takeFocus && IsWindow(hwnd)) SetFocus(hwnd);
    return;
  }
  if (c.editstyle == kStyleCombo) {
    if (index >= c.comboitems.GetCount()) return;
    const std::u16string item(c.comboitems.GetAt(index));
    const size_t colon = item.find(u':');
    std::u16string code = colon == std::u16string::npos ? item : item.substr(0, colon);
    if (code.size() > kEditTextLimit + 1) code.resize(kEditTextLimit + 1);
    m_host.DataSet()->put_ColumnString(m_scroller.CurrentRow() + 1, c.valueindex, core::Bstr(code).get());
  } else if (!WriteLookupChoice(c)) {
    return;
  }
  // The page's handlers may move the current row or change the columns
  // meanwhile: the column's id was taken before.
  m_host.FireEvent(event::kOnListSelect, {core::Variant(index)});
  m_host.FireEvent(event::kOnCloseUp, {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(id)});
  if (takeFocus && IsWindow(hwnd)) SetFocus(hwnd);
}

bool CellEditing::WriteLookupChoice(const CGridColumn& c) {
  const CGridModel& model = m_host.Model();
  IDataSet* set = m_host.DataSet();
  const int current = m_scroller.CurrentRow();
  IDataSet* lookup = m_host.LookupSet(model.currentColumn);
  const int row = m_list.SelectedRow();
  LONG rows = 0;
  if (!lookup || FAILED(lookup->get_CountRow(&rows)) || row < 0 || row >= rows) return false;
  // Without a value column the code column gives the code.
  const std::u16string& valueColumn = c.lookupvaluecolumn.empty() ? c.lookupcodecolumn : c.lookupvaluecolumn;
  core::Bstr value;
  lookup->get_NameString(row + 1, core::Bstr(valueColumn).get(), &value);
  const std::u16string code(value.view());
  set->put_ColumnString(current + 1, c.valueindex, core::Bstr(code).get());
  // The detail column takes its own code for the chosen one.
  if (c.detailid.empty()) return true;
  const int detail = model.FindColumn(c.detailid);
  const CGridColumn* d = model.columns.GetAt(detail);
  IDataSet* detailSet = d && d->editstyle == kStyleLookup ? m_host.LookupSet(detail) : nullptr;
  if (!detailSet) return true;
  LONG detailRows = 0;
  detailSet->get_CountRow(&detailRows);
  for (LONG r = 1; r <= detailRows; ++r) {
    core::Bstr candidate;
    detailSet->get_NameString(r, core::Bstr(d->lookupcodecolumn).get(), &candidate);
    if (candidate.view() == code) {
      const std::u16string& detailValue = d->lookupvaluecolumn.empty() ? d->lookupcodecolumn : d->lookupvaluecolumn;
      core::Bstr detailCode;
      detailSet->get_NameString(r, core::Bstr(detailValue).get(), &detailCode);
      set->put_ColumnString(current + 1, d->valueindex, detailCode.get());
      break;
    }
  }
  return true;
}

void CellEditing::ApplyImeMode() {
  const CGridModel& model = m_host.Model();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  if (!m_host.Window() || !c || !m_host.CurrentCellEditable()) return;
  const LONG language = m_host.InputSettings().language;
  if (c->language == -1 && language == -1) return;
  const LONG mode = c->language != -1 ? c->language : language;
  HWND hwnd = EditorVisible() ? m_edit.Window() : m_host.Window();
  HIMC context = ImmGetContext(hwnd);
  if (!context) return;
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  conversion &= ~static_cast<DWORD>(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
  if (mode == 1) conversion |= IME_CMODE_NATIVE;
  ImmSetConversionStatus(context, conversion, sentence);
  ImmReleaseContext(hwnd, context);
}

void CellEditing::MakeCurrent(int row, int column) {
  CGridModel& model = m_host.Model();
  if (row != m_scroller.CurrentRow()) m_host.Selection().UnmarkListed();
  Commit(1, false, true);
  m_scroller.SetCurrentRow(row);
  if (column >= 0 && column < model.columns.GetCount()) model.currentColumn = column;
  Start(true, true);
  m_edit.FocusIfVisible();
  m_host.RepaintAll(false);
}

std::optional<std::u16string> CellEditing::EditText() {
  m_edit.imeState = -1;
  const CGridModel& model = m_host.Model();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  if (!c || !m_host.CurrentCellEditable()) return std::nullopt;
  IDataSet* set = m_host.DataSet();
  LONG size = EditedColumnNumber(set, &IDataSet::get_ColumnSize, c->valueindex);
  if (EditedColumnNumber(set, &IDataSet::get_ColumnType, c->valueindex) == 3 &&
      EditedColumnNumber(set, &IDataSet::get_ColumnDec, c->valueindex) > 0)
    ++size;
  std::u16string value = m_edit.GetText();
  size_t limit = size > 0 ? static_cast<size_t>(size) : kEditTextLimit - 1;
  if (!value.empty() && value[0] == u'-') ++limit;
  if (value.size() > limit) value.resize(limit);
  return value;
}

}  // namespace folio::grid
