// The request's bytes: the framing of parts in both modes, the closing
// boundary, the control text in its four cases, the data part, and the
// address a post goes to.
#include <gtest/gtest.h>

#include <string>

#include "transaction/web_post.h"

namespace folio::transaction {
namespace {

const std::string kOpening = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n";
const std::string kClosing = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231--\r\n";
const std::string kFF = "\xFF";

TEST(CWebPost2, PartsInTheNewerFramingCountOneMore) {
  CWebPost2 post;
  post.SetMode(1);
  const std::string text(120, 't');
  EXPECT_EQ(post.AddPart("control", text, false), 1);
  EXPECT_EQ(post.AddPart("dataset", "", true), 1);
  EXPECT_EQ(post.AddClosing(), 1);
  EXPECT_EQ(post.Body(), kOpening + "Content-Disposition: form-data:name=\"control\"\r\n\r\n" + kFF + "0000000121" +
                             kFF + text + "\r\n" + kOpening +
                             "Content-Disposition: form-data;name=\"dataset\"\r\n\r\n" + kFF + "0000000000" + kFF +
                             "\r\n" + kClosing);
  EXPECT_EQ(kOpening.size(), 51u);
  EXPECT_EQ(kClosing.size(), 53u);
}

TEST(CWebPost2, PartsInTheOlderFramingCountTheirBytes) {
  CWebPost2 post;
  EXPECT_EQ(post.Mode(), 0);
  EXPECT_EQ(post.AddPart("keys", "S1,S2", false), 1);
  EXPECT_EQ(post.AddPart("S1", nullptr, 0, false), 1);
  EXPECT_EQ(post.AddPart("", "lost", false), 0);  // no name: nothing added
  EXPECT_EQ(post.AddClosing(), 1);
  EXPECT_EQ(post.Body(), kOpening + "Content-Disposition: form-data:name=\"keys\"\r\n\r\n" + kFF + "5" + kFF +
                             "S1,S2\r\n" + kOpening + "Content-Disposition: form-data:name=\"S1\"\r\n\r\n" + kFF +
                             "0" + kFF + "\r\n" + kClosing);
  post.SetSuccess(true);
  post.Reset();
  EXPECT_TRUE(post.Body().empty());
  EXPECT_FALSE(post.Success());
}

TEST(ControlText, TheFourCases) {
  struct Case {
    const char* name;
    ControlTextParts parts;
    std::string text;
  } cases[] = {
      {"plain", {"Svc(I:a=ds1)", "", std::nullopt, std::nullopt}, "Svc(I:a=ds1)"},
      {"plain with parameters", {"Svc(I:a=ds1)", "a=1", std::nullopt, std::nullopt}, "Svc(I:a=ds1)\r\na=1"},
      {"plug-in", {"B", "a=1", std::pair<std::string, std::string>{"ARIA", "K1"}, std::nullopt},
       "B\r\na=1, Algorithm=ARIA, SessionKey=K1"},
      {"plug-in without parameters", {"B", "", std::pair<std::string, std::string>{"ARIA", "K1"}, std::nullopt},
       "B\r\nAlgorithm=ARIA, SessionKey=K1"},
      {"seed", {"B", "a = 1", std::nullopt, "KEY=="}, "B\r\na = 1, Algorithm = SEED, SessionKey = KEY=="},
      // The empty line of UseEncrypt without parameters.
      {"seed without parameters", {"B", "", std::nullopt, "KEY=="}, "B\r\n\r\nAlgorithm = SEED, SessionKey = KEY=="},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildControlText(c.parts), c.text) << c.name;
}

TEST(DataPart, HeaderCountAndTheBytesOfTheEntriesTakingPart) {
  const std::string header = "E0000000010" + kFF + "0000000000" + kFF;
  std::vector<CKeyValueInfo> entries(5);
  entries[0].clientDataSet = "ds1";
  entries[0].StoreCopy("ONE", 3, 1);
  entries[1].clientDataSet = "ds2";
  entries[1].direction = kOutput;
  entries[1].StoreCopy("OUT", 3, 0);
  entries[2].clientDataSet = "NULL";  // an input without a page data set
  entries[2].StoreCopy("NUL", 3, 0);
  entries[3].clientDataSet = "null";  // only "NULL" itself
  entries[3].StoreCopy("low", 3, 0);
  entries[4].clientDataSet = "ds5";  // stored nothing
  EXPECT_EQ(BuildDataPart(entries, false), header + "0000000002" + "ONElow");
  EXPECT_EQ(BuildDataPart(entries, true), header + "0000000004" + "ONEOUTNULlow");
  EXPECT_EQ(BuildDataPart({}, false), header + "0000000000");
  EXPECT_EQ(BuildDataPart({}, false).size(), 33u);
}

TEST(RequestUrl, TheAddressRule) {
  struct Case {
    std::u16string server;
    bool ssl;
    std::u16string action;
    std::u16string url;
  } cases[] = {
      {u"", true, u"/app/svc.do", u"/app/svc.do"},
      {u"host:8443", true, u"/app/svc.do", u"https://host:8443/app/svc.do"},
      {u"host", false, u"/a?SP-ST=1:2:3:4", u"http://host/a?SP-ST=1:2:3:4"},
      {u"httpgate", true, u"/x", u"httpgate/x"},  // begins with the letters http: taken as it is
      {u"HTTPS://h", false, u"/x", u"HTTPS://h/x"},
      {u"htt", false, u"x", u"http://httx"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestUrl(c.server, c.ssl, c.action), c.url);
}

}  // namespace
}  // namespace folio::transaction
