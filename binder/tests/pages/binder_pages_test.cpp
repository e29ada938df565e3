// The binder on real pages run by `folio run`: a data set loaded from a CSV
// file beside the page, bound to form fields and to a test control that
// logs every put and call it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_page_test.h"

namespace folio::binder::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ObjectTag;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;

constexpr char kDataSet[] = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
constexpr char kBinder[] = "4A35BB2C-B831-4199-A486-FEA332D085D9";
constexpr char kTestControl[] = "3C0B1E52-7A44-4F0E-9B1D-6E2F8A7C5BFF";

// Rows 1 and 2 share their name; "yes" holds a check box's state as
// digits in a text column.
constexpr char kCsv[] =
    "name:str(20),active:str(1),flag:int,yes:str(1),dept:str(5),memo:str(40),amount:dec(10.2),big:bigint,qty:int\n"
    "\"kim\",\"T\",1,\"1\",\"A\",\"first\",12.5,9000000000,7\n"
    "\"kim\",\"F\",0,\"0\",\"B\",\"second\",3.25,-5,8\n"
    "\"lee\",\"T\",1,\"1\",\"A\",\"third\",4,1,9\n";

class BinderPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  BinderPageTest()
      : ProgramPageTest({FOLIO_SERVER_QvBinder, FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvGrid,
                         FOLIO_SERVER_FolioBinderTestControl}) {}
  void SetUp() override {
    ProgramPageTest::SetUp();
    WriteFile(home.dir(), "data.csv", kCsv);
  }
  Finished RunPage(const std::string& body) {
    const std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n" + body + "</body></html>\n";
    return ProgramPageTest::RunPage("page.html", page);
  }
};

TEST_F(BinderPageTest, FormFieldsFollowTheRowAndWriteBack) {
  const std::string bindInfo =
      "<C>Col=name Ctrl=txtName Param=value Disable=disabled</C>"
      "<C>Col=active Ctrl=chkActive Param=checked</C>"
      "<C>Col=flag Ctrl=chkFlag Param=checked</C>"
      "<C>Col=yes Ctrl=chkYes Param=checked NumericForCheckBox=true</C>"
      "<C>Col=dept Ctrl=selDept Param=value</C>"
      "<C>Col=memo Ctrl=memo Param=value Disable=disabled ReadOnly</C>"
      "<S>Col=amount Ctrl=txtAmount Param=value</S>";
  const Finished run = RunPage(
      "<input id=\"txtName\"><input id=\"chkActive\" type=\"checkbox\"><input id=\"chkFlag\" type=\"checkbox\">"
      "<input id=\"chkYes\" type=\"checkbox\">\n"
      "<select id=\"selDept\"><option value=\"\">-</option><option value=\"A\">A</option>"
      "<option value=\"B\">B</option></select>\n"
      "<textarea id=\"memo\"></textarea><input id=\"txtAmount\">\n" +
      ObjectTag("ds", kDataSet) +
      ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script>\n"
      "function show() {\n"
      "  return [txtName.value, txtName.disabled, chkActive.checked, chkFlag.checked, chkYes.checked,\n"
      "          selDept.value, memo.value, memo.disabled, txtAmount.value].join('|');\n"
      "}\n"
      "function row(r) {\n"
      "  var cells = [];\n"
      "  for (var c = 1; c <= 6; ++c) cells.push(ds.ColumnString(r, c));\n"
      "  return cells.join('|');\n"
      "}\n"
      "alert(show());\n"  // no rows: empty and disabled
      "ds.SyncLoad = true; ds.DataID = 'data.csv'; ds.Reset();\n"
      "alert(show());\n"
      "ds.RowPosition = 2;\n"
      "alert(show());\n"
      // A user's changes: each written into the row at once.
      "txtName.value = 'park'; chkActive.checked = true; chkFlag.checked = true; chkYes.checked = true;\n"
      "selDept.value = 'A'; memo.value = 'never written';\n"
      "alert(row(2) + ' / ' + ds.RowStatus(2));\n"
      "binder.ViewNumFormat = true;\n"
      "alert(txtAmount.value);\n"
      "ds.RowPosition = 1;\n"
      "alert(txtAmount.value + ' ' + show());\n"
      "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(6u, lines.size()) << run.out;
  EXPECT_EQ("|true|false|false|false|||true|", lines[0]);
  EXPECT_EQ("kim|false|true|true|true|A|first|true|12.5", lines[1]);
  EXPECT_EQ("kim|false|false|false|false|B|second|true|3.25", lines[2]);
  // A check box in a text column stores "T"; numeric for check boxes "1";
  // the read-only memo is never written.
  EXPECT_EQ("park|T|1|1|A|second / 3", lines[3]);
  EXPECT_EQ("3.25", lines[4]);
  EXPECT_EQ("12.50 kim|false|true|true|true|A|first|true|12.50", lines[5]);
}

// What a person types, checks and chooses in the bound fields goes into the
// row as the fields tell their sinks; an element bound by innerText shows
// the column.
TEST_F(BinderPageTest, WhatTheUserTypesIsWrittenBackAsItIsTyped) {
  const std::string bindInfo =
      "<C>Col=name Ctrl=txtName Param=value</C>"
      "<C>Col=active Ctrl=chkActive Param=checked</C>"
      "<C>Col=dept Ctrl=selDept Param=value</C>"
      "<C>Col=memo Ctrl=memo Param=value</C>"
      "<S>Col=name Ctrl=lblName Param=innerText</S>";
  const std::string page =
      "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">\n"
      "<input id=txtName style=\"position:absolute;left:0;top:0;width:120px;height:22px\">\n"
      "<input id=chkActive type=checkbox style=\"position:absolute;left:140px;top:4px\">\n"
      "<select id=selDept style=\"position:absolute;left:180px;top:0;width:60px;height:22px\">"
      "<option value=A>A</option><option value=B>B</option></select>\n"
      "<textarea id=memo style=\"position:absolute;left:0;top:40px;width:200px;height:50px\"></textarea>\n"
      "<span id=lblName style=\"position:absolute;left:0;top:100px\"></span>\n" +
      ObjectTag("ds", kDataSet) +
      ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script>\n"
      "ds.SyncLoad = true; ds.DataID = 'data.csv'; ds.Reset(); ds.RowPosition = 3;\n"
      "function row(r) { return [ds.NameString(r, 'name'), ds.NameString(r, 'active'), ds.NameString(r, 'dept'),\n"
      "                          ds.NameString(r, 'memo').replace(/\\r\\n/g, '/')].join('|') + ' ' + lblName.innerText; }\n"
      "</script></body></html>\n";
  const std::string input = WriteFile(home.dir(), "typing.txt",
                                      "click 60 10\n"
                                      "key End\n"
                                      "type ney\n"
                                      "script alert(row(3))\n"
                                      "click 145 10\n"
                                      "key Tab\n"
                                      "key Down\n"
                                      "click 100 60\n"
                                      "key ctrl+End\n"
                                      "key Enter\n"
                                      "type more\n"
                                      "script alert(row(3)); ds.RowPosition = 1; alert(row(1) + ' / ' + txtName.value)\n");
  const Finished run = ProgramPageTest::RunPage("typing.html", page, {"--input", input});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"leeney|T|A|third leeney",
                                                      "leeney|F|B|third/more leeney",
                                                      "kim|T|A|first kim / kim"}))
      << run.err;
}

