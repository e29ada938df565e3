// The grid as the cell readers see it (CellHost), played by the tests: the
// settings and selection they set, row levels and counts from a data set,
// the page's colour answers and elements, with what was asked recorded.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "core/wtext.h"
#include "grid/cells/cell_host.h"

namespace folio::grid::testing {

class FakeCellHost final : public CellHost {
 public:
  CellSettings CellLook() const override { return look; }
  CellSelectionState CellSelection() const override { return selection; }
  LONG CellRowLevel(int row) const override {
    LONG level = 0;
    return dataSet && SUCCEEDED(dataSet->get_RowLevel(row + 1, &level)) ? level : 0;
  }
  LONG CellRowMark(int row) const override { return marks.count(row) ? 1 : 0; }
  LONG CellRowCount() const override {
    LONG count = 0;
    return dataSet && SUCCEEDED(dataSet->get_CountRow(&count)) ? count : 0;
  }
  std::u16string CellUserColor(int row, std::u16string_view key) override {
    asked.push_back(std::to_string(row) + ":" + core::Utf16ToUtf8(key));
    return userColor;
  }
  com::ComPtr<IUnknown> CellPageObject(std::u16string_view id) override {
    ++pageLookups;
    auto found = pageObjects.find(std::u16string(id));
    return found == pageObjects.end() ? nullptr : found->second;
  }

  IDataSet* dataSet = nullptr;
  CellSettings look;
  CellSelectionState selection;
  std::map<int, bool> marks;
  std::u16string userColor;
  std::vector<std::string> asked;
  std::map<std::u16string, com::ComPtr<IUnknown>> pageObjects;
  int pageLookups = 0;
};

}  // namespace folio::grid::testing
