// The real data set, created through a test registry, filled with rows of
// texts, and a rows host that logs the errors and echoes of the grid's rows.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "mgrid/view/grid_rows.h"
#include "test_support.h"

namespace folio::mgrid::testing {

inline std::string DataSetServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

// A test's data set: `header` as SetDataHeader takes it, rows appended as
// texts by column position.
class RealDataSet {
 public:
  explicit RealDataSet(const char16_t* header) {
    EXPECT_EQ(com::RegisterServerLibrary(DataSetServerPath()), S_OK);
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    if (ds) EXPECT_EQ(ds->SetDataHeader(core::Bstr(header).get()), S_OK);
  }
  ~RealDataSet() {
    ds = nullptr;
    com::PumpMessages();
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetServerPath()), S_OK);
  }
  void Append(const std::vector<std::u16string>& values) {
    LONG count = 0;
    ds->get_CountRow(&count);
    ds->InsertRow(count + 1);
    for (size_t c = 0; c < values.size(); ++c)
      ds->put_ColumnString(count + 1, static_cast<LONG>(c + 1), core::Bstr(values[c]).get());
  }
  long Count() const {
    LONG count = 0;
    ds->get_CountRow(&count);
    return count;
  }
  std::u16string Text(long row, const char16_t* id) const {
    BSTR text = nullptr;
    ds->get_NameString(row, core::Bstr(id).get(), &text);
    std::u16string value(core::BstrView(text));
    SysFreeString(text);
    return value;
  }
  long Level(long row) const {
    LONG level = 0;
    ds->get_RowLevel(row, &level);
    return level;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  com::ComPtr<IDataSet> ds;
};

class RowsHost : public CGridRowsHost {
 public:
  void FireError(int code) override { errors.push_back(code); }
  std::vector<CMColumn>& RowColumns() override { return columns; }
  void OwnRowPositionChanged(long row) override { echoes.push_back(row); }

  std::vector<CMColumn> columns;
  std::vector<int> errors;
  std::vector<long> echoes;
};

// A column of the layout by id; `tree` marks the tree column.
inline CMColumn LayoutColumn(const char16_t* id, bool tree = false) {
  CMColumn column;
  column.id = id;
  column.referencecolumnid = id;
  column.tree = tree;
  column.groups.resize(1);
  return column;
}

// The tree in display order: row:depth, with "+" after a collapsed node.
inline std::string TreeDump(const RowTree& tree) {
  std::string text;
  for (RowNode* n = tree.NextVisible(tree.Root()); n; n = tree.NextVisible(n)) {
    if (!text.empty()) text += ' ';
    text += std::to_string(n->row) + ":" + std::to_string(n->depth) + (n->state == RowNode::kCollapsed ? "+" : "");
  }
  return text;
}

}  // namespace folio::mgrid::testing
