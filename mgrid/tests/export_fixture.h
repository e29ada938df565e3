// A column of the export tests: its header and view cells placed by
// rectangles, its data column named like the column.
#pragma once

#include <atomic>
#include <functional>

#include "com/apartment.h"
#include "com/object.h"
#include "fake_dataset.h"
#include "fake_dataset_base.h"
#include "mgrid/layout/column.h"
#include "shell/threads.h"

namespace folio::mgrid::testing {

inline CMColumn PlacedColumn(const char16_t* id, RECT header, RECT view) {
  CMColumn column;
  column.id = id;
  column.referencecolumnid = id;
  column.left = header.left;
  column.top = header.top;
  column.right = header.right;
  column.bottom = header.bottom;
  column.view.left = view.left;
  column.view.top = view.top;
  column.view.right = view.right;
  column.view.bottom = view.bottom;
  return column;
}

// A data set that answers only on the thread that made it.
class PageThreadDataSet final : public com::Object<common::testing::FakeDataSetBase> {
 public:
  com::ComPtr<common::testing::FakeDataSet> rows = com::Make<common::testing::FakeDataSet>();
  DWORD owner = GetCurrentThreadId();
  std::atomic<int> offThread{0};
  std::function<void(LONG row)> onValue;

  bool Here() {
    if (GetCurrentThreadId() == owner) return true;
    ++offThread;
    return false;
  }
  HRESULT get_CountRow(LONG* v) override { return Here() ? rows->get_CountRow(v) : RPC_E_WRONG_THREAD; }
  HRESULT get_ColumnIndex(BSTR id, LONG* v) override {
    return Here() ? rows->get_ColumnIndex(id, v) : RPC_E_WRONG_THREAD;
  }
  HRESULT get_ColumnValue(LONG row, LONG column, VARIANT* v) override {
    if (!Here()) return RPC_E_WRONG_THREAD;
    if (onValue) onValue(row);
    return rows->get_ColumnValue(row, column, v);
  }
  HRESULT get_ColumnString(LONG row, LONG column, BSTR* v) override {
    return Here() ? rows->get_ColumnString(row, column, v) : RPC_E_WRONG_THREAD;
  }
  HRESULT get_RowLevel(LONG row, LONG* v) override { return Here() ? rows->get_RowLevel(row, v) : RPC_E_WRONG_THREAD; }
  HRESULT get_ColumnType(LONG column, LONG* v) override {
    return Here() ? rows->get_ColumnType(column, v) : RPC_E_WRONG_THREAD;
  }
};

}  // namespace folio::mgrid::testing
