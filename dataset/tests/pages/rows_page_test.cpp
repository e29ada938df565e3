// A page that edits a data set's rows from its script, run by the real
// page host with QvDataSet registered into a private $FOLIO_HOME.
#include <gtest/gtest.h>

#include "folio_process.h"

namespace folio::host::testing {
namespace {

class RowsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  TempHome home;
};

TEST_F(RowsPageTest, AScriptAddsEditsDeletesAndUndoesRows) {
  const std::string page = R"page(<html><body>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<script for="ds" event="OnRowDeleted(row)">alert("event deleted " + row);</script>
<script for="ds" event="OnDataError(row, colid)">alert("error " + ds.ErrorCode + " row " + row + " " + colid);</script>
<script>
function statuses() {
  var s = "";
  for (var r = 1; r <= ds.CountRow; ++r) s += ds.SysStatus(r);
  return s;
}
function add(k, name, qty, price) {
  ds.AddRow();
  var r = ds.RowPosition;
  ds.ColumnString(r, 1) = k;
  ds.NameString(r, "name") = name;
  ds.ColumnValue(r, 3) = qty;
  ds.NameValue(r, "PRICE") = price;
}
ds.SetDataHeader("k:str(10):keyvalue,name:str(20),qty:int,price:dec(10.2)");
add("a", "Apple", 3, 1.5);
add("b", "Banana", 5, 0.25);
add("c", "Cherry", 7, 2);
alert("added " + ds.CountRow + " at " + ds.RowPosition + " statuses " + statuses());
alert("sum " + ds.Sum(3, 1, 0) + " " + ds.Sum(4, 0, 0) + " avg " + ds.Avg(3, 1, 3) + " max " + ds.Max(3, 0, 0) +
      " min " + ds.NameMin("price", 0, 0) + " count " + ds.RealCount(2, 3));
ds.ResetStatus();
alert("reset " + statuses() + " updated " + ds.IsUpdated);
ds.ColumnValue(2, 3) = 6;
ds.DeleteRow(1);
alert("deleted " + ds.CountRow + " at " + ds.RowPosition + " statuses " + statuses() + " org " + ds.OrgValue(1, 3) +
      " now " + ds.ColumnValue(1, 3) + " sum " + ds.Sum(3, 0, 0));
ds.UserStatus(2) = 2;
alert("user " + ds.RowStatus(2) + " " + ds.RowStatus(1));
ds.ColumnString(1, 1) = "z";
ds.NameString(1, "nope") = "x";
ds.UndoAll();
alert("undone " + ds.CountRow + " " + statuses() + " " + ds.ColumnString(1, 2) + " qty " + ds.NameValue(1, "qty") +
      " updated " + ds.IsUpdated);
</script></body></html>
)page";
  Finished run = Folio({"run", WriteFile(home.dir(), "rows.html", page)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "added 3 at 3 statuses 111",
                                "sum 15 3.75 avg 5 max 7 min 0.25 count 2",
                                "reset 000 updated false",
                                "event deleted 1",
                                "deleted 2 at 2 statuses 30 org 5 now 6 sum 13",
                                "user 2 3",
                                "error 50028 row 1 k",
                                "error 50030 row 1 Unknown",
                                "undone 3 000 Banana qty 5 updated false",
                            }))
      << run.err;
}

// NaN, infinities and numbers beyond an int: the put fails with the
// conversion's error (and the data set's own error and event), and the
// cell and the row's status stay as they were.
TEST_F(RowsPageTest, NumbersACellCannotHoldFailThePutAndChangeNothing) {
  const std::string page = R"page(<html><body>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<script for="ds" event="OnDataError(row, colid)">alert("error " + ds.ErrorCode + " row " + row + " " + colid);</script>
<script>
ds.SetDataHeader("qty:int,price:dec(10.2),big:bigint");
ds.AddRow(); ds.ColumnValue(1, 1) = 5; ds.ColumnValue(1, 2) = 2.5; ds.ColumnValue(1, 3) = 7;
ds.ResetStatus();
var puts = [[1, 0 / 0], [1, 3e9], [2, 1 / 0], [2, -0 / 0], [3, -1 / 0], [3, 1e20]];
for (var i = 0; i < puts.length; ++i) {
  try { ds.ColumnValue(1, puts[i][0]) = puts[i][1]; alert("stored " + puts[i][1]); }
  catch (e) { alert("refused " + puts[i][1] + ": " + e.message.replace(/ \(0x.*/, "")); }
}
alert(ds.ColumnString(1, 1) + " " + ds.ColumnString(1, 2) + " " + ds.ColumnString(1, 3) + " status " + ds.SysStatus(1) +
      " updated " + ds.IsUpdated);
</script></body></html>
)page";
  Finished run = Folio({"run", WriteFile(home.dir(), "numbers.html", page)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "error 50029 row 1 qty",
                                "refused NaN: ColumnValue: Type mismatch",
                                "error 50029 row 1 qty",
                                "refused 3000000000: ColumnValue: Overflow",
                                "error 50029 row 1 price",
                                "refused Infinity: ColumnValue: Overflow",
                                "error 50029 row 1 price",
                                "refused NaN: ColumnValue: Type mismatch",
                                "error 50029 row 1 big",
                                "refused -Infinity: ColumnValue: Overflow",
                                "error 50029 row 1 big",
                                "refused 100000000000000000000: ColumnValue: Overflow",
                                "5 2.5 7 status 0 updated false",
                            }))
      << run.err;
}

}  // namespace
}  // namespace folio::host::testing
