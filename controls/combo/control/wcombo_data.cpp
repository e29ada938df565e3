// The combo box's items and selection: loading from CBData or the bound
// data set into the main list, the selection processing with its events,
// the binding with the data set's notifications, and the item methods.
//
// Positions given to and by scripts (Index, ValueOfIndex, InsertData, ...)
// are positions in the main list; an item of a data set belongs to the row
// of its store position + 1, wherever Sort has put it in the list.
#include <algorithm>

#include "combo/combo_messages.h"
#include "common/size_check.h"
#include "core/bstr_text.h"
#include "core/property_answer.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "win/win.h"
#include "win/window.h"
#include "wcombo.h"

namespace folio::combo {

using core::Answer;
using core::Bstr;
using core::BstrView;
using core::TextOf;

namespace {

// What the control registers as with a data set, and its sink's index.
constexpr LONG kSinkNumber = 4;
constexpr LONG kComboSink = 1;
constexpr int kMaxCBDataChars = 65535;
constexpr int kMaxShownChars = 1023;

std::u16string ListText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
  if (text.size() > kMaxShownChars) text.resize(kMaxShownChars);
  return text;
}

std::u16string WindowText(HWND window) {
  std::u16string text(kMaxShownChars + 1, u'\0');
  const int got = GetWindowTextW(window, text.data(), kMaxShownChars + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

}  // namespace

// ---- The data set's rows ---------------------------------------------------------

LONG DataSetRows::CountRow() {
  LONG count = 0;
  return SUCCEEDED(m_dataSet->get_CountRow(&count)) ? count : 0;
}

LONG DataSetRows::ColumnIndex(std::u16string_view name) {
  LONG index = 0;
  return SUCCEEDED(m_dataSet->get_ColumnIndex(Bstr(name).get(), &index)) ? index : 0;
}

LONG DataSetRows::ColumnType(LONG column) {
  LONG type = 0;
  return SUCCEEDED(m_dataSet->get_ColumnType(column, &type)) ? type : 0;
}

std::optional<std::u16string> DataSetRows::ColumnString(LONG row, LONG column) {
  Bstr value;
  if (FAILED(m_dataSet->get_ColumnString(row, column, &value))) return std::nullopt;
  return std::u16string(value.view());
}

std::optional<double> DataSetRows::ColumnNumber(LONG row, LONG column) {
  core::Variant value, number;
  if (FAILED(m_dataSet->get_ColumnValue(row, column, &value))) return std::nullopt;
  if (FAILED(VariantChangeType(&number, &value, 0, VT_R8))) return std::nullopt;
  return number.dblVal;
}

std::optional<std::u16string> DataSetRows::NameString(LONG row, std::u16string_view name) {
  Bstr value;
  if (FAILED(m_dataSet->get_NameString(row, Bstr(name).get(), &value))) return std::nullopt;
  return std::u16string(value.view());
}

// ---- Loading -----------------------------------------------------------------------

ComboSettings CDravoWCombo::Settings() const {
  ComboSettings settings;
  settings.style = m_comboStyle;
  settings.cbData = m_cbData.view();
  settings.cbDataColumns = m_cbDataColumns.view();
  settings.listExprFormat = m_listExprFormat.view();
  settings.editExprFormat = m_editExprFormat.view();
  settings.searchColumn = m_searchColumn.view();
  settings.sortColumn = m_sortColumn.view();
  settings.headerColumnName = m_headerColumnName.view();
  settings.sort = m_sort != VARIANT_FALSE;
  settings.listWidth = m_listWidth;
  return settings;
}

void CDravoWCombo::ReloadItems() {
  if (m_dataSet) {
    DataSetRows rows(m_dataSet.get());
    m_items.LoadFromDataSet(Settings(), rows);
  } else {
    m_items.ParseCBData(Settings());
  }
}

void CDravoWCombo::Rebuild(bool keepIndex) {
  if (!keepIndex) m_index = -1;
  m_items.Clear();
  ReloadItems();
  ClearLists();
  FillLists();
}

bool CDravoWCombo::ClearLists() {
  if (!MainList()) return false;
  SendMessageW(MainList(), LB_RESETCONTENT, 0, 0);
  if (m_combo) {
    SendMessageW(m_combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(m_combo, CB_SETCURSEL, 0, 0);
  }
  return true;
}

const std::u16string& CDravoWCombo::ListTextOf(const ComboItem& item) const {
  return m_items.EditExpr().set ? item.editText : item.searchText;
}

int CDravoWCombo::AddListString(const std::u16string& text, int position) {
  if (!MainList()) return -1;
  const LRESULT at = position < 0
                         ? SendMessageW(MainList(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))
                         : SendMessageW(MainList(), LB_INSERTSTRING, static_cast<WPARAM>(position),
                                        reinterpret_cast<LPARAM>(text.c_str()));
  return at < 0 ? -1 : static_cast<int>(at);
}

void CDravoWCombo::FillLists() {
  if (!ControlWindow() || m_items.Count() == 0) return;
  for (int position = 0; position < m_items.Count(); ++position) AddListString(ListTextOf(*m_items.Shown(position)));
  SendMessageW(MainList(), LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
  ShowSelectedText(m_index, false);
  OnSelectionChanged();
  m_listWidth = ComputeListWidth();
}

// ---- Selection -----------------------------------------------------------------------

bool CDravoWCombo::SetCurSel(LONG index) {
  if (!MainList()) return false;
  if (SendMessageW(MainList(), LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) m_index = -1;
  ShowSelectedText(index, false);
  OnSelectionChanged();
  return true;
}

void CDravoWCombo::OnSelectionChanged() {
  if (!ControlWindow() || !MainList()) return;
  const LONG before = m_index;
  m_index = static_cast<LONG>(SendMessageW(MainList(), LB_GETCURSEL, 0, 0));
  if (!(m_loaded || m_wantSelChgEvent) || m_index < 0) return;
  SyncRowToDataSet(m_index);
  if (!m_bindColumn.empty()) {
    Bstr value;
    get_BindColVal(&value);
    if (FireOnRequestEdit(dispid::kBindColVal) == S_OK) FireOnChanged(dispid::kBindColVal);
  }
  if (m_index != before) {
    FireEvent(event::kOnSelChange);
    if (m_secondSelEvent) FireEvent(event::kOnSelChange2);
  }
}

void CDravoWCombo::ShowSelectedText(LONG index, bool fromSearchList) {
  HWND main = MainList();
  if (!main || SendMessageW(main, LB_GETCOUNT, 0, 0) <= 0) return;
  SendMessageW(main, LB_SETCURSEL, static_cast<WPARAM>(SendMessageW(main, LB_GETCURSEL, 0, 0)), 0);
  HWND from = fromSearchList && SearchList() ? SearchList() : main;
  std::u16string text = index == -1 && !m_defaultString.empty() ? std::u16string(m_defaultString.view())
                                                                 : ListText(from, static_cast<int>(index));
  if (!m_combo) return;
  const bool showing = m_showingText;
  m_showingText = true;
  SendMessageW(m_combo, CB_DELETESTRING, 0, 0);
  SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(m_combo, CB_SETCURSEL, 0, 0);
  if (m_edit) SetWindowTextW(m_edit, text.c_str());
  m_showingText = showing;
}

LONG CDravoWCombo::RowPosition() const {
  LONG row = 0;
  if (m_dataSet) m_dataSet->get_RowPosition(&row);
  return row;
}

// The item's own row: with Sort the list position is not the row.
void CDravoWCombo::SyncRowToDataSet(LONG index) {
  if (m_syncComboData == VARIANT_FALSE || !m_dataSet) return;
  LONG count = 0;
  m_dataSet->get_CountRow(&count);
  if (index < 0 || index >= count) return;
  const LONG row = m_items.RowOf(static_cast<int>(index));
  if (row <= 0 || row == RowPosition()) return;
  m_skipRowset = true;
  m_dataSet->put_RowPosition(row);
}

void CDravoWCombo::SyncFromRowPosition() {
  if (m_syncComboData == VARIANT_FALSE || !m_dataSet) return;
  const LONG row = RowPosition();
  if (row > 0) SetCurSel(m_items.DisplayIndexOf(static_cast<int>(row - 1)));
}

HRESULT CDravoWCombo::get_Index(LONG* pVal) {
  if (MainList()) m_index = static_cast<LONG>(SendMessageW(MainList(), LB_GETCURSEL, 0, 0));
  return Answer(pVal, m_index);
}
HRESULT CDravoWCombo::put_Index(LONG newVal) {
  Saved().Mark(dispid::kIndex);
  if (m_windowsCreated) SetCurSel(newVal);
  else m_index = newVal;
  return S_OK;
}

// The list styles show the chosen item's own text; the editable ones what
// stands in the edit field.
HRESULT CDravoWCombo::get_Text(BSTR* pVal) {
  if (!m_combo) return core::Answer(pVal, u"");
  const int count = MainList() ? static_cast<int>(SendMessageW(MainList(), LB_GETCOUNT, 0, 0)) : 0;
  if (!EditableStyle(m_comboStyle) && count > 0 && m_index >= 0 && m_index < count) {
    if (const ComboItem* item = m_items.Shown(static_cast<int>(m_index)))
      return core::Answer(pVal, m_items.EditExpr().set ? item->editText : item->searchText);
  }
  return core::Answer(pVal, WindowText(m_combo));
}

HRESULT CDravoWCombo::put_Text(BSTR newVal) {
  if (!m_combo || !MainList()) return S_OK;
  const std::u16string text(BstrView(newVal));
  if (SendMessageW(MainList(), LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) ==
      LB_ERR)
    SetCurSel(-1);
  if (EditableStyle(m_comboStyle)) {
    const bool showing = m_showingText;
    m_showingText = true;
    SendMessageW(m_combo, CB_DELETESTRING, 0, 0);
    SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(m_combo, CB_SETCURSEL, 0, 0);
    if (m_edit) SetWindowTextW(m_edit, text.c_str());
    m_showingText = showing;
  }
  return S_OK;
}

// ---- Values --------------------------------------------------------------------------

std::u16string CDravoWCombo::ValueOfIndex(std::u16string_view column, LONG index) {
  if (index < 0 || index >= m_items.Count()) return {};
  if (m_dataSet && m_items.FromDataSet() && m_items.FieldOf(column) < 0) {
    DataSetRows rows(m_dataSet.get());
    return rows.NameString(m_items.RowOf(static_cast<int>(index)), column).value_or(std::u16string());
  }
  return m_items.ValueByColumn(column, static_cast<int>(index));
}

HRESULT CDravoWCombo::get_ValueOfIndex(BSTR ColName, LONG Index, BSTR* pVal) {
  return core::Answer(pVal, ValueOfIndex(BstrView(ColName), Index));
}

HRESULT CDravoWCombo::get_ValueByColumn(BSTR SrcColName, BSTR SrcColVal, BSTR TarColName, BSTR* pVal) {
  const std::u16string_view source = BstrView(SrcColName), wanted = BstrView(SrcColVal), target = BstrView(TarColName);
  const int sourceField = m_items.FieldOf(source), targetField = m_items.FieldOf(target);
  if (m_dataSet && m_items.FromDataSet() && (sourceField < 0 || targetField < 0)) {
    DataSetRows rows(m_dataSet.get());
    const LONG count = rows.CountRow();
    for (LONG r = 1; r <= count; ++r)
      if (rows.NameString(r, source).value_or(std::u16string()) == wanted)
        return core::Answer(pVal, rows.NameString(r, target).value_or(std::u16string()));
    return core::Answer(pVal, u"");
  }
  if (sourceField >= 0 && targetField >= 0)
    for (int i = 0; i < m_items.StoredCount(); ++i) {
      const ComboItem* item = m_items.Stored(i);
      const auto at = [&](int field) {
        return static_cast<size_t>(field) < item->fields.size() ? item->fields[static_cast<size_t>(field)]
                                                                : std::u16string();
      };
      if (at(sourceField) == wanted) return core::Answer(pVal, at(targetField));
    }
  return core::Answer(pVal, u"");
}

HRESULT CDravoWCombo::get_IndexOfColumn(BSTR ColName, BSTR ColValue, LONG* pVal) {
  DataSetRows rows(m_dataSet.get());
  return Answer(pVal, static_cast<LONG>(m_items.IndexOfColumn(BstrView(ColName), BstrView(ColValue),
                                                              m_dataSet ? &rows : nullptr)));
}

HRESULT CDravoWCombo::get_BindColVal(BSTR* pVal) {
  if (!m_windowsCreated) {
    m_items.Clear();
    ReloadItems();
    if (m_index != -1) m_bindColVal = Bstr(ValueOfIndex(m_bindColumn.view(), m_index));
  } else {
    const LONG selected = MainList() ? static_cast<LONG>(SendMessageW(MainList(), LB_GETCURSEL, 0, 0)) : -1;
    m_bindColVal = !m_bindColumn.empty() && selected >= 0 ? Bstr(ValueOfIndex(m_bindColumn.view(), selected)) : Bstr();
  }
  return Answer(pVal, m_bindColVal);
}

HRESULT CDravoWCombo::put_BindColVal(BSTR newVal) {
  m_bindColVal = TextOf(newVal);
  DataSetRows rows(m_dataSet.get());
  const LONG index =
      m_items.IndexOfColumn(m_bindColumn.view(), m_bindColVal.view(), m_dataSet ? &rows : nullptr);
  if (m_windowsCreated) SetCurSel(index);
  else m_index = index;
  return S_OK;
}

// ---- Sources ---------------------------------------------------------------------------

HRESULT CDravoWCombo::put_CBData(BSTR newVal) {
  Saved().Mark(dispid::kCBData);
  if (common::TxtCheckSizeOver(newVal, kMaxCBDataChars, u"CBData")) return S_OK;
  m_cbData = TextOf(newVal);
  if (m_windowsCreated) {
    m_items.Clear();
    m_items.ParseCBData(Settings());
    ClearLists();
    FillLists();
  }
  if (!m_cbData.empty()) m_loaded = true;
  return S_OK;
}

// Every assignment binds again, the same id too.
HRESULT CDravoWCombo::put_ComboDataID(BSTR newVal) {
  m_comboDataID = TextOf(newVal);
  Saved().Mark(dispid::kComboDataID);
  if (FAILED(m_sink->Connect(this, m_comboDataID.get(), kSinkNumber, kComboSink))) return S_OK;
  m_dataSet = m_sink->Source();
  if (!m_dataSet) {
    // An empty id only lets the data set go; the items come from CBData again.
    if (m_comboDataID.empty()) {
      if (m_windowsCreated) Rebuild(false);
      return S_OK;
    }
    SetError(kErrComboDataID, u"ComboDataID=" + std::u16string(m_comboDataID.view()));
    return S_OK;
  }
  if (m_windowsCreated) Rebuild(true);
  return S_OK;
}

HRESULT CDravoWCombo::ResetData() {
  ClearLists();
  m_items.Clear();
  ReloadItems();
  FillLists();
  if (!m_bindColumn.empty() && !m_bindColVal.empty()) {
    DataSetRows rows(m_dataSet.get());
    const int index = m_items.IndexOfColumn(m_bindColumn.view(), m_bindColVal.view(), m_dataSet ? &rows : nullptr);
    if (index != -1) SetCurSel(index);
  }
  return S_OK;
}

// ---- The item methods ------------------------------------------------------------------

HRESULT CDravoWCombo::AddData(BSTR item) {
  int position = -1;
  const HRESULT hr = m_items.AddData(Settings(), m_dataSet != nullptr, BstrView(item), &position);
  if (hr == S_OK && position >= 0) AddListString(ListTextOf(*m_items.Shown(position)), position);
  return hr;
}

HRESULT CDravoWCombo::InsertData(LONG Index, BSTR item) {
  const int before = m_items.Count();
  const HRESULT hr = m_items.InsertData(Settings(), m_dataSet != nullptr, static_cast<int>(Index), BstrView(item));
  if (hr == S_OK && m_items.Count() > before)
    AddListString(ListTextOf(*m_items.Shown(static_cast<int>(Index))), static_cast<int>(Index));
  return hr;
}

HRESULT CDravoWCombo::DeleteData(LONG Index) {
  if (m_items.DeleteData(Settings(), static_cast<int>(Index)) && MainList())
    SendMessageW(MainList(), LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  return S_OK;
}

HRESULT CDravoWCombo::ClearData() {
  if (m_cbData.empty()) return S_OK;
  m_items.Clear();
  ClearLists();
  if (SearchList()) SendMessageW(SearchList(), LB_RESETCONTENT, 0, 0);
  return S_OK;
}

// The search list counts while it is shown, the main list otherwise.
HRESULT CDravoWCombo::GetItemCount(LONG Type, LONG* Count) {
  if (!Count) return E_POINTER;
  *Count = 0;
  HWND list = nullptr;
  if (Type == 1) list = MainList();
  else if (Type == 2) list = SearchList() && IsWindowVisible(SearchList()) ? SearchList() : MainList();
  if (list) *Count = static_cast<LONG>(std::max<LRESULT>(SendMessageW(list, LB_GETCOUNT, 0, 0), 0));
  return S_OK;
}

// ---- Data-set notifications -----------------------------------------------------------

HRESULT CDravoWCombo::OnLoadStarted(LONG) {
  m_loaded = false;
  return E_NOTIMPL;
}

HRESULT CDravoWCombo::OnLoadCompleted(LONG index, LONG) {
  m_loaded = true;
  if (index == kComboSink) Rebuild(false);
  return S_OK;
}

HRESULT CDravoWCombo::OnRowPosChanged(LONG index, LONG) {
  if (m_loaded && index == kComboSink) SyncFromRowPosition();
  return S_OK;
}

// The notice that follows the control's own move of the row changes nothing.
HRESULT CDravoWCombo::OnRowsetChanged(LONG index) {
  if (index != kComboSink) return S_OK;
  if (m_skipRowset) {
    m_skipRowset = false;
    return S_OK;
  }
  Rebuild(false);
  return S_OK;
}

HRESULT CDravoWCombo::OnRowInserted(LONG index, LONG) {
  if (index == kComboSink) Rebuild(false);
  return S_OK;
}

HRESULT CDravoWCombo::OnRowDeleted(LONG index, LONG) {
  if (index == kComboSink) Rebuild(false);
  return S_OK;
}

HRESULT CDravoWCombo::OnColumnChanged(LONG index, LONG, LONG) {
  if (index != kComboSink) return S_OK;
  Rebuild(true);
  if (MainList()) SendMessageW(MainList(), LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
  return S_OK;
}

}  // namespace folio::combo
