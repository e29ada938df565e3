// The send text form: header, row lines and their order, the error-row
// search and the data-header text.
#include <gtest/gtest.h>

#include "buffer_fixtures.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

std::string Wide(CPaxelRecord& store, bool changedOnly, bool useUpdate) {
  BSTR text = nullptr;
  store.GetSendHeaderText(&text);
  if (changedOnly)
    store.GetChangedRowsText(&text, useUpdate);
  else
    store.GetInsertedRowsText(&text);
  return core::Bstr::Attach(text).utf8();
}

// The first letter of every line after the header.
std::string Letters(const std::string& text) {
  std::string letters;
  for (size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size(); at = text.find('\n', at + 1))
    letters += text[at + 1];
  return letters;
}

class SendTextTest : public StoreTest {
 protected:
  void SetUp() override { context.ownId = u"ds"; }
  BufferContext context;
};

TEST_F(SendTextTest, HeaderAndAnInsertedRowWithQuoting) {
  store.AddColumn(u"K", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"N", kTypeInt, kPropNormal, 10, 0);
  store.AddConstColumn(u"C", u"X");
  int row = store.InsertBlankRow(0, kRowInserted, 0);
  store.SetCellString(row, 0, u"a\"b", true);
  store.SetCellString(row, 1, u"5", true);
  const std::string header =
      "K:STRING:KEYVALUETYPE:NORMALKEY,N:INT:NORMALTYPE:NORMALKEY,C:STRING:KEYVALUETYPE:CONSTANTKEY\r\n";
  HRESULT hr = E_FAIL;
  EXPECT_EQ(SendTextOf(store, context, &hr), header + "I,\"a\\\"b\",5,\"X\"\r\n");
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Wide(store, true, true), header + "I,\"a\\\"b\",5,\"X\"\r\n");
  store.SetCellString(row, 0, u"c:\\d", true);
  EXPECT_EQ(SendTextOf(store, context), header + "I,\"c:\\\\d\",5,\"X\"\r\n");

  // The buffer ends in a NUL that the size does not count.
  long size = 0;
  LPSTR data = nullptr;
  ASSERT_EQ(BuildSendText(store, context, &size, &data), S_OK);
  EXPECT_EQ(data[size], '\0');
  CoTaskMemFree(data);

  // No column to send: S_OK and no text.
  CPaxelRecord empty;
  EXPECT_EQ(SendTextOf(empty, context, &hr), "");
  EXPECT_EQ(hr, S_OK);
  core::Bstr text;
  EXPECT_EQ(BuildSendTextW(empty, context, &text), S_OK);
  EXPECT_TRUE(text.empty());
}

TEST_F(SendTextTest, TypeWordsOfBothForms) {
  AddStandardColumns();
  const char* narrow =
      "s:STRING:NORMALTYPE:NORMALKEY,i:INT:NORMALTYPE:NORMALKEY,d:DECIMAL:NORMALTYPE:NORMALKEY,"
      "dt:DATE:NORMALTYPE:NORMALKEY,b:BIGINT:NORMALTYPE:NORMALKEY,u:BLOB:NORMALTYPE:NORMALKEY,"
      "c:STRING:NORMALTYPE:NORMALKEY\r\n";
  EXPECT_EQ(SendTextOf(store, context), narrow);
  std::string wide = narrow;
  wide.replace(wide.find("BLOB"), 4, "URL");
  EXPECT_EQ(Wide(store, true, true), wide);
  core::Bstr header;
  EXPECT_EQ(store.GetDataHeaderText(&header), 7);
  EXPECT_EQ(header.utf8(),
            "s:STRING(10):NORMALTYPE:NORMALKEY,i:INT(20):NORMALTYPE:NORMALKEY,d:DECIMAL(10.2):NORMALTYPE:NORMALKEY,"
            "dt:DATE(8):NORMALTYPE:NORMALKEY,b:BIGINT(20):NORMALTYPE:NORMALKEY,u:URL:NORMALTYPE:NORMALKEY,"
            "c:STRING(4):NORMALTYPE:NORMALKEY\r\n");
}

TEST_F(SendTextTest, RefColumnsAreNeverSent) {
  store.AddColumn(u"r", kTypeString, kPropRef, 10, 0);
  store.AddColumn(u"k", kTypeString, kPropSequence, 10, 0);
  store.AddColumn(u"r2", kTypeInt, kPropRef, 10, 0);
  store.AddColumn(u"n", kTypeString, kPropNotNull, 10, 0);
  store.AppendRowTextW(u"ref,k1,9,v", kRowInserted, 0);
  EXPECT_EQ(SendTextOf(store, context),
            ",k:STRING:KEYVALUETYPE:SEQUENCE,n:STRING:NORMALTYPE:NORMALKEY\r\nI,\"k1\",\"v\"\r\n");
  EXPECT_EQ(Wide(store, true, true),
            "RowStatus:STRING:NORMALTYPE:NORMALKEY,k:STRING:KEYVALUETYPE:SEQUENCE,n:STRING:NORMALTYPE:NORMALKEY\r\n"
            "I,\"k1\",\"v\"\r\n");
  core::Bstr header;
  store.GetDataHeaderText(&header);
  EXPECT_EQ(header.utf8().substr(0, 38), "RowStatus:STRING:NORMALTYPE:NORMALKEY,");
}

