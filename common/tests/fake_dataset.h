// A data set of a few rows for the tests of formulas and controls: columns
// by id (ASCII case ignored), rows with their values, level, status and
// system status, subtotal rows placed after their group as the data set
// places them. It answers what IDataSet's readers ask (counts, values, row
// levels and group bounds, NextRow, the aggregates); the rest is E_NOTIMPL.
// Reads change nothing, so it may be read from several threads.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "com/object.h"
#include "common/expr_values.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "fake_dataset_base.h"

namespace folio::common::testing {

class FakeDataSet final : public com::Object<FakeDataSetBase> {
 public:
  struct Row {
    LONG level = 0;
    LONG status = 0;
    LONG sysStatus = 0;
    std::vector<core::Variant> values;  // by column position
  };

  int AddColumn(std::u16string id, LONG type = 2) {
    columns.push_back(std::move(id));
    types.push_back(type);
    for (Row& row : rows) row.values.resize(columns.size());
    return static_cast<int>(columns.size());
  }
  // Values by column position; missing ones stay empty.
  Row& AppendRow(std::vector<core::Variant> values, LONG level = 0, LONG status = 0) {
    values.resize(columns.size());
    rows.push_back({level, status, status, std::move(values)});
    return rows.back();
  }

  HRESULT get_CountRow(LONG* v) override { return *v = Count(), S_OK; }
  HRESULT get_CountColumn(LONG* v) override { return *v = static_cast<LONG>(columns.size()), S_OK; }
  HRESULT get_ColumnIndex(BSTR id, LONG* v) override { return *v = IndexOf(core::BstrView(id)), S_OK; }
  HRESULT get_ColumnID(LONG column, BSTR* v) override {
    *v = column >= 1 && column <= static_cast<LONG>(columns.size())
             ? SysAllocStringLen(columns[column - 1].data(), static_cast<UINT>(columns[column - 1].size()))
             : nullptr;
    return S_OK;
  }
  HRESULT get_ColumnType(LONG column, LONG* v) override {
    *v = column >= 1 && column <= static_cast<LONG>(types.size()) ? types[column - 1] : 0;
    return S_OK;
  }
  HRESULT get_ColumnValue(LONG row, LONG column, VARIANT* v) override {
    VariantInit(v);
    if (InRow(row) && column >= 1 && column <= static_cast<LONG>(columns.size()))
      VariantCopy(v, &rows[row - 1].values[column - 1]);
    return S_OK;
  }
  // A cell as text; an empty text beyond the rows and columns.
  HRESULT get_ColumnString(LONG row, LONG column, BSTR* v) override {
    if (!InRow(row) || column < 1 || column > static_cast<LONG>(columns.size())) return *v = nullptr, E_INVALIDARG;
    const std::u16string text = core::VariantToText(rows[row - 1].values[column - 1]);
    *v = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  HRESULT get_ColumnDec(LONG column, LONG* v) override {
    if (column < 1 || column > static_cast<LONG>(columns.size())) return E_INVALIDARG;
    *v = column <= static_cast<LONG>(decimals.size()) ? decimals[column - 1] : 0;
    return S_OK;
  }
  HRESULT get_NameValue(LONG row, BSTR id, VARIANT* v) override {
    return get_ColumnValue(row, IndexOf(core::BstrView(id)), v);
  }
  // The first row whose cell of the column reads as the text; 0 for none.
  HRESULT get_NameValueRow(BSTR id, BSTR text, LONG* v) override {
    *v = 0;
    const LONG column = IndexOf(core::BstrView(id));
    if (column < 1) return S_OK;
    for (LONG r = 1; r <= Count(); ++r)
      if (core::VariantToText(rows[r - 1].values[column - 1]) == core::BstrView(text)) return *v = r, S_OK;
    return S_OK;
  }
  HRESULT get_RowLevel(LONG row, LONG* v) override { return *v = InRow(row) ? rows[row - 1].level : 0, S_OK; }
  HRESULT get_RowStatus(LONG row, LONG* v) override { return *v = InRow(row) ? rows[row - 1].status : 0, S_OK; }
  HRESULT get_SysStatus(LONG row, LONG* v) override { return *v = InRow(row) ? rows[row - 1].sysStatus : 0, S_OK; }
  HRESULT get_RowPosition(LONG* v) override { return *v = rowPosition, S_OK; }
  HRESULT get_SubsumExpr(BSTR* v) override {
    *v = SysAllocStringLen(subsumExpr.data(), static_cast<UINT>(subsumExpr.size()));
    return S_OK;
  }
  HRESULT get_RealCount(LONG start, LONG end, LONG* v) override {
    *v = 0;
    ForRange(start, end, [&](LONG) { ++*v; });
    return S_OK;
  }
  // Subtotal rows below their group: the group of `level` around `row`
  // runs from the row after the previous subtotal row of that level or
  // above to the row before the next subtotal row of exactly that level.
  HRESULT get_LevelStartRow(LONG row, LONG level, LONG* v) override {
    *v = row;
    if (row <= 1 || !HasLevel(level)) return S_OK;
    *v = 1;
    for (LONG r = std::min(row - 1, Count()); r >= 1; --r)
      if (rows[r - 1].level >= level) {
        *v = r + 1;
        break;
      }
    return S_OK;
  }
  HRESULT get_LevelEndRow(LONG row, LONG level, LONG* v) override {
    *v = row;
    if (!HasLevel(level)) return S_OK;
    for (LONG r = std::max<LONG>(row, 1); r <= Count(); ++r)
      if (rows[r - 1].level == level) {
        *v = r - 1;
        break;
      }
    return S_OK;
  }
  HRESULT get_NextRow(LONG row, LONG offset, LONG* v) override {
    *v = row;
    if (offset > 0) {
      *v = Count() + 1;
      for (LONG r = std::max<LONG>(row + 1, 1); r <= Count(); ++r)
        if (rows[r - 1].level == 0 && --offset == 0) return *v = r, S_OK;
    } else if (offset < 0) {
      *v = 0;
      for (LONG r = std::min(row - 1, Count()); r >= 1; --r)
        if (rows[r - 1].level == 0 && ++offset == 0) return *v = r, S_OK;
    }
    return S_OK;
  }
  HRESULT get_Sum(LONG column, LONG start, LONG end, VARIANT* v) override {
    VariantInit(v);
    core::Variant sum;
    ForRange(start, end, [&](LONG r) {
      core::Variant next;
      AddValues(sum, Cell(r, column), &next);
      sum = std::move(next);
    });
    sum.Detach(v);
    return S_OK;
  }
  HRESULT get_Min(LONG column, LONG start, LONG end, VARIANT* v) override { return Best(column, start, end, v, kOpLessEqual); }
  HRESULT get_Max(LONG column, LONG start, LONG end, VARIANT* v) override { return Best(column, start, end, v, kOpGreaterEqual); }
  HRESULT get_Avg(LONG column, LONG start, LONG end, double* v) override {
    double sum = 0;
    int n = 0;
    ForRange(start, end, [&](LONG r) {
      core::Variant d(Cell(r, column));
      if (SUCCEEDED(d.ChangeType(VT_R8))) sum += d.dblVal;
      ++n;
    });
    *v = n ? sum / n : 0;
    return S_OK;
  }

  std::vector<std::u16string> columns;
  std::vector<LONG> types;
  std::vector<LONG> decimals;  // by column position; missing ones 0
  std::vector<Row> rows;
  LONG rowPosition = 1;
  std::u16string subsumExpr;

 private:
  LONG Count() const { return static_cast<LONG>(rows.size()); }
  bool InRow(LONG row) const { return row >= 1 && row <= Count(); }
  bool HasLevel(LONG level) const {
    return level >= 1 && std::any_of(rows.begin(), rows.end(), [level](const Row& r) { return r.level == level; });
  }
  LONG IndexOf(std::u16string_view id) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (core::WcsIEqualAscii(columns[i], id)) return static_cast<LONG>(i + 1);
    return 0;
  }
  const VARIANT& Cell(LONG row, LONG column) const {
    static const core::Variant empty;
    if (!InRow(row) || column < 1 || column > static_cast<LONG>(columns.size())) return empty;
    return rows[row - 1].values[column - 1];
  }
  // The ordinary rows of a range; a start below 1 and an end below 1 or past
  // the rows mean all of them.
  template <class F>
  void ForRange(LONG start, LONG end, F&& f) const {
    if (start < 1) start = 1;
    if (end < 1 || end > Count()) end = Count();
    for (LONG r = start; r <= end; ++r)
      if (rows[r - 1].level == 0) f(r);
  }
  HRESULT Best(LONG column, LONG start, LONG end, VARIANT* v, int op) {
    VariantInit(v);
    core::Variant best;
    ForRange(start, end, [&](LONG r) {
      if (best.vt == VT_EMPTY || !CompareValues(best, Cell(r, column), op)) VariantCopy(&best, &Cell(r, column));
    });
    best.Detach(v);
    return S_OK;
  }
};

}  // namespace folio::common::testing
