// A Logical data set rebuilding its cross-tab on Reset: what its bound
// controls and its script hear.
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

using CrossTabControlTest = DataSetTest;

TEST_F(CrossTabControlTest, APivotColumnTheSourceLacksEndsTheLoadWithoutRows) {
  auto source = Place(u"Orders", CodePage(949), "source");
  auto pivot = Place(u"Pivot", CodePage(949), "pivot");
  auto grid = com::Make<BoundSink>("grid", &log);
  ASSERT_EQ(pivot->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1), S_OK);
  ASSERT_EQ(pivot->put_Logical(VARIANT_TRUE), S_OK);
  ASSERT_EQ(Put(pivot.get(), u"GroupExpr", Variant(u"DEPT,NOPE,AMT")), S_OK);
  ASSERT_EQ(pivot->put_DataID(Bstr(u"Orders").get()), S_OK);
  log.clear();
  ASSERT_EQ(pivot->Reset(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "pivot.OnLoadStarted()",
                           "pivot.OnRowPosChanged(0)", "grid.OnLoadCompleted(0)", "pivot.OnLoadCompleted(0)"}));
  EXPECT_EQ(Status(pivot.get()), 4);

  // Without a source it stays empty and tells nobody.
  ASSERT_EQ(pivot->put_DataID(Bstr(u"Nowhere").get()), S_OK);
  log.clear();
  ASSERT_EQ(pivot->Reset(), S_OK);
  EXPECT_EQ(log, EventLog{});
  pivot->RemoveDataSink(static_cast<IDataSetNotify*>(grid.get()));
  pivot->put_Logical(VARIANT_FALSE);
}

}  // namespace
}  // namespace folio::dataset::testing
