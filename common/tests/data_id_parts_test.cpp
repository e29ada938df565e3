// Reading DataID texts back into their parts, and the design tool's
// selection record.
#include <gtest/gtest.h>

#include "common/data_id_parts.h"
#include "common/designer_selection.h"

namespace folio::common {
namespace {

struct ParseCase {
  std::u16string text;
  bool whole;
  std::u16string server, agent, marker, service;
  std::vector<std::u16string> ids, values;
};

TEST(DataIdParts, ReadsTheTextAsFarAsItHoldsTogether) {
  const ParseCase cases[] = {
      {u"S/A?paxel_dataid=V&a=1&b=", true, u"S", u"A", u"paxel_dataid", u"V", {u"a", u"b"}, {u"1", u""}},
      {u"http://host:8080/app/svc.jsp?paxel_dataid4=SVC", true, u"http://host:8080", u"app/svc.jsp", u"paxel_dataid4",
       u"SVC", {}, {}},
      {u"HTTP://h/a?PAXEL_DATAID4=s", true, u"HTTP://h", u"a", u"PAXEL_DATAID4", u"s", {}, {}},
      // Only http:// is a scheme: https: is the server.
      {u"https://h/a?paxel_dataid=s", true, u"https:", u"/h/a", u"paxel_dataid", u"s", {}, {}},
      // No "/" in the base: neither server nor agent.
      {u"host?paxel_dataid=s", true, u"", u"", u"paxel_dataid", u"s", {}, {}},
      // The first piece that is not id=value ends the reading.
      {u"S/A?paxel_dataid=V&a=1&bad&c=3", false, u"S", u"A", u"paxel_dataid", u"V", {u"a"}, {u"1"}},
      {u"S/A?paxel_dataid=V&a=1=2", false, u"S", u"A", u"paxel_dataid", u"V", {}, {}},
      // A key part without "=" ends it at once.
      {u"S/A?paxel_dataid&a=1", false, u"S", u"A", u"", u"", {}, {}},
      {u"S/A?other=1", false, u"", u"", u"", u"", {}, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    CDataIDParts parts;
    EXPECT_EQ(ParseDataID(c.text, parts), c.whole);
    EXPECT_EQ(parts.server, c.server);
    EXPECT_EQ(parts.agent, c.agent);
    EXPECT_EQ(parts.marker, c.marker);
    EXPECT_EQ(parts.service, c.service);
    EXPECT_EQ(parts.ids, c.ids);
    EXPECT_EQ(parts.values, c.values);
  }
  EXPECT_TRUE(HasDataIdMarker(u"x?PaXeL_DataID4=1"));
  EXPECT_FALSE(HasDataIdMarker(u"x?paxel_data=1"));
}

// A record as a design tool fills it.
struct Record {
  std::vector<LPCWSTR> names{u"NAME0", u"NAME1"};
  std::vector<LPCWSTR> ids{u"COL0", u"COL1"};
  DesignerSelectionRecord r{sizeof(DesignerSelectionRecord), u"/svc.jsp/", u"/srv/", 1, u"app", u"pkg", -1,
                            2, nullptr, 2, nullptr, 1};
  Record() {
    r.names = names.data();
    r.columnIds = ids.data();
  }
  LPARAM Param() { return reinterpret_cast<LPARAM>(&r); }
};

TEST(DesignerSelection, TheRecordIsCopiedWhenItIsOne) {
  Record record;
  std::optional<DesignerSelection> s = ReadDesignerSelection(record.Param());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->servicePath, u"/svc.jsp/");
  EXPECT_EQ(s->names, (std::vector<std::u16string>{u"NAME0", u"NAME1"}));
  EXPECT_EQ(s->SelectedName(), u"NAME1");
  EXPECT_EQ(s->SelectedColumnId(), u"COL1");
  s->selectedIndex = 2;
  EXPECT_FALSE(s->SelectedName());

  // What is not a record is not read.
  EXPECT_FALSE(ReadDesignerSelection(0));
  Record wrongSize;
  wrongSize.r.cbSize = sizeof(DesignerSelectionRecord) - 4;
  EXPECT_FALSE(ReadDesignerSelection(wrongSize.Param()));
  Record negative;
  negative.r.nameCount = -1;
  EXPECT_FALSE(ReadDesignerSelection(negative.Param()));
  Record missingList;
  missingList.r.columnIds = nullptr;
  EXPECT_FALSE(ReadDesignerSelection(missingList.Param()));
  Record tooMany;
  tooMany.r.nameCount = 1 << 20;
  EXPECT_FALSE(ReadDesignerSelection(tooMany.Param()));
  // Null texts are empty ones.
  Record nulls;
  nulls.r.server = nullptr;
  nulls.names[0] = nullptr;
  ASSERT_TRUE(ReadDesignerSelection(nulls.Param()));
  EXPECT_EQ(ReadDesignerSelection(nulls.Param())->names[0], u"");
}

TEST(DesignerSelection, TheAgentJoinsFolderPackageAndService) {
  struct Case {
    std::u16string folder, package, service, agent;
  };
  const Case cases[] = {
      {u"app", u"pkg", u"svc.jsp", u"app/pkg/svc.jsp"},
      {u"app", u"pkg", u"svc.ASPX", u"app/pkg/svc.ASPX"},
      {u"app", u"com.x", u"Service", u"app/com.x.Service"},
      {u"", u"pkg", u"Service", u"pkg.Service"},
      // An empty package still puts its "/" in.
      {u"app", u"", u"Service", u"app//Service"},
      // Only the outer slashes of the whole agent go.
      {u"/app", u"pkg", u"svc.jsp/", u"app/pkg.svc.jsp"},
  };
  for (const Case& c : cases) {
    DesignerSelection s;
    s.folder = c.folder;
    s.package = c.package;
    s.servicePath = c.service;
    EXPECT_EQ(BuildDesignerAgent(s), c.agent);
  }
  EXPECT_EQ(WithoutOuterSlashes(u"//a//"), u"/a/");
  EXPECT_EQ(WithoutOuterSlashes(u"/"), u"");
}

TEST(DesignerSelection, SplitAtCharDropsTheCharacterOnlyWhereItIs) {
  EXPECT_EQ(SplitAtChar("/a/b/", 0, '/'), u"a/b/");
  EXPECT_EQ(SplitAtChar("/a/b/", 4, '/'), u"/a/b");
  EXPECT_EQ(SplitAtChar("/a/b/", 2, '/'), u"/ab/");
  EXPECT_EQ(SplitAtChar("/a/b/", 1, '/'), u"/a/b/");   // another character there
  EXPECT_EQ(SplitAtChar("/a/b/", 5, '/'), u"/a/b/");   // past the end
  EXPECT_EQ(SplitAtChar("/a/b/", -1, '/'), u"/a/b/");
  EXPECT_EQ(SplitAtChar("", 0, '/'), u"");
  EXPECT_EQ(SplitAtChar(std::u16string_view(u"x/"), 1, u'/'), u"x");
}

}  // namespace
}  // namespace folio::common
