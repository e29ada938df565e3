#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "grid/grid_model.h"
#include "test_support.h"

using namespace folio::grid;

namespace {

std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

// The grid's columns bound to the real data set, created through the
// registry: each type as the data set gives it, decimals for decimal
// columns only, a missing column unbound.
TEST(GridBinding, ColumnsTakeTheDataSetsTypesAndDecimals) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  ASSERT_EQ(folio::com::RegisterServerLibrary(ServerPath()), S_OK);
  {
    folio::com::ComPtr<IDataSet> ds;
    ASSERT_EQ(folio::com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    ASSERT_EQ(ds->SetDataHeader(folio::core::Bstr(u"S:str(10),N:int,D:dec(12.3),T:date,U:url,C:char(2),B:bigint").get()),
              S_OK);
    CGridModel m;
    m.SetDataSet(ds.get());
    m.ParseFormat(u"<C> id=S </C><C> id=n </C><C> id=D </C><C> id=T </C><C> id=U </C><C> id=C </C><C> id=B </C>"
                  u"<C> id=MISSING </C><C> id={n * 2} </C>");
    ASSERT_EQ(m.BindColumnsToDataSet(), 0);
    struct Expected {
      int index, type, dec;
    } expected[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 3}, {4, 4, 0}, {5, 5, 0}, {6, 8, 0}, {7, 9, 0}, {-1, 1, 0}};
    for (int i = 0; i < 8; ++i) {
      const CGridColumn* c = m.columns.GetAt(i);
      EXPECT_EQ(c->valueindex, expected[i].index) << i;
      EXPECT_EQ(c->datatype, expected[i].type) << i;
      EXPECT_EQ(c->datadec, expected[i].dec) << i;
    }
    EXPECT_EQ(m.columns.GetAt(8)->valuekind, 4);
    EXPECT_EQ(m.columns.GetAt(8)->datatype, 0);
    m.SetDataSet(nullptr);
  }
  folio::com::PumpMessages();
  EXPECT_EQ(folio::com::UnregisterServerLibrary(ServerPath()), S_OK);
}

}  // namespace
