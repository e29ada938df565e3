// The grid's expression host over the real data set, created through the
// registry: the row number, the status of an inserted row, and a group sum
// equal to the data set's own sum over the group.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "expr_test_host.h"
#include "mgrid/expr/expr_host.h"
#include "test_support.h"

namespace folio::mgrid::testing {
namespace {

std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

TEST(ExprOnDataSet, RowNumberStatusAndGroupSum) {
  com::testing::TempHome home;
  com::testing::StaThread sta;
  ASSERT_EQ(com::RegisterServerLibrary(ServerPath()), S_OK);
  {
    com::ComPtr<IDataSet> ds;
    ASSERT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    ASSERT_EQ(ds->SetDataHeader(core::Bstr(u"G:str(5),AMT:int").get()), S_OK);
    const char16_t* groups[] = {u"a", u"a", u"b", u"b", u"b"};
    for (int i = 0; i < 5; ++i) {
      LONG row = 0;
      ds->get_CountRow(&row);
      ds->InsertRow(row + 1);
      ds->put_NameString(row + 1, core::Bstr(u"G").get(), core::Bstr(groups[i]).get());
      ds->put_NameString(row + 1, core::Bstr(u"AMT").get(), core::Bstr(std::u16string(1, u'1' + i)).get());
    }
    CMGridExprHost host;
    host.SetDataSet(ds.get());
    host.LoadExpressionColumns();
    auto run = [&](const char16_t* text, long row) {
      XExprModule* module = host.CompileExpression(text);
      core::Variant value;
      host.SetEvaluationRow(row);
      EvaluateExpression(module, &value);
      return Render(value);
    };
    EXPECT_EQ(run(u"CURREC", 3), "N:3");
    EXPECT_EQ(run(u"STATUS", 2), "S:I");
    EXPECT_EQ(run(u"AMT * 2", 4), "N:8");
    EXPECT_EQ(run(u"GFSUM(AMT)", 1), "N:15");

    ASSERT_EQ(ds->put_SubsumExpr(core::Bstr(u"G").get()), S_OK);
    ds->ResetSubsum();
    LONG rows = 0, level = 0, subtotal = 0;
    ds->get_CountRow(&rows);
    for (LONG r = 1; r <= rows && !subtotal; ++r)
      if (SUCCEEDED(ds->get_RowLevel(r, &level)) && level > 0) subtotal = r;
    ASSERT_GT(subtotal, 0) << "no subtotal row";
    LONG start = 0, end = 0;
    ds->get_LevelStartRow(subtotal, level, &start);
    ds->get_LevelEndRow(subtotal, level, &end);
    core::Variant sum;
    ds->get_Sum(2, start, end, &sum);
    ASSERT_EQ(sum.ChangeType(VT_R8), S_OK);
    char expected[32];
    std::snprintf(expected, sizeof expected, "N:%g", sum.dblVal);
    EXPECT_EQ(run(u"GFSUBSUM(AMT)", subtotal), expected);
    EXPECT_EQ(run(u"SYSSTATUS", subtotal), "S:L");
    host.SetDataSet(nullptr);
  }
  com::PumpMessages();
  EXPECT_EQ(com::UnregisterServerLibrary(ServerPath()), S_OK);
}

}  // namespace
}  // namespace folio::mgrid::testing
