// The transaction's property page as a page designer meets it, through
// `folio proppage`: bindings and parameters edited as lists and written as
// KeyValue and Parameters, the older binding text kept until a list edit,
// the ids of the page's data sets offered, every field applied and shown
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "program_page_test.h"

namespace folio::transaction::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;
using Texts = std::vector<std::string>;

constexpr const char* kTransaction = "78E24950-4295-43D8-9B1A-1F41CD7130E5";
constexpr const char* kDataSet = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

std::string DataSet(const std::string& id) { return folio::host::testing::ObjectTag(id, kDataSet); }

// The line of the last `dump` for a control.
std::string ControlLine(const Texts& lines, int id) {
  const std::string prefix = std::to_string(id) + " ";
  std::string found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

class TransactionPropertyPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TransactionPropertyPageTest() : ProgramPageTest({FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvDataSet}) {}
  Finished Pages(const std::string& body, const Texts& steps) {
    const std::string page =
        WriteFile(home.dir(), "page" + std::to_string(++m_pages) + ".html", "<html><body>\n" + body + "</body></html>\n");
    return PropertyFrame(page, "tr", steps);
  }
  static std::string Transaction(const std::string& params = "") {
    return folio::host::testing::ObjectTag("tr", kTransaction, params);
  }

  int m_pages = 0;
};

TEST_F(TransactionPropertyPageTest, AnOlderBindingTextIsShownAndKeptUntilAListEdit) {
  const Finished done =
      Pages(DataSet("zeta") + DataSet("alpha") +
                Transaction(ParamTag("KeyValue", "S1=D1,S2=D2") + ParamTag("Parameters", "a = Kim Lee")),
            {"dump", "text 211 srv", "apply", "prop KeyValue", "prop Parameters",
             // A list edit writes the newer syntax.
             "text 625 S2", "text 628 R9", "select 627 0", "click 221", "apply", "prop KeyValue"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const Texts out = Lines(done.out);
  EXPECT_EQ(ControlLine(out, 632), "632 SysListView32 sel=-1 rows=2 \"S1|I|input1|D1\" \"S2|I|input1|D2\"");
  EXPECT_EQ(ControlLine(out, 634), "634 Edit \"S1=D1,S2=D2\" hidden");
  EXPECT_EQ(ControlLine(out, 633), "633 SysListView32 sel=-1 rows=1 \"a|Kim Lee\"");
  // The page's data sets, the first of the document in the field.
  EXPECT_EQ(ControlLine(out, 627), "627 ComboBox \"zeta\" sel=-1 items=2");
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[out.size() - 3], "KeyValue=S1=D1,S2=D2");
  EXPECT_EQ(out[out.size() - 2], "Parameters=a = Kim Lee");
  // Item 0 of the sorted list is "alpha".
  EXPECT_EQ(out.back(), "KeyValue=S1(I:input1=D1), S2(I:input1=D2, I:R9=alpha)");
}

TEST_F(TransactionPropertyPageTest, ListsWriteTheTextsAndApplyWritesEveryField) {
  const Finished done = Pages(
      Transaction(),
      {// Without data sets on the page the field takes typed text.
       "dump",
       // An output, then an input of the same service: the input is listed first.
       "text 625 S1", "check 630 1", "text 628 R2", "text 627 D2", "click 221", "check 629 1", "text 628 R1",
       "text 627 D1", "click 221", "text 625 S2", "text 628 R3", "text 627 D3", "click 221",
       // Missing fields: nothing is added.
       "text 627", "click 221",
       "text 631 a", "text 214 1", "click 224", "text 631 b", "text 214 2", "click 224", "text 631 c", "text 214",
       "click 224", "row 633 2", "click 225",
       "text 211 srv", "text 212 svc.do", "select 621 1", "select 622 2", "select 624 1", "check 623 1",
       "check 626 1", "apply", "prop KeyValue", "prop Parameters", "prop ServerIP", "prop Action", "prop KeyName",
       "prop StatusResetType", "prop Protocol", "prop SendNullData", "prop SSLFlag", "reopen", "dump"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const Texts out = Lines(done.out);
  EXPECT_EQ(ControlLine(out, 627), "627 ComboBox \"\" sel=-1 items=0");
  ASSERT_GE(out.size(), 9u);
  const auto props = std::find(out.begin(), out.end(), "KeyValue=S1(I:R1=D1, O:R2=D2), S2(I:R3=D3)");
  ASSERT_NE(props, out.end()) << done.out;
  EXPECT_EQ(Texts(props, props + 9),
            (Texts{"KeyValue=S1(I:R1=D1, O:R2=D2), S2(I:R3=D3)", "Parameters=a=1,b=2", "ServerIP=srv", "Action=svc.do",
                   "KeyName=paxel_dataid", "StatusResetType=2", "Protocol=1", "SendNullData=true", "SSLFlag=true"}));
  // Opened again: the fields and lists show what was applied.
  EXPECT_EQ(ControlLine(out, 632),
            "632 SysListView32 sel=-1 rows=3 \"S1|I|R1|D1\" \"|O|R2|D2\" \"S2|I|R3|D3\"");
  EXPECT_EQ(ControlLine(out, 633), "633 SysListView32 sel=-1 rows=2 \"a|1\" \"b|2\"");
  EXPECT_EQ(ControlLine(out, 211), "211 Edit \"srv\"");
  EXPECT_EQ(ControlLine(out, 621), "621 ComboBox \"paxel_dataid\" sel=1 items=2");
  EXPECT_EQ(ControlLine(out, 622), "622 ComboBox \"2 : None\" sel=2 items=3");
  EXPECT_EQ(ControlLine(out, 624), "624 ComboBox \"1 : New Packet\" sel=1 items=2");
  EXPECT_EQ(ControlLine(out, 623), "623 Button \"Send Null DataSet\" check=1");
  EXPECT_EQ(ControlLine(out, 626), "626 Button \"Use SSL\" check=1");
}

TEST_F(TransactionPropertyPageTest, ModifyMovesARowAndDeletingTheLastEmptiesKeyValue) {
  const Finished done = Pages(Transaction(ParamTag("KeyValue", "S1(I:R1=D1, I:R2=D2, O:R3=D3)")),
                              {// The first input, modified, goes after the other input.
                               "row 632 0", "text 628 R9", "click 223", "apply", "prop KeyValue",
                               // A row clicked shows its fields; Output for "O".
                               "row 632 2", "dump", "click 222", "row 632 0", "click 222", "row 632 0", "click 222",
                               // Nothing selected: Delete does nothing.
                               "click 222", "apply", "prop KeyValue"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const Texts out = Lines(done.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), "KeyValue=S1(I:R2=D2, I:R9=D1, O:R3=D3)");
  EXPECT_EQ(ControlLine(out, 630), "630 Button \"Output\" check=1");
  EXPECT_EQ(ControlLine(out, 628), "628 ComboBox \"R3\" sel=-1 items=0");
  EXPECT_EQ(out.back(), "KeyValue=");
}

}  // namespace
}  // namespace folio::transaction::testing
