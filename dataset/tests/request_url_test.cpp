// The request a load sends: the client mark first among the query
// parameters, the UUID key, the bind flags of Reset and Append, and the
// routes and page-source URLs.
#include <gtest/gtest.h>

#include "dataset/request_url.h"
#include "net/bind_status.h"

using namespace folio::dataset;

namespace {

TEST(RequestUrl, TheClientMarkComesFirstUnlessTheQueryHasIt) {
  struct Case {
    const char16_t* dataId;
    const char16_t* url;
  } cases[] = {
      {u"data/list.asp?id=7", u"data/list.asp?X-UIClient=N40/D2,5,0,1&id=7"},
      {u"data/list.asp", u"data/list.asp?X-UIClient=N40/D2,5,0,1"},
      {u"data/list.asp?", u"data/list.asp?X-UIClient=N40/D2,5,0,1"},
      {u"x.asp?X-UIClient=N40/D&a=1", u"x.asp?X-UIClient=N40/D&a=1"},
      {u"x.asp?a=1&x-uiclient=n40/d9", u"x.asp?a=1&x-uiclient=n40/d9"},
      {u"http://h/p?a=1?b=2", u"http://h/p?X-UIClient=N40/D2,5,0,1&a=1?b=2"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddClientMark(c.dataId, u"2,5,0,1"), c.url);
}

TEST(RequestUrl, TheUuidKeyInItsTwoForms) {
  const GUID g = folio::core::MakeGuid("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  EXPECT_EQ(UuidKeyText(g, 1), u"0A1B2C3D4E5F6071");
  EXPECT_EQ(UuidKeyText(g, 2), u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  EXPECT_EQ(AddUuidKey(u"a?X-UIClient=N40/D1", u"K"), u"a?X-UIClient=N40/D1&X-UUID=K");
  EXPECT_EQ(AddUuidKey(u"a", u"K"), u"a?X-UUID=K");
  SYSTEMTIME t{2026, 12, 0, 13, 9, 5, 7, 42};
  EXPECT_EQ(RunTimeStamp(t), u"9:5:7:42");
}

TEST(RequestUrl, BindFlagsOfResetAndAppend) {
  struct Case {
    bool append, sync, cache;
    DWORD flags;
  } cases[] = {
      {false, false, false, 0x20000 | 0x3 | 0x2030},
      {false, true, false, 0x20000 | 0x2030},
      {false, false, true, 0x20000 | 0x3 | 0x200000},
      {false, true, true, 0x20000 | 0x200000},
      {true, false, false, 0x3 | 0x2030},
      {true, true, true, 0x80040},
      {true, false, true, 0x3 | 0x80040},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadBindFlags(c.append, c.sync, c.cache), c.flags);
}

TEST(RequestUrl, RoutesAndPageSources) {
  EXPECT_EQ(RouteOf(u"LocalDB://db1?a=1"), LoadRoute::kLocalDb);
  EXPECT_EQ(RouteOf(u" \txmladapter://x?TableName=t"), LoadRoute::kXmlAdapter);
  EXPECT_EQ(RouteOf(u"http://h/localdb://"), LoadRoute::kDownload);
  PageSourceUrl s = SplitPageSourceUrl(u"localdb://LocalDB1?dept=10&name=kim");
  EXPECT_EQ(s.elementId, u"LocalDB1");
  EXPECT_EQ(s.query, u"dept=10&name=kim");
  EXPECT_EQ(SplitPageSourceUrl(u"localdb://db").query, u"");
  XmlAdapterItems items = ParseXmlAdapterQuery(u"tablenameX = EMP & RowPath=/a/b & other=1 & RowPath=x=y");
  EXPECT_EQ(items.tableName, u"EMP");
  EXPECT_EQ(items.rowPath, u"/a/b");
  EXPECT_EQ(ParseXmlAdapterQuery(u"rowpath=/a").rowPath, u"");  // the name is compared exactly
}

}  // namespace
