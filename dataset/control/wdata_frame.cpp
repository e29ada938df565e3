// The file-backed mode of the control: its extension properties, a load
// that reopens a kept record file, and the filter pass of the mode.
#include "core/wtext.h"
#include "win/msgbox.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;
using Result = CDataFrameFactory::PropertyResult;

namespace {
constexpr int kGrandTotalLabel = 902;
}  // namespace

bool CPaxelWData::PutFrameProperty(BSTR name, const VARIANT& param, BSTR value, HRESULT* result) {
  core::Variant text;
  if (param.vt != VT_EMPTY && param.vt != VT_NULL && param.vt != VT_ERROR)
    VariantChangeType(&text, &param, 0, VT_BSTR);
  const std::u16string_view paramText = text.vt == VT_BSTR ? core::BstrView(text.bstrVal) : std::u16string_view();
  const Result r = m_stores.PutProperty(core::BstrView(name), paramText, core::BstrView(value));
  if (r == Result::kNotMine) return false;
  *result = r == Result::kUnchanged ? S_FALSE : S_OK;
  m_hugeRecord = m_stores.Active() ? VARIANT_TRUE : VARIANT_FALSE;
  m_answer.UseStore(Store());
  m_ext.ignoreHugeFile = m_stores.Frame().ignoreKept;
  if (r == Result::kFilterCleared && RowCount() > 0) {
    if (Store().GetIndexCount() > 0) Store().SortRows();
    if (m_subtotals.Exist()) ParseSubsumExpr();
    RebuildSubtotals();
    SinksRowsetChanged();
    FireScript(kOnRowsetChanged);
  } else if (r == Result::kRangeSet) {
    put_RowPosition(RowCount());
    SinksRowsetChanged();
  }
  return true;
}

bool CPaxelWData::StartFrameLoad() {
  CDataFrame& frame = m_stores.Frame();
  frame.NameFromDataId(m_dataId.view());
  if (!frame.CanReopen()) {
    Store().ClearRows();
    return false;
  }
  Store().ClearAll();
  m_currentRow = -1;
  if (!frame.Reopen()) {
    Store().ClearRows();
    return false;
  }
  // The kept rows stand for the server's answer.
  NotifyLoadStarted();
  SinksLayoutChanged(Store().GetColumnCount());
  RefreshView();
  m_status = 4;
  const bool placed = PlaceCurrentRow();
  m_sinksTold = m_pageTold = true;
  SinksLoadCompleted(RowCount());
  if (placed) SinksRowPosChanged(m_currentRow + 1);
  FireScript(kOnLoadCompleted, {core::Variant(RowCount())});
  if (placed) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
  return true;
}

// The mode's own walk over the same definitions: no label in the subtotal
// rows, the grand-total label in the text key columns.
int CPaxelWData::BuildFrameSubtotals() {
  std::vector<FrameSubsumEntry> defs;
  for (const SubtotalEntry& e : m_subtotals.Entries()) defs.push_back({e.column, e.level, e.IsTotal()});
  return m_stores.Frame().BuildSubtotals(defs, CatalogText(kGrandTotalLabel));
}

int CPaxelWData::FrameFilterPass() {
  // Shown without an owner window, as the pass runs for any caller.
  m_stores.Frame().showError = [](std::u16string_view error) {
    const std::u16string message(error);
    MessageBoxW(nullptr, message.c_str(), u"Filter Error", MB_OK);
  };
  return m_stores.Frame().ApplyFilter([this](int row) { return AskScript(kOnFilter, row); });
}

}  // namespace folio::dataset
