// Errors reach ErrorCode and ErrorMsg in the language of the page's code
// page, as the page's site gives it when it activates the data set.
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

using ErrorsTest = DataSetTest;

const std::u16string kTooLong(2084, u'u');

// A buffer that is no data-set buffer.
HRESULT LoadGarbage(IDataSet* ds) {
  char bytes[] = "not a buffer";
  return ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBuffer2(sizeof bytes - 1, bytes);
}

TEST_F(ErrorsTest, MessagesFollowThePagesCodePage) {
  Variant i4;
  i4.vt = VT_I4;
  i4.lVal = 949;
  struct Case {
    const char* name;
    Variant codePage;
    std::u16string urlSizeOver, badFormat;
  } cases[] = {
      {"949", CodePage(949), u"[DSET-50082] URL 크기가 너무 큽니다.",
       u"[DSET-50014] 데이터를 로드하는 중 형식 오류가 발생했습니다.\t"},
      {"51949", CodePage(51949), u"[DSET-50082] URL 크기가 너무 큽니다.",
       u"[DSET-50014] 데이터를 로드하는 중 형식 오류가 발생했습니다.\t"},
      {"50949", CodePage(50949), u"[DSET-50082] URL 크기가 너무 큽니다.",
       u"[DSET-50014] 데이터를 로드하는 중 형식 오류가 발생했습니다.\t"},
      // The Japanese table has no text for 50082.
      {"932", CodePage(932), u"[DSET-50082] ", u"[DSET-50014] データの読み込み中に形式エラーが発生しました。\t"},
      {"1252", CodePage(1252), u"[DSET-50082] URL Size Over.",
       u"[DSET-50014] An error occurred in formats while loading the data.\t"},
      {"1251", CodePage(1251), u"[DSET-50082] URL Size Over.",
       u"[DSET-50014] An error occurred in formats while loading the data.\t"},
      // No ambient code page, or one of another type: not known (English).
      {"none", Variant(), u"[DSET-50082] URL Size Over.",
       u"[DSET-50014] An error occurred in formats while loading the data.\t"},
      {"I4", i4, u"[DSET-50082] URL Size Over.",
       u"[DSET-50014] An error occurred in formats while loading the data.\t"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string id = u"ds" + core::Utf8ToUtf16(c.name);
    auto ds = Place(id, c.codePage, c.name);
    log.clear();
    ASSERT_EQ(Put(ds.get(), u"DataID", Variant(kTooLong)), S_OK);
    EXPECT_EQ(ErrorCode(ds.get()), 50082);
    EXPECT_EQ(ErrorMsg(ds.get()), c.urlSizeOver);
    EXPECT_EQ(Text(ds.get(), u"DataID"), "");
    EXPECT_EQ(log, (EventLog{std::string(c.name) + ".OnLoadError()"}));

    // Two errors in a row: only the second stays.
    EXPECT_EQ(LoadGarbage(ds.get()), E_FAIL);
    EXPECT_EQ(ErrorCode(ds.get()), 50014);
    EXPECT_EQ(ErrorMsg(ds.get()), c.badFormat);
  }
}

TEST_F(ErrorsTest, CodePage50001IsRefused) {
  auto ds = Place(u"ds1", CodePage(50001));
  EXPECT_EQ(ErrorCode(ds.get()), 50080);
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-50080] Wrong CodePage.");
  EXPECT_EQ(log, (EventLog{"script.OnLoadError()"}));
  // The code page stays unknown: errors come in English.
  LoadGarbage(ds.get());
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-50014] An error occurred in formats while loading the data.\t");
}

TEST_F(ErrorsTest, ANullDataIdClearsItWithoutError) {
  auto ds = Place(u"ds1");
  ASSERT_EQ(ds->put_DataID(Bstr(u"a.asp").get()), S_OK);
  EXPECT_EQ(Status(ds.get()), 1);
  ASSERT_EQ(ds->put_DataID(nullptr), S_OK);
  EXPECT_EQ(Text(ds.get(), u"DataID"), "");
  EXPECT_EQ(ErrorCode(ds.get()), 0);
  EXPECT_TRUE(log.empty());
  // 2083 characters are still a URL.
  ASSERT_EQ(Put(ds.get(), u"DataID", Variant(std::u16string(2083, u'u'))), S_OK);
  EXPECT_EQ(ErrorCode(ds.get()), 0);
}

}  // namespace
}  // namespace folio::dataset::testing
