// The radio group's data: the items from Format or from the rows of an
// item data set (RadioDataID), and the chosen item written into, and read
// back from, the current row of a value data set (DataID).
#include "core/codepage.h"
#include "core/wtext.h"
#include "radio/radio_messages.h"
#include "win/win.h"
#include "win/window.h"
#include "wradio.h"

namespace folio::radio {

using core::Bstr;

namespace {

enum SinkIndex : LONG { kItemSink = 1, kValueSink = 2 };
// What the control registers as with a data set.
constexpr LONG kSinkNumber = 4;

LONG ColumnOf(IDataSet* dataSet, const Bstr& column) {
  LONG index = 0;
  if (dataSet) dataSet->get_ColumnIndex(column.get(), &index);
  return index;
}

Bstr CellString(IDataSet* dataSet, LONG row, LONG column) {
  Bstr value;
  dataSet->get_ColumnString(row, column, &value);
  return value;
}

Bstr NamedString(IDataSet* dataSet, LONG row, const Bstr& column) {
  Bstr value;
  dataSet->get_NameString(row, column.get(), &value);
  return value;
}

LONG CurrentRow(IDataSet* dataSet) {
  LONG row = 0;
  dataSet->get_RowPosition(&row);
  return row;
}

}  // namespace

HRESULT CPaxelWRadio::Reset() {
  HWND window = ControlWindow();
  if (!window) return S_OK;
  if (!m_radioDataID.view().empty()) {
    LoadItemsFromDataSet();
  } else if (!m_format || m_format->view().empty()) {
    ClearAll();
    return S_OK;
  }
  // A Format that was given (even empty) wins over the item data set's rows.
  if (m_format) ParseFormat();
  if (m_cols < 1) {
    ClearAll();
    return S_OK;
  }
  RECT client{};
  GetClientRect(window, &client);
  m_layout = std::make_unique<CGridLayout>(static_cast<int>(m_items.size()), m_cols, client);
  CreateButtons();
  if (m_dataValue) SelectByText(*m_dataValue);
  if (m_codeValue) SelectByCode(*m_codeValue);
  ReadSelection();
  return S_OK;
}

void CPaxelWRadio::ParseFormat() { ParseItems(ToPage(m_format->view()), PageCodePage(), m_items); }

void CPaxelWRadio::LoadItemsFromDataSet() {
  IDataSet* dataSet = m_itemDataSet.get();
  if (!dataSet) return;
  LONG rows = 0;
  dataSet->get_CountRow(&rows);
  if (rows <= 0) return;
  if (m_dataRColumn.view().empty()) {
    SetError(kErrNoDataRColumn);
    return;
  }
  const LONG textColumn = ColumnOf(dataSet, m_dataRColumn);
  const bool useCode = !m_codeRColumn.view().empty();
  const bool useDisabled = !m_disabledColumn.view().empty();
  const LONG codeColumn = useCode ? ColumnOf(dataSet, m_codeRColumn) : 0;
  const LONG disabledColumn = useDisabled ? ColumnOf(dataSet, m_disabledColumn) : 0;
  const UINT codePage = PageCodePage();
  m_items.clear();
  for (LONG r = 1; r <= rows; ++r) {
    const std::string text = ToPage(CellString(dataSet, r, textColumn).view());
    const std::string code = useCode ? ToPage(CellString(dataSet, r, codeColumn).view()) : std::to_string(r);
    auto item = std::make_unique<CBuffer>(text, code, codePage);
    if (useDisabled) {
      const Bstr mark = CellString(dataSet, r, disabledColumn);
      item->SetDisabled(core::WcsIEqualAscii(mark.view(), u"1") || core::WcsIEqualAscii(mark.view(), u"T"));
    }
    m_items.push_back(std::move(item));
  }
}

// ---- Binding -------------------------------------------------------------------

HRESULT CPaxelWRadio::Bind(Bstr& id, BSTR newVal, DISPID dispid, LONG index) {
  const std::u16string_view value = core::BstrView(newVal);
  if (core::WcsIEqualAscii(id.view(), value)) return S_OK;
  id = Bstr(value);
  Saved().Mark(dispid);
  common::CPaxelDataset* sink = index == kValueSink ? m_valueSink.get() : m_itemSink.get();
  if (FAILED(sink->Connect(this, id.get(), kSinkNumber, index))) {
    // Neither data set is read or written again until a binding succeeds.
    m_valueDataSet.Reset();
    m_itemDataSet.Reset();
    return S_OK;
  }
  if (index == kValueSink) {
    m_valueDataSet = sink->Source();
    m_bound = m_valueDataSet != nullptr;
    if (!m_bound) SetError(kErrDataID, u"DataID=" + std::u16string(value));
  } else {
    m_itemDataSet = sink->Source();
    if (!m_itemDataSet) SetError(kErrRadioDataID, u"RadioDataID=" + std::u16string(value));
    else if (ControlWindow()) LoadItemsFromDataSet();
  }
  return S_OK;
}

// ---- The value data set ------------------------------------------------------------

void CPaxelWRadio::WriteSelection() {
  IDataSet* dataSet = m_valueDataSet.get();
  CRadio* button = Button(m_selected);
  if (!m_bound || !dataSet || !button) return;
  // Copies: writing a cell tells this control of the change at once, and
  // the buttons may be made again meanwhile.
  const std::u16string text = FromPage(button->m_text), code = FromPage(button->m_code);
  if (m_dataColumnInUse) {
    const LONG row = CurrentRow(dataSet);
    const LONG col = ColumnOf(dataSet, m_dataColumn);
    if (col <= 0) {
      m_dataColumnInUse = false;
      SetError(kErrDataColumn, u"DataColumn:" + std::u16string(m_dataColumn.view()));
    } else {
      dataSet->put_ColumnString(row, col, Bstr(text).get());
    }
  }
  if (m_codeColumnInUse) {
    const LONG row = CurrentRow(dataSet);
    const LONG col = ColumnOf(dataSet, m_codeColumn);
    if (col <= 0) {
      m_codeColumnInUse = false;
      SetError(kErrCodeColumn, u"CodeColumn:" + std::u16string(m_codeColumn.view()));
    } else {
      dataSet->put_ColumnString(row, col, Bstr(code).get());
    }
  }
}

// The cell of the current row chooses the item; the cell's write status
// turns the control on or off, but a control turned off stays off (only a
// script turns it on again).
bool CPaxelWRadio::ReadColumn(const Bstr& column, bool byCode) {
  IDataSet* dataSet = m_valueDataSet.get();
  const LONG row = CurrentRow(dataSet);
  const Bstr value = NamedString(dataSet, row, column);
  LONG rw = 0;
  dataSet->get_RWStatus(row, ColumnOf(dataSet, column), &rw);
  if (byCode) SelectByCode(value);
  else SelectByText(value);
  HWND window = ControlWindow();
  if (!window || row <= 0) return true;
  if (m_enable == VARIANT_FALSE) {
    CreateButtons();
    return false;
  }
  EnableWindow(window, rw != 0);
  m_enable = rw != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return true;
}

void CPaxelWRadio::ReadSelection() {
  if (!m_valueDataSet) return;
  if (m_codeColumnInUse && !m_codeColumn.view().empty()) {
    if (!ReadColumn(m_codeColumn, true)) return;
  } else if (m_dataColumnInUse && !m_dataColumn.view().empty()) {
    if (!ReadColumn(m_dataColumn, false)) return;
  }
  CreateButtons();
}

// ---- Notifications ---------------------------------------------------------------

HRESULT CPaxelWRadio::OnLoadCompleted(LONG index, LONG) {
  if (index == kItemSink) Reset();
  return S_OK;
}

// Moving the row is never refused.
HRESULT CPaxelWRadio::CanRowPosChange(LONG, LONG, VARIANT_BOOL*) { return E_NOTIMPL; }

HRESULT CPaxelWRadio::OnRowPosChanged(LONG index, LONG) {
  if (index == kValueSink) ReadSelection();
  return S_OK;
}

HRESULT CPaxelWRadio::OnRowsetChanged(LONG index) {
  if (index == kItemSink) Reset();
  else ReadSelection();
  return S_OK;
}

HRESULT CPaxelWRadio::OnRowInserted(LONG index, LONG) {
  if (index == kItemSink) Reset();
  return S_OK;
}

HRESULT CPaxelWRadio::OnRowDeleted(LONG index, LONG) {
  if (index == kItemSink) Reset();
  return S_OK;
}

HRESULT CPaxelWRadio::OnColumnChanged(LONG index, LONG row, LONG col) {
  if (index == kValueSink) {
    IDataSet* dataSet = m_valueDataSet.get();
    if (!dataSet) return S_OK;
    if (col == ColumnOf(dataSet, m_dataColumn) && m_dataColumnInUse && !m_dataColumn.view().empty() &&
        !ReadColumn(m_dataColumn, false))
      return S_OK;
    if (col == ColumnOf(dataSet, m_codeColumn) && m_codeColumnInUse && !m_codeColumn.view().empty())
      ReadColumn(m_codeColumn, true);
    return S_OK;
  }
  // The item data set: a changed label or code shows on its button at once;
  // the items keep theirs until the buttons are made again.
  IDataSet* dataSet = m_itemDataSet.get();
  if (!dataSet) return S_OK;
  const UINT codePage = PageCodePage();
  auto field = [&](const Bstr& column) {
    const std::string text = ToPage(NamedString(dataSet, row, column).view());
    return text.substr(0, core::CutToBytes(text, kItemFieldBytes, codePage));
  };
  if (col == ColumnOf(dataSet, m_dataRColumn)) {
    if (CRadio* button = Button(row)) {
      button->m_text = field(m_dataRColumn);
      button->DrawCircle(row == m_selected, true);
    }
  }
  if (col == ColumnOf(dataSet, m_codeRColumn)) {
    if (CRadio* button = Button(row)) button->m_code = field(m_codeRColumn);
  }
  return S_OK;
}

}  // namespace folio::radio
