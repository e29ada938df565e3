// The table of a Logical data set: a cross-tab of the data set it follows,
// read through that data set's IDataSet.
#include "dataset/cross_tab.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {

class FollowedSource final : public CrossTabSource {
 public:
  explicit FollowedSource(IDataSet* source) : m_source(source) {}
  int CountColumn() override { return Number([&](LONG* v) { return m_source->get_CountColumn(v); }); }
  int CountRow() override { return Number([&](LONG* v) { return m_source->get_CountRow(v); }); }
  int ColumnIndex(std::u16string_view id) override {
    core::Bstr name(id);
    return Number([&](LONG* v) { return m_source->get_ColumnIndex(name.get(), v); });
  }
  std::u16string ColumnID(int column) override {
    return Text([&](BSTR* t) { return m_source->get_ColumnID(column, t); });
  }
  int ColumnType(int column) override { return Number([&](LONG* v) { return m_source->get_ColumnType(column, v); }); }
  int ColumnProp(int column) override { return Number([&](LONG* v) { return m_source->get_ColumnProp(column, v); }); }
  int ColumnSize(int column) override { return Number([&](LONG* v) { return m_source->get_ColumnSize(column, v); }); }
  int ColumnDec(int column) override { return Number([&](LONG* v) { return m_source->get_ColumnDec(column, v); }); }
  std::u16string ConstString(int column) override {
    return Text([&](BSTR* t) { return m_source->get_ConstString(column, t); });
  }
  std::u16string ColumnString(int row, int column) override {
    return Text([&](BSTR* t) { return m_source->get_ColumnString(row, column, t); });
  }

 private:
  // A member that fails answers 0 or an empty text.
  template <class Get>
  static int Number(Get get) {
    LONG value = 0;
    return SUCCEEDED(get(&value)) ? value : 0;
  }
  template <class Get>
  static std::u16string Text(Get get) {
    core::Bstr text;
    if (FAILED(get(&text))) return {};
    return std::u16string(text.view());
  }
  IDataSet* m_source;
};

}  // namespace

HRESULT CPaxelWData::BuildCrossTab() {
  m_sinksTold = m_pageTold = false;
  Store().ClearAll();
  m_currentRow = -1;
  if (!m_followed) return S_OK;
  NotifyLoadStarted();

  FollowedSource source(m_followed.get());
  CrossTab table(Store(), m_group, source);
  const bool built = table.BuildColumns();
  if (built) {
    const LONG columns = Store().GetColumnCount();
    SinksLayoutChanged(columns);
    FireScript(kOnLayoutChanged, {core::Variant(columns)});
    table.BuildRows();
    if (m_useFilter) FilterPass();
    // Both sort texts order the table, SortExpr's entries first.
    Store().ClearIndex();
    for (const SortKey& key : ParseSortExpr(m_sortExpr.view())) Store().AddIndex(key.id.c_str(), key.direction);
    for (const SortKey& key : ParseSortExpr2(m_sortExpr2.view())) Store().AddIndex(key.id.c_str(), key.direction);
    if (Store().GetIndexCount() > 0) Store().SortRows();
    if (m_subtotals.Exist()) {
      ParseSubsumExpr();
      RebuildSubtotals();
    }
  }

  const bool placed = PlaceCurrentRow();
  const LONG current = m_currentRow;
  auto stillPlaced = [&] { return placed && m_currentRow == current; };
  m_status = 4;
  if (!m_sinksTold) {
    m_sinksTold = true;
    SinksLoadCompleted(RowCount());
    if (stillPlaced()) SinksRowPosChanged(m_currentRow + 1);
  }
  if (!m_pageTold) {
    m_pageTold = true;
    FireScript(kOnLoadCompleted, {core::Variant(RowCount())});
    if (stillPlaced()) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
  }
  return S_OK;
}

}  // namespace folio::dataset
