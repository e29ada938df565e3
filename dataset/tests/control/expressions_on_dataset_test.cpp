// The controls' formulas evaluated on the real data set, created through the
// registry: aggregates, level aggregates over its subtotal rows and row
// variables read through IDataSet as a grid reads them.
#include "buffer_fixtures.h"
#include "common/expr_evaluator.h"
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

class ExpressionsOnDataSetTest : public DataSetTest {
 protected:
  // 1,000 rows in 4 departments of 5 teams each, grouped by department
  // (level 100) and team (level 99), subtotal rows after their groups.
  ComPtr<IDataSet> Grouped() {
    ComPtr<IDataSet> ds = Create();
    CPaxelRecord store;
    store.AddColumn(u"dept", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"team", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"amount", kTypeInt, kPropNormal, 10, 0);
    for (int i = 0; i < 1000; ++i) {
      std::u16string line = u"D" + core::FormatInt(i / 250) + u",T" + core::FormatInt(i / 50) + u"," +
                            core::FormatInt(i % 97 + 1);
      store.AppendRowTextW(line.c_str(), kRowNormal, 0);
    }
    EXPECT_EQ(ds->put_SubsumExpr(Bstr(u"dept,team")), S_OK);
    BufferContext context;
    context.useChangeInfo = false;
    std::string image = fixtures::ImageOf(store, context);
    EXPECT_EQ(ds.As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(image.size()), image.data()), S_OK);
    return ds;
  }
  static Variant Eval(IDataSet* ds, const common::CExprEvaluator& e, int row) {
    Variant v;
    e.Evaluate(ds, nullptr, row, 0, 0, &v);
    return v;
  }
};

TEST_F(ExpressionsOnDataSetTest, AggregatesAgreeWithTheDataSetsOwnSums) {
  ComPtr<IDataSet> ds = Grouped();
  LONG rows = 0;
  ASSERT_EQ(ds->get_CountRow(&rows), S_OK);
  ASSERT_EQ(rows, 1000 + 20 + 4);  // a subtotal row per team and per department

  const common::CExprEvaluator own(u"sum(amount)"), rowByRow(u"sum(amount * 1)");
  Variant expected = Eval(ds.get(), own, 0);
  ASSERT_EQ(expected.vt, VT_I4);
  long long total = 0;
  for (int i = 0; i < 1000; ++i) total += i % 97 + 1;
  EXPECT_EQ(expected.lVal, total);
  Variant summed = Eval(ds.get(), rowByRow, 500);
  EXPECT_EQ(core::VariantToText(summed), core::VariantToText(expected));

  // Every subtotal row holds the sum of its group, as the formula finds it.
  const common::CExprEvaluator levelSum(u"if(level, subsum(amount, 0), amount)"), groupSum(u"subsum(amount)"),
      amount(u"amount"), level(u"level");
  int subtotals = 0;
  for (int row = 0; row < rows; ++row) {
    Variant own = Eval(ds.get(), amount, row), computed = Eval(ds.get(), levelSum, row);
    EXPECT_EQ(core::VariantToText(computed), core::VariantToText(own)) << "row " << row + 1;
    if (Eval(ds.get(), level, row).lVal != 0) {
      ++subtotals;
      EXPECT_EQ(core::VariantToText(Eval(ds.get(), groupSum, row)), core::VariantToText(own)) << "row " << row + 1;
    }
  }
  EXPECT_EQ(subtotals, 24);
}

}  // namespace
}  // namespace folio::dataset::testing