TEST_F(SendTextTest, UpdatedRowsByTheUpdateSwitch) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"v", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  store.AppendRowTextW(u"1,a,1", kRowNormal, 0);
  store.AppendRowTextW(u"2,b,2", kRowNormal, 0);
  store.AppendRowTextW(u"3,c,3", kRowNormal, 0);
  store.SetCellString(0, 1, u"A", true);
  store.SetCellString(1, 1, u"B", true);
  const std::string header =
      "k:STRING:KEYVALUETYPE:NORMALKEY,v:STRING:NORMALTYPE:NORMALKEY,n:INT:NORMALTYPE:NORMALKEY\r\n";
  context.useUpdate = false;
  EXPECT_EQ(SendTextOf(store, context),
            header + "D,\"1\",\"a\",1\r\nD,\"2\",\"b\",2\r\nI,\"1\",\"A\",1\r\nI,\"2\",\"B\",2\r\n");
  context.useUpdate = true;
  EXPECT_EQ(SendTextOf(store, context), header + "U,\"1\",\"A\",1\r\nU,\"2\",\"B\",2\r\n");
  // A deleted updated row goes as D of the values before its first change.
  store.SetCellString(2, 1, u"C", true);
  store.SetCellString(2, 2, u"30", true);
  store.DeleteRow(2, true);
  EXPECT_EQ(SendTextOf(store, context), header + "D,\"3\",\"c\",3\r\nU,\"1\",\"A\",1\r\nU,\"2\",\"B\",2\r\n");
  // Every row as inserted when change information is off; deleted rows stay out.
  context.useChangeInfo = false;
  EXPECT_EQ(SendTextOf(store, context), header + "I,\"1\",\"A\",1\r\nI,\"2\",\"B\",2\r\n");
}

TEST_F(SendTextTest, UrlColumnsForceUpdatesAndChangedUrlsGoAsDeleteAndInsert) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  store.AppendRowTextW(u"1,Memo", kRowNormal, 0);
  store.AppendRowTextW(u"2,", kRowNormal, 0);
  context.useUpdate = false;
  store.SetCellString(0, 1, u"memo", true);  // letter case only
  store.SetCellString(1, 0, u"2", true);
  store.SetCellString(1, 1, u"", true);
  EXPECT_EQ(Letters(Wide(store, true, false)), "U");
  EXPECT_EQ(Letters(SendTextOf(store, context)), "U");
  store.SetCellString(1, 1, u"other", true);
  EXPECT_EQ(Letters(Wide(store, true, false)), "DUI");
  EXPECT_EQ(Wide(store, true, false).substr(Wide(store, true, false).find("\r\n") + 2),
            "D,\"2\",\"\"\r\nU,\"1\",\"memo\"\r\nI,\"2\",\"other\"\r\n");
}

// A url told from its original, both of them texts of the store.
TEST_F(SendTextTest, AChangedUrlIsToldFromItsOriginalText) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  store.AppendRowTextW(u"1,Old", kRowNormal, 0);
  store.AppendRowTextW(u"2,Same", kRowNormal, 0);
  store.AppendRowTextW(u"3,\u1100x", kRowNormal, 0);
  store.SetCellString(0, 1, u"New", true);
  store.SetCellString(1, 1, u"SAME", true);
  store.SetCellString(2, 1, u"\u1100y", true);
  const std::string lines = Wide(store, true, false);
  EXPECT_EQ(lines.substr(lines.find("\r\n") + 2), "D,\"1\",\"Old\"\r\nD,\"3\",\"\u1100x\"\r\nU,\"2\",\"SAME\"\r\n"
                                                  "I,\"1\",\"New\"\r\nI,\"3\",\"\u1100y\"\r\n");
}

TEST_F(SendTextTest, FindErrorRowFollowsTheSendOrder) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"v", kTypeString, kPropNormal, 10, 0);
  for (const char16_t* line : {u"1,a", u"2,b", u"3,c", u"4,d"}) store.AppendRowTextW(line, kRowNormal, 0);
  // Rows 2 and 3 updated and then filtered out of view.
  store.SetCellString(2, 1, u"C", true);
  store.SetCellString(3, 1, u"D", true);
  store.HideRow(2);
  store.HideRow(2);
  for (int n : {1, 2, 3, 4}) EXPECT_EQ(store.FindErrorRow(n, false), n % 2 ? -1 : -2) << n;
  EXPECT_EQ(store.FindErrorRow(1, true), -1);
  EXPECT_EQ(store.FindErrorRow(3, true), 0);  // past the last row sent
  EXPECT_EQ(store.FindErrorRow(0, false), 0);
  EXPECT_EQ(store.FindErrorRow(-3, false), 0);
  // A deleted row held out of view is sent first and answers 0.
  store.DeleteRow(0, true);
  EXPECT_EQ(store.FindErrorRow(1, false), 0);
  EXPECT_EQ(store.FindErrorRow(2, false), -1);
  // Live rows answer their position + 1; inserted rows come last.
  store.InsertRowTextW(1, u"9,z", kRowInserted, 0);
  EXPECT_EQ(store.FindErrorRow(6, false), 2);
  context.useUpdate = false;
  EXPECT_EQ(Letters(SendTextOf(store, context)), "DDDIII");
}

// The quoted form of a value grows with it: nothing is cut or overrun.
TEST_F(SendTextTest, LongQuotedValuesAreSentWhole) {
  std::u16string quotes(5000, u'"'), slashes(6000, u'\\');
  store.AddConstColumn(u"c", quotes.c_str());
  store.AddColumn(u"s", kTypeString, kPropNormal, 6143, 0);
  store.AppendRowTextW(nullptr, kRowInserted, 0);
  store.SetCellString(0, 1, slashes.c_str(), true);
  std::string text = SendTextOf(store, context);
  std::string line = text.substr(text.find("\r\n") + 2);
  std::string quoted;
  for (int i = 0; i < 5000; ++i) quoted += "\\\"";
  EXPECT_EQ(line, "I,\"" + quoted + "\",\"" + std::string(12000, '\\') + "\"\r\n");
  EXPECT_EQ(Letters(Wide(store, false, true)), "I");
}

}  // namespace
}  // namespace folio::dataset::testing
