// The view: the sort and subtotal definitions, the filter pass that asks
// the script row by row, the subtotal rows, and the refresh every load ends
// with; the current row follows its row through every reordering.
#include "common/data_messages.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/view_expressions.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using namespace common::dataset_event;
using core::BstrView;

namespace {
constexpr int kSubtotalLabel = 901;
constexpr int kGrandTotalLabel = 902;
}  // namespace

// ---- Definitions --------------------------------------------------------------------

HRESULT CPaxelWData::PutSortText(BSTR newVal, core::Bstr& stored, DISPID id, bool brackets) {
  // The text keeps its old case when only the case changed.
  if (core::WcsIEqualAscii(BstrView(newVal), stored.view())) return S_OK;
  stored = core::Bstr(BstrView(newVal));
  Store().ClearIndex();
  for (const SortKey& key : brackets ? ParseSortExpr2(stored.view()) : ParseSortExpr(stored.view()))
    Store().AddIndex(key.id.c_str(), key.direction);
  if (!stored.empty()) Saved().Mark(id);
  return S_OK;
}

HRESULT CPaxelWData::put_SortExpr(BSTR newVal) { return PutSortText(newVal, m_sortExpr, kSortExpr, false); }
HRESULT CPaxelWData::put_SortExpr2(BSTR newVal) { return PutSortText(newVal, m_sortExpr2, kSortExpr2, true); }

HRESULT CPaxelWData::put_SubsumExpr(BSTR newVal) {
  if (!BstrView(newVal).empty()) Saved().Mark(kSubsumExpr);
  if (BstrView(newVal) != m_subsumExpr.view()) {
    m_subsumExpr = core::Bstr(BstrView(newVal));
    ParseSubsumExpr();
  }
  return S_OK;
}

HRESULT CPaxelWData::put_GroupExpr(BSTR newVal) {
  if (!BstrView(newVal).empty()) Saved().Mark(kGroupExpr);
  if (BstrView(newVal) != m_groupExpr.view()) {
    m_groupExpr = core::Bstr(BstrView(newVal));
    ParseGroupExpr();
  }
  return S_OK;
}

void CPaxelWData::ParseSubsumExpr() { m_subtotals.Parse(m_subsumExpr.view(), Store()); }
void CPaxelWData::ParseGroupExpr() { m_group = dataset::ParseGroupExpr(m_groupExpr.view()); }

// ---- Current row across a reordering ----------------------------------------------------

CPaxelWData::RememberedRow CPaxelWData::RememberCurrentRow() {
  RememberedRow remembered;
  if (m_currentRow < 0) return remembered;
  if (Store().GetRowLevel(m_currentRow) != 0) {
    m_currentRow = -1;
    return remembered;
  }
  if (m_stores.Active())
    remembered.record = m_stores.Frame().RecordOf(m_currentRow);
  else
    remembered.row = Store().GetRow(m_currentRow);
  return remembered;
}

void CPaxelWData::KeepCurrentRow(const RememberedRow& remembered) {
  if (m_stores.Active()) {
    // The file-backed rows are found by their record number; a record no
    // longer in view leaves the first row current.
    const int found = remembered.record < 0 ? -1 : m_stores.Frame().RowOfRecord(remembered.record);
    m_currentRow = found >= 0 ? found : RowCount() > 0 ? 0 : -1;
    return;
  }
  const int found = remembered.row == kNoRow ? -1 : Store().FindRow(remembered.row);
  if (found >= 0) {
    m_currentRow = found;
    return;
  }
  // A row gone from view takes the current row to the first row; a current
  // row past the rows left would name no row.
  if (m_currentRow < 0 || m_currentRow >= RowCount()) m_currentRow = RowCount() > 0 ? 0 : -1;
}

void CPaxelWData::NotifyReordered() {
  // A control or the script may move the current row while it is told;
  // then it has sent its own OnRowPosChanged.
  LONG current = m_currentRow;
  SinksRowsetChanged();
  if (m_currentRow == current) SinksRowPosChanged(current + 1);
  current = m_currentRow;
  FireScript(kOnRowsetChanged);
  if (m_currentRow == current) FireScript(kOnRowPosChanged, {core::Variant(current + 1)});
}

// ---- Sort, filter and subtotals -------------------------------------------------------------

HRESULT CPaxelWData::Sort() {
  if (RowCount() == 0 || Store().GetIndexCount() == 0) return S_OK;
  const RememberedRow current = RememberCurrentRow();
  if (!Store().SortRows()) return S_OK;
  RebuildSubtotals();
  KeepCurrentRow(current);
  NotifyReordered();
  return S_OK;
}

HRESULT CPaxelWData::Filter() {
  if (!m_useFilter) return S_OK;
  const RememberedRow current = RememberCurrentRow();
  const int moved = FilterPass();
  const bool sorted = Store().GetIndexCount() > 0 && Store().SortRows();
  RebuildSubtotals();
  if (moved == 0 && !sorted) return S_OK;
  KeepCurrentRow(current);
  NotifyReordered();
  return S_OK;
}

HRESULT CPaxelWData::ResetSubsum() {
  const RememberedRow current = RememberCurrentRow();
  const int removed = Store().RemoveSubsumRows();
  const int built = BuildSubtotals();
  KeepCurrentRow(current);
  if (removed == 0 || built == 0) return S_OK;
  NotifyReordered();
  return S_OK;
}

int CPaxelWData::FilterPass() {
  if (m_hugeRecord) return FrameFilterPass();
  int moved = 0;
  for (LONG n = RowCount(); n >= 1; --n)
    if (!AskScript(kOnFilter, n)) Store().HideRow(n - 1), ++moved;
  for (LONG k = Store().GetHiddenRowCount() - 1; k >= 0; --k)
    if (AskScript(kOnFilter, -(k + 1))) Store().ShowRow(k), ++moved;
  return moved;
}

std::u16string CPaxelWData::CatalogText(int number) {
  char text[2048];
  common::LoadMessageText(common::DataMessageCatalog(), m_codePage, number, text, sizeof text);
  return core::ToWide(text, m_codePage ? m_codePage : GetACP());
}

int CPaxelWData::BuildSubtotals() {
  if (!m_subtotals.Exist()) return 0;
  if (m_hugeRecord) return BuildFrameSubtotals();
  m_subtotals.SetLabels(CatalogText(kSubtotalLabel), CatalogText(kGrandTotalLabel));
  return m_subtotals.Build(m_stores.Memory());
}

void CPaxelWData::RebuildSubtotals() {
  if (!m_subtotals.Exist()) return;
  Store().RemoveSubsumRows();
  BuildSubtotals();
}

void CPaxelWData::RefreshView(bool rereadSubsum) {
  if (m_useFilter) FilterPass();
  if (Store().GetIndexCount() > 0) Store().SortRows();
  // The subtotal columns are resolved against the columns now present.
  if (rereadSubsum && m_subtotals.Exist()) ParseSubsumExpr();
  RebuildSubtotals();
}

}  // namespace folio::dataset