// Showing rows never moves the focus: a load (which disables the fields
// while there is no row and enables them again), a reload and another row
// chosen in a grid leave it where the user put it, and a click on the grid
// gives the grid the focus, so that what is typed next goes there and not
// into a bound field.
TEST_F(BinderPageTest, ALoadOrAnotherRowLeavesTheFocusWhereTheUserPutIt) {
  const std::string bindInfo =
      "<C>Col=name Ctrl=txtName Param=value Disable=disabled</C>"
      "<C>Col=memo Ctrl=txtMemo Param=value Disable=disabled</C>"
      "<C>Col=active Ctrl=chkActive Param=checked Disable=disabled</C>";
  const std::string page =
      "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">\n"
      "<input id=btnLoad type=button value=Load style=\"position:absolute;left:300px;top:100px;width:60px;height:24px\""
      " onclick=\"load()\">\n"
      "<input id=txtName style=\"position:absolute;left:300px;top:0;width:120px;height:22px\">\n"
      "<input id=txtMemo style=\"position:absolute;left:300px;top:30px;width:120px;height:22px\">\n"
      "<input id=chkActive type=checkbox style=\"position:absolute;left:300px;top:60px\">\n" +
      ObjectTag("ds", kDataSet) +
      "<object id=grid classid=\"clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B\" width=280 height=120"
      " style=\"position:absolute;left:0;top:0\">" +
      ParamTag("Format", "<C> id=name, name=Name, width=100 </C><C> id=qty, name=Qty, width=60 </C>") +
      ParamTag("Editable", "-1") + ParamTag("DataID", "ds") + "</object>\n" +
      ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script>\n"
      "function load() { ds.SyncLoad = true; ds.DataID = 'data.csv'; ds.Reset(); }\n"
      "function focused() { var a = document.activeElement; return a ? a.id || a.tagName : 'none'; }\n"
      "</script></body></html>\n";
  // The grid's rows are 20 pixels high under its 20-pixel header.
  const std::string input = WriteFile(home.dir(), "focus.txt",
                                      "click 330 110\n"
                                      "script alert('loaded: ' + focused() + ' ' + ds.CountRow)\n"
                                      "click 130 50\n"
                                      "script alert('row ' + ds.RowPosition + ': ' + focused())\n"
                                      "click 130 70\n"
                                      "script alert('row ' + ds.RowPosition + ': ' + focused())\n"
                                      "script load(); alert('reloaded: ' + focused())\n"
                                      "click 130 50\n"
                                      "type 5\n"
                                      "key Enter\n"
                                      "script alert(focused() + ' ' + ds.NameString(2, 'qty') + ' ' + ds.NameString(2, 'memo'))\n");
  const Finished run = ProgramPageTest::RunPage("focus.html", page, {"--input", input});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"loaded: btnLoad 3", "row 2: grid", "row 3: grid",
                                                      "reloaded: grid", "grid 5 second"}))
      << run.err;
  EXPECT_EQ(run.err.find("focus()"), std::string::npos) << run.err;
}

