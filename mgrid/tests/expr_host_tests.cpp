// The grid's answers to its expressions over a data set with two subtotal
// levels and inserted, updated and deleted rows.
#include <gtest/gtest.h>

#include "com/object.h"
#include "expr_test_host.h"
#include "fake_dataset.h"
#include "mgrid/expr/expr_host.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

class ExprHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = com::Make<FakeDataSet>();
    data->AddColumn(u"AMT", 3);
    data->AddColumn(u"NAME", 1);
    data->AddColumn(u"amt", 2);  // the same id in another case is one name
    data->AppendRow({core::Variant(10), core::Variant(u"apple")});
    data->AppendRow({core::Variant(20), core::Variant(u"pear")}, 0, 1);
    data->AppendRow({core::Variant(30)}, 1, 4);
    data->AppendRow({core::Variant(5LL), core::Variant(u"fig")}, 0, 3);
    data->AppendRow({core::Variant(7.5), core::Variant(u"kiwi")}, 0, 2);
    data->AppendRow({core::Variant(12.5)}, 1, 4);
    data->AppendRow({core::Variant(42.5)}, 2, 4);
    host.SetDataSet(data.get());
    host.LoadExpressionColumns();
  }

  std::string Run(const char* text, long row) {
    XExprModule* module = host.CompileExpression(Wide(text).c_str());
    if (!module) return "compile failed";
    host.SetEvaluationRow(row);
    core::Variant value;
    EvaluateExpression(module, &value);
    return Render(value);
  }

  double DataSetSum(long start, long end) {
    core::Variant sum;
    data->get_Sum(1, start, end, &sum);
    sum.ChangeType(VT_R8);
    return sum.dblVal;
  }

  com::ComPtr<FakeDataSet> data;
  CMGridExprHost host;
};

TEST_F(ExprHostTest, ColumnsAndSystemVariablesOfTheEvaluationRow) {
  EXPECT_EQ(host.GetParser().GetColumnNames().GetCount(), 2);
  struct Case {
    const char* text;
    long row;
    const char* result;
  } cases[] = {
      {"AMT * 2", 1, "N:20"},  // VT_I4 reaches the engine as a number
      {"AMT + 1", 4, "N:6"},   // VT_I8 too
      {"NAME + '!'", 2, "S:pear!"},
      {"COLVAL(2, 5)", 1, "S:kiwi"},
      {"CURREC", 4, "N:4"},
      {"CURLEVEL", 7, "N:2"},
      {"FIRSTREC", 1, "N:1"},
      {"LASTREC", 1, "N:7"},
      {"RECCOUNT", 1, "N:7"},
      {"NEXTREC", 2, "N:4"},  // the subtotal row is skipped
      {"PREVREC", 4, "N:2"},
      {"REALCOUNT", 1, "N:4"},
      {"STATUS", 2, "S:I"},
      {"STATUS", 4, "S:U"},
      {"STATUS", 5, "S:D"},
      {"STATUS", 1, "S:N"},
      {"SYSSTATUS", 3, "S:L"},
      {"IIF(STATUS = 'I', 'new', 'old')", 2, "S:new"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.text, c.row), c.result) << c.text << " at " << c.row;
}

TEST_F(ExprHostTest, GroupFunctionsUseTheEvaluationRowsGroup) {
  char expected[64];
  // The first level-1 subtotal row covers rows 1 and 2, the second rows 4 and 5.
  std::snprintf(expected, sizeof expected, "N:%g", DataSetSum(1, 2));
  EXPECT_EQ(Run("GFSUBSUM(AMT)", 3), expected);
  std::snprintf(expected, sizeof expected, "N:%g", DataSetSum(4, 5));
  EXPECT_EQ(Run("GFSUBSUM(AMT)", 6), expected);
  EXPECT_EQ(Run("GFSUBCOUNT()", 6), "N:2");
  EXPECT_EQ(Run("GFSUBREALCOUNT()", 3), "N:2");
  EXPECT_EQ(Run("GFSUBMAX(AMT)", 3), "N:20");
  EXPECT_EQ(Run("GFSUBMIN(AMT)", 6), "N:5");
  EXPECT_EQ(Run("GFSUBAVG(AMT)", 3), "N:15");
  std::snprintf(expected, sizeof expected, "N:%g", DataSetSum(0, 0));
  EXPECT_EQ(Run("GFSUM(AMT)", 1), expected);
  EXPECT_EQ(Run("GFMAX(AMT)", 1), "N:20");
  EXPECT_EQ(Run("GFMIN(AMT)", 1), "N:5");
  double average = 0;
  data->get_Avg(1, 0, 0, &average);
  std::snprintf(expected, sizeof expected, "N:%.10g", average);
  EXPECT_EQ(Run("GFAVG(AMT)", 1), expected);
  // A data row is its own group (level 0 is no subtotal level).
  EXPECT_EQ(Run("GFSUBCOUNT()", 2), "N:1");
}

TEST_F(ExprHostTest, WithoutDataSetNothingIsAnswered) {
  CMGridExprHost empty;
  core::Variant value(u"kept");
  EXPECT_EQ(empty.FindColumn(u"AMT"), -1);
  EXPECT_EQ(empty.GetColumnValue(-1, 1, &value), E_NOTIMPL);
  EXPECT_EQ(empty.GetSystemVariable(1, &value), E_NOTIMPL);
  EXPECT_EQ(empty.GetGroupValue(10, u"AMT", -1, &value), E_NOTIMPL);
  EXPECT_EQ(Render(value), "S:kept");
  EXPECT_EQ(host.GetSystemVariable(10, &value), E_NOTIMPL);
  EXPECT_EQ(host.GetGroupValue(11, u"AMT", -1, &value), E_NOTIMPL);
  EXPECT_EQ(host.GetGroupValue(0, u"AMT", -1, &value), E_NOTIMPL);
  EXPECT_EQ(host.FindColumn(u"none"), 0);
}

TEST_F(ExprHostTest, FailedCompilationCallsTheHandlerAndKeepsNoModule) {
  int failures = 0;
  host.SetCompileFailureHandler([&] { ++failures; });
  EXPECT_NE(host.CompileExpression(u"AMT + 1"), nullptr);
  EXPECT_EQ(host.CompileExpression(u"AMT +"), nullptr);
  EXPECT_EQ(host.CompileExpression(u"NOSUCH"), nullptr);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(host.GetExpressionCount(), 1);
  host.FreeExpressions();
  EXPECT_EQ(host.GetExpressionCount(), 0);
}

}  // namespace
}  // namespace folio::mgrid::testing