// A text a column cannot hold (half a date, a word in a number, more than
// the column's bytes) is never stored shorter or as no date: the row keeps
// its value, the field keeps the text, and leaving the row is refused with
// the reason, the focus back in the field. A date typed with dashes is the
// date.
TEST_F(BinderPageTest, ATextTheColumnCannotHoldStaysInTheFieldAndTheRowIsNotLeft) {
  WriteFile(home.dir(), "due.csv",
            "name:str(8),due:date,qty:int\n"
            "\"kim\",\"20260101\",1\n"
            "\"lee\",\"20260202\",2\n");
  const std::string bindInfo =
      "<C>Col=name Ctrl=txtName Param=value</C><C>Col=due Ctrl=txtDue Param=value</C>"
      "<C>Col=qty Ctrl=txtQty Param=value</C>";
  const std::string page =
      "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">\n"
      "<input id=txtName style=\"position:absolute;left:0;top:0;width:120px;height:22px\">\n"
      "<input id=txtDue style=\"position:absolute;left:0;top:30px;width:120px;height:22px\">\n"
      "<input id=txtQty style=\"position:absolute;left:0;top:60px;width:120px;height:22px\">\n" +
      ObjectTag("ds", kDataSet) +
      ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script>\n"
      "ds.SyncLoad = true; ds.DataID = 'due.csv'; ds.Reset();\n"
      "function row() { return [ds.RowPosition, ds.NameString(1, 'name'), ds.NameString(1, 'due'),\n"
      "                         ds.NameString(1, 'qty'), txtName.value, txtDue.value, txtQty.value].join('|'); }\n"
      "function leave() { ds.RowPosition = 2; alert(row() + ' focus ' + document.activeElement.id); }\n"
      "</script></body></html>\n";
  const std::string input = WriteFile(home.dir(), "refused.txt",
                                      "click 60 10\n"
                                      "key End\n"
                                      "type -and-more\n"
                                      "click 60 40\n"
                                      "key ctrl+a\n"
                                      "type 2026-12-\n"
                                      "click 60 70\n"
                                      "key ctrl+a\n"
                                      "type 1,234\n"
                                      "script alert(row())\n"
                                      "script leave()\n"
                                      "key ctrl+a\n"
                                      "type park\n"
                                      "script leave()\n"
                                      "key End\n"
                                      "type 24\n"
                                      "script leave()\n"
                                      "key ctrl+a\n"
                                      "type 1234\n"
                                      "script leave()\n");
  const Finished run = ProgramPageTest::RunPage("refused.html", page, {"--input", input});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The name took what fitted while it was typed, never what did not.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "1|kim-and-|20260101|1|kim-and-more|2026-12-|1,234",
                                "1|kim-and-|20260101|1|kim-and-more|2026-12-|1,234 focus txtName",
                                "1|park|20260101|1|park|2026-12-|1,234 focus txtDue",
                                "1|park|20261224|1|park|2026-12-24|1,234 focus txtQty",
                                "2|park|20261224|1234|lee|20260202|2 focus txtQty"}))
      << run.err;
  EXPECT_NE(run.err.find("\"2026-12-\" is not a date. Type it as 20261224 or 2026-12-24."), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("This text takes 12 bytes; the field holds 8."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"1,234\" is not a whole number this field holds."), std::string::npos) << run.err;
}

TEST_F(BinderPageTest, ATestControlSeesEveryPut) {
  const std::string bindInfo =
      "<C>Col=name Ctrl=tc Param=Text Enable=Enabled Limit=MaxLen Action=Run</C>"
      "<C>Col=qty Ctrl=tc Param=Count Enable=EnableIt Disable=DisableIt</C>"
      "<C>Col=big Ctrl=tc Param=Big</C>"
      "<C>Col=active Ctrl=tc Param=Flag</C>"
      "<C>Col=flag Ctrl=tc Param=Small</C>";
  const Finished run = RunPage(
      ObjectTag("tc", kTestControl) + ObjectTag("ds", kDataSet) +
      ObjectTag("binder", kBinder, ParamTag("DataID", "ds") + ParamTag("BindInfo", bindInfo)) +
      "<script>\n"
      "function step(what) { alert(what + ': ' + tc.Log); tc.ClearLog(); }\n"
      "step('bound');\n"
      "ds.SyncLoad = true; ds.DataID = 'data.csv'; ds.Reset();\n"
      "step('loaded');\n"
      "ds.RowPosition = 2;\n"  // the same name: Text is not put again
      "step('row 2');\n"
      // Typing the control tells of is written at once; typing it keeps
      // to itself goes into the row being left.
      "tc.Type('typed');\n"
      "alert(ds.NameString(2, 'name'));\n"
      "tc.TypeQuietly('quiet');\n"
      "tc.ClearLog();\n"
      "ds.RowPosition = 3;\n"
      "alert(ds.NameString(2, 'name') + ' ' + ds.NameString(3, 'name'));\n"
      "step('row 3');\n"
      // Values of each kind written back from the control.
      "tc.Count = 42; tc.Big = 12345678901; tc.Flag = false; tc.Small = 0;\n"
      "alert([ds.NameString(3, 'qty'), ds.NameString(3, 'big'), ds.NameString(3, 'active'),\n"
      "       ds.NameString(3, 'flag')].join(' '));\n"
      "tc.ClearLog();\n"
      "binder.DataID = 'DS';\n"
      "binder.BindInfo = binder.BindInfo;\n"
      "step('same');\n"
      "binder.BindInfo = binder.BindInfo.replace('Ctrl=tc Param=Text', 'Ctrl=TC Param=Text');\n"
      "step('case');\n"
      "binder.ActiveBind = false;\n"
      "ds.RowPosition = 1;\n"
      "step('inactive');\n"
      "binder.ActiveBind = true;\n"
      "step('active');\n"
      "</script>\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(11u, lines.size()) << run.out;
  // Nothing to show yet: every value empty, Enabled put false once, the
  // disable method called.
  EXPECT_EQ("bound: Text=,Enabled=false,Count=0,DisableIt,Big=0,Flag=false,Small=0", lines[0]);
  // The load starts without a row, then shows row 1 (Enabled put once; the
  // limit, the action and the enable method at every refresh); the move to
  // row 1 that ends the load writes nothing already shown.
  EXPECT_EQ("loaded: Text=,Count=0,DisableIt,Big=0,Flag=false,Small=0,"
            "Text=kim,Enabled=true,MaxLen=20,Run,Count=7,EnableIt,Big=9000000000,Flag=true,Small=1,"
            "MaxLen=20,Run,EnableIt",
            lines[1]);
  // Row 2 has the same name: Text is not put again.
  EXPECT_EQ("row 2: MaxLen=20,Run,Count=8,EnableIt,Big=-5,Flag=false,Small=0", lines[2]);
  EXPECT_EQ("typed", lines[3]) << run.out;
  EXPECT_EQ("quiet lee", lines[4]) << run.out;
  EXPECT_EQ("row 3: Text=lee,MaxLen=20,Run,Count=9,EnableIt,Big=1,Flag=true,Small=1", lines[5]);
  // A Boolean in a text column is "F"; the 16-bit value is not written back.
  EXPECT_EQ("42 12345678901 F 1", lines[6]);
  // The same DataID in other case and the same BindInfo change nothing; a
  // letter's case in BindInfo binds anew and shows everything again.
  EXPECT_EQ("same: ", lines[7]);
  EXPECT_EQ("case: Text=lee,Enabled=true,MaxLen=20,Run,Count=42,EnableIt,Big=12345678901,Flag=false,Small=1", lines[8]);
  EXPECT_EQ("inactive: ", lines[9]);
  EXPECT_EQ("active: Text=kim,MaxLen=20,Run,Count=7,EnableIt,Big=9000000000,Flag=true", lines[10]);
}

}  // namespace
}  // namespace folio::binder::testing
