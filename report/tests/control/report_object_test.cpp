// The report control in-process: its property rules, the save of its
// marked properties, the PARAM load that parses once, its errors and its
// registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com/com.h"
#include "com/registry.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "fake_dataset.h"
#include "gdi/print_dialog.h"
#include "gdi/settings.h"
#include "win/position.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "net/transfer.h"
#include "shell/folders.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/responder.h"
#include "win/send.h"
#include "report/report_messages.h"
#include "report/save_settings.h"
#include "test_site.h"
#include "test_support.h"
#include "preview_dialog.h"
#include "file_size_limit.h"
#include "golden.h"
#include "print_server.h"
#include "../outside_tools.h"
#include "test_canvas.h"
#include "win/scrollbar.h"
#include "wrep.h"

namespace folio::report {
namespace {

using com::ComPtr;
using common::testing::FakeDataSet;
using core::Variant;
using testing::RunTool;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// What the page's script hears.
class ScriptSink final : public com::Object<com::testing::InvokeOnly> {
 public:
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    events.push_back(id);
    if (onEvent) onEvent(id);
    return S_OK;
  }
  std::vector<DISPID> events;
  std::function<void(DISPID)> onEvent;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__IReportEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};

class Page final : public com::Object<IOleItemContainer> {
 public:
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (item && objects.count(item)) return objects[item]->QueryInterface(riid, ppv);
    if (!item || !core::WcsIEqualAscii(item, u"orders") || !dataSet) return E_FAIL;
    ++lookups;
    return dataSet->QueryInterface(riid, ppv);
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return S_OK; }
  ComPtr<FakeDataSet> dataSet;
  std::map<std::u16string, ComPtr<IUnknown>> objects;
  int lookups = 0;
};

class ReportTest : public ::testing::Test {
 protected:
  void Place(ULONG codePage) {
    page = com::Make<Page>();
    Variant cp;
    cp.vt = VT_UI4;
    cp.ulVal = codePage;
    site = com::Make<com::testing::Site>(page.get(), u"rep", cp, true);
    sink = com::Make<ScriptSink>();
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IReport*>(report.get()), site.get(), sink.get()), S_OK);
  }
  HRESULT Load(std::vector<std::pair<std::u16string, Variant>> params) {
    auto bag = com::Make<com::testing::RecordingBag>();
    bag->given = std::move(params);
    return report->Load(bag.get(), nullptr);
  }
  std::vector<std::pair<std::u16string, Variant>> Saved() {
    auto bag = com::Make<com::testing::RecordingBag>();
    EXPECT_EQ(report->Save(bag.get(), TRUE, FALSE), S_OK);
    return bag->written;
  }
  std::string Msg() { return U8(com::testing::ErrorMsgOf(report.get())); }
  LONG Number(std::u16string_view name) {
    const Variant value = com::testing::ReadProperty(report.get(), name);
    EXPECT_EQ(value.vt, VT_I4) << U8(name);
    return value.lVal;
  }

  com::testing::StaThread sta;
  ComPtr<CPaxelWRep> report = com::Make<CPaxelWRep>();
  ComPtr<Page> page;
  ComPtr<com::testing::Site> site;
  ComPtr<ScriptSink> sink;
};

// The settings a put only stores: each reads back its own value, a flag the
// raw number it was given, whatever was put after it.
TEST_F(ReportTest, EachStoredSettingKeepsItsOwnValue) {
  const std::vector<com::testing::StoredSetting> settings = {
      {u"EnglishUI", com::testing::RawFlag(1), VT_BOOL, "1"},
      {u"Transparent", com::testing::RawFlag(2), VT_BOOL, "2"},
      {u"SaveToFileShowButton", com::testing::RawFlag(3), VT_BOOL, "3"},
      {u"UserPaperSPrint", com::testing::RawFlag(4), VT_BOOL, "4"},
      {u"BandSizeCheckingMode", com::testing::RawFlag(VARIANT_TRUE), VT_BOOL, "-1"},
      {u"PreviewZoom", Variant(55), VT_I4, "55"},
  };
  EXPECT_EQ(com::testing::SettingsNotKept(report.get(), settings), std::vector<std::string>{});
}

TEST_F(ReportTest, PropertyRules) {
  LONG number = 0;
  for (LONG given : {0L, -3L}) {
    report->put_NumberOfCopy(given);
    EXPECT_EQ(Number(u"NumberOfCopy"), 1) << given;
  }
  report->put_RecCount(5);
  report->put_RecCount(0);
  report->get_RecCount(&number);
  EXPECT_EQ(number, 5);
  report->put_PreviewOption(-1);
  EXPECT_EQ(Number(u"PreviewOption"), 0);

  VARIANT_BOOL flag = VARIANT_TRUE;
  report->put_PrintSetupDlgFlag(1);
  report->get_PrintSetupDlgFlag(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
  report->put_PrintMargine(1);
  report->get_PrintMargine(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);

  short width = 0;
  report->put_PaperWidth(-1500);
  report->get_PaperWidth(&width);
  EXPECT_EQ(width, 1500);
  report->put_PaperLength(1000);
  report->get_PaperLength(&width);
  EXPECT_EQ(width, 1000);
  report->put_PaperSize(core::Bstr(u"user").get());
  int w = 0, h = 0;
  ASSERT_TRUE(report->Info().PageSize(&w, &h));
  EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(1500, 1000));
  report->put_PaperSize(nullptr);
  EXPECT_EQ(report->Info().paperCode, 9);

  BSTR text = nullptr;
  report->get_BandColumn(&text);
  EXPECT_EQ(U8(core::BstrView(text)), "band");
  SysFreeString(text);
}

TEST_F(ReportTest, TheSaveWritesOnlyPropertiesThatLeftTheirDefaults) {
  report->put_MargineX(50);
  report->put_Landscape(VARIANT_TRUE);
  report->put_BandColumn(core::Bstr(u"band").get());
  com::testing::WriteProperty(report.get(), u"EnglishUI", Variant(true));
  report->put_NumberOfCopy(3);
  EXPECT_TRUE(Saved().empty());

  report->put_PaperWidth(-2000);
  report->put_BandColumn(core::Bstr(u"Band").get());
  report->put_MargineY(70);
  report->put_Landscape(VARIANT_FALSE);
  com::testing::WriteProperty(report.get(), u"PreviewZoom", Variant(100));
  const auto written = Saved();
  const std::vector<std::pair<std::string, VARTYPE>> expected = {
      {"Landscape", VT_BOOL}, {"MargineY", VT_I2}, {"PaperWidth", VT_I2}, {"BandColumn", VT_BSTR},
      {"PreviewZoom", VT_I4}};
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(U8(written[i].first), expected[i].first);
    EXPECT_EQ(written[i].second.vt, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(written[2].second.iVal, 2000);
}

TEST_F(ReportTest, ParamsAreParsedOnceAfterAllOfThem) {
  Place(1252);
  page->dataSet = com::Make<FakeDataSet>();
  // Format stands before DetailDataID in the map: it is parsed once, after
  // the data id is known.
  ASSERT_EQ(Load({{u"Format", Variant(u"<B> id=default <C> id=A </C> </B>")}, {u"DetailDataID", Variant(u"orders")}}),
            S_OK);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), 0);
  EXPECT_TRUE(sink->events.empty());
  EXPECT_EQ(report->Model().elements.size(), 2u);
  EXPECT_TRUE(report->ReportValid());
  EXPECT_FALSE(report->HasHtmlDocument());

  // The same id in other letters looks nothing up.
  const int lookups = page->lookups;
  report->put_DetailDataID(core::Bstr(u"ORDERS").get());
  EXPECT_EQ(page->lookups, lookups);
}

TEST_F(ReportTest, EveryParseDecidesAnewWhetherTheReportCanBeOutput) {
  Place(949);
  ASSERT_EQ(Load({{u"Format", Variant(u"<B> id=default </B>")}, {u"DetailDataID", Variant(u"orders")}}), S_OK);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), kErrDataId);
  EXPECT_EQ(Msg(), "[REPT-50007] 해당 property값이 유효하지 않습니다. (property명:DataID )\t\nDetailDataID");
  EXPECT_FALSE(report->ReportValid());
  EXPECT_EQ(sink->events, (std::vector<DISPID>{event::kOnError}));

  // The data set arrives later; setting the script again revives the report.
  page->dataSet = com::Make<FakeDataSet>();
  report->put_Format(core::Bstr(u"<B> id=default </B>").get());
  EXPECT_TRUE(report->ReportValid());
  EXPECT_EQ(sink->events.size(), 1u);
}

TEST_F(ReportTest, ErrorsInTheLanguageOfThePage) {
  struct Case {
    ULONG codePage;
    const char16_t* script;
    const char* message;
  };
  const Case cases[] = {
      {1252, u"<Q>", "[REPT-50034] The reserved tag has not been used in the report format property value.\t\n<Q>"},
      {949, u"</A>", "[REPT-50035] Report Format Property값에 tag의 짝이 맞지 않습니다.\t\nA"},
      {932, u"<T> id=x </T>", "[REPT-50007] 該当するプロパティ値が無効です。 (プロパティ名:DataID )\t\nNoDataID"},
  };
  for (const Case& c : cases) {
    report = com::Make<CPaxelWRep>();
    Place(c.codePage);
    report->put_Format(core::Bstr(c.script).get());
    EXPECT_EQ(Msg(), c.message);
    EXPECT_EQ(sink->events.size(), 1u);
  }
  // A code the Japanese row lacks keeps its prefix and detail.
  report->ReportError(kErrImageUrl, u"REPORT::FILEDOWN");
  EXPECT_EQ(Msg(), "[REPT-50070] \nREPORT::FILEDOWN");
}

TEST_F(ReportTest, FailedLateBoundCallsAreReportedWithTheirText) {
  const std::pair<HRESULT, std::string> cases[] = {
      {DISP_E_NONAMEDARGS, "This implementation of IDispatch does not support named arguments."},
      {DISP_E_PARAMNOTOPTIONAL, "A required parameter was omitted."},
      {DISP_E_BADPARAMCOUNT,
       "The number of elements provided to DISPPARAMS is different from the number of arguments accepted by the "
       "method or property.\n  "},
      {E_FAIL, "Unknown Error!"},
  };
  for (const auto& [hr, detail] : cases) {
    report->ReportDispatchError(hr);
    EXPECT_EQ(Msg(), "[REPT-50044] System error in IDispatch calls.\t\n" + detail);
  }
}

// Without a page document page objects are the container's items.
TEST_F(ReportTest, PageObjectsAreTheContainersItems) {
  Place(1252);
  page->dataSet = com::Make<FakeDataSet>();
  ASSERT_EQ(Load({}), S_OK);
  EXPECT_FALSE(report->HasHtmlDocument());
  EXPECT_EQ(report->FindPageObject("ORDERS").get(), static_cast<IDispatch*>(page->dataSet.get()));
  EXPECT_EQ(report->FindPageObject("other"), nullptr);
  EXPECT_EQ(report->FindPageObject(""), nullptr);
}

TEST_F(ReportTest, BufferMembers) {
  LONG size = 7;
  LPSTR data = reinterpret_cast<LPSTR>(&size);
  EXPECT_EQ(report->GetBuffer(&size, &data), S_OK);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), kErrNoFormat);
  EXPECT_EQ(size, 7);
  LONG rows = 3;
  EXPECT_EQ(report->GetBuffer2(&size, &data, &rows), S_OK);
  EXPECT_EQ(std::make_tuple(size, data, rows), std::make_tuple(0, nullptr, 0));
}

// The page count through a fresh engine per request.
class OutputTest : public ReportTest {
 protected:
  void SetUp() override {
    Place(1252);
    page->dataSet = com::Make<FakeDataSet>();
    page->dataSet->AddColumn(u"NAME", 1);
    page->dataSet->AddColumn(u"QTY", 2);
    for (int i = 1; i <= 25; ++i)
      page->dataSet->AppendRow({Variant((i == 25 ? u"the widest name" : u"n" + core::FormatInt(i)).c_str()), Variant(i)});
    report->put_FixPaperSize(VARIANT_TRUE);
    report->put_DetailDataID(core::Bstr(u"orders").get());
  }
  LONG TotalPage() {
    LONG pages = -1;
    EXPECT_EQ(report->get_TotalPage(&pages), S_OK);
    return pages;
  }
};

TEST_F(OutputTest, TotalPageCountsThePagesOfAFreshEngine) {
  EXPECT_EQ(TotalPage(), 0);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), kErrNoFormat);
  report->put_Format(core::Bstr(u"<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>").get());
  EXPECT_EQ(TotalPage(), 1);
  report->put_RecCount(10);
  EXPECT_EQ(TotalPage(), 3);
  EXPECT_EQ(report->CurrentReport(), nullptr);  // the engine goes with its request
}

TEST_F(OutputTest, ARequestWhileTheModelIsOutOfOrderTellsItsErrorAgain) {
  report->put_DetailDataID(core::Bstr(u"gone").get());
  report->put_Format(core::Bstr(u"<B> id=default bottom=60 </B>").get());
  EXPECT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(TotalPage(), 0);
  EXPECT_EQ(sink->events.size(), 2u);
  EXPECT_EQ(Msg(), "[REPT-50007] The corresponding property value is invalid. (Property name: DataID )\t\nDetailDataID");
}

// A request made from an event of a running one is refused, and the
// script cannot be replaced under the running engine.
TEST_F(OutputTest, RequestsFromInsideARequestAreRefused) {
  report->put_Format(core::Bstr(u"<B> id=default right=1900 bottom=3000 </B>").get());
  LONG inner = -1;
  sink->onEvent = [&](DISPID) {
    report->get_TotalPage(&inner);
    report->put_Format(core::Bstr(u"<B> id=header </B>").get());
  };
  TotalPage();
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), kErrBandTooLarge);
  EXPECT_EQ(report->Model().elements.size(), 1u);
}

TEST_F(OutputTest, TextWidthsInTenthsOfAMillimetre) {
  LONG empty = -1, three = 0, six = 0, missing = 0;
  report->CalcStringLength(core::Bstr(u"").get(), core::Bstr(u"arial").get(), 40, &empty);
  report->CalcStringLength(core::Bstr(u"abc").get(), core::Bstr(u"arial").get(), 40, &three);
  report->CalcStringLength(core::Bstr(u"abcabc").get(), core::Bstr(u"arial").get(), 40, &six);
  report->CalcStringLength(core::Bstr(u"abc").get(), core::Bstr(u"No Such Face").get(), 40, &missing);
  EXPECT_EQ(empty, 0);
  EXPECT_GT(three, 0);
  EXPECT_NEAR(six, 2 * three, 4);  // pixels times 3.779528, cut
  EXPECT_GT(missing, 0);

  // Every row counts, the last one too.
  LONG widest = 0, expected = 0;
  ASSERT_EQ(report->GetColumnStrMaxWidth(core::Bstr(u" NAME ").get(), core::Bstr(u"arial").get(), 40, &widest), S_OK);
  report->CalcStringLength(core::Bstr(u"the widest name").get(), core::Bstr(u"arial").get(), 40, &expected);
  EXPECT_EQ(widest, expected);
  ASSERT_EQ(report->GetColumnStrMaxWidth(core::Bstr(u"{QTY * 1000}").get(), core::Bstr(u"arial").get(), 40, &widest),
            S_OK);
  report->CalcStringLength(core::Bstr(u"25,000").get(), core::Bstr(u"arial").get(), 40, &expected);
  EXPECT_EQ(widest, expected);
  EXPECT_EQ(report->GetColumnStrMaxWidth(core::Bstr(u"NOPE").get(), core::Bstr(u"arial").get(), 40, &widest), E_FAIL);
  auto bare = com::Make<CPaxelWRep>();
  EXPECT_EQ(bare->GetColumnStrMaxWidth(core::Bstr(u"NAME").get(), core::Bstr(u"arial").get(), 40, &widest), E_FAIL);
}


// The report as an RTF buffer: a script-less report says so; a buffer
// handed out is the caller's.
TEST_F(OutputTest, GetBufferHandsOverAnRtfDocumentOfThePages) {
  LONG size = -1;
  LPSTR data = nullptr;
  ASSERT_EQ(report->GetBuffer(&size, &data), S_OK);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), kErrNoFormat);
  EXPECT_EQ(size, -1);
  report->put_RecCount(10);
  report->put_Format(core::Bstr(u"<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>").get());
  ASSERT_EQ(report->GetBuffer(&size, &data), S_OK);
  ASSERT_NE(data, nullptr);
  const std::string rtf(data, static_cast<size_t>(size));
  CoTaskMemFree(data);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg949", 0), 0u);
  size_t pictures = 0;
  for (size_t at = 0; (at = rtf.find("{\\pict\\wmetafile8", at)) != std::string::npos; ++at) ++pictures;
  EXPECT_EQ(pictures, 3u);
  EXPECT_EQ(rtf.substr(rtf.size() - 9), "\\par\r\n\r\n}");
  EXPECT_EQ(report->CurrentReport(), nullptr);
}

// Pictures fetched before the request goes on: the page's bindings (a
// scripted source on the virtual clock) behind the modeless progress
// window, or the worker behind the modal one for absolute http addresses.
class DownloadTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    win::SetResponder(responder);
  }
  void TearDown() override { win::SetResponder(nullptr); }
  void Pictures(const std::vector<std::u16string>& urls) {
    std::u16string script = u"<B> id=header right=1900 bottom=200";
    for (const auto& url : urls) script += u" <I> id='" + url + u"' right=100 bottom=100 </I>";
    script += u" </B><B> id=default right=1900 bottom=60 </B>";
    report->put_Format(core::Bstr(script).get());
  }
  void Run() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  void Advance(std::chrono::milliseconds by) {
    clock->Advance(by);
    Run();
  }
  std::string Bytes(const std::string& url) {
    const std::string* bytes = report->ImageManager().Bytes(url);
    return bytes ? *bytes : "<none>";
  }
  std::vector<std::string> Requested() {
    std::vector<std::string> urls;
    for (const auto& request : source->Requests()) urls.push_back(U8(request.url));
    return urls;
  }
  std::string ProgressText() {
    HWND window = report->ProgressWindow();
    if (!window) return "<closed>";
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetDlgCtrlID(child) != IDCANCEL) {
        WCHAR text[100] = {};
        GetWindowTextW(child, text, 100);
        return U8(text);
      }
    return "<no text>";
  }

  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scope{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  std::shared_ptr<win::ScriptedResponder> responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(DownloadTest, BindingsFetchEveryPictureOnceAndTheRequestGoesOnAfterTheLast) {
  source->On(u"file:///pictures/empty.png", net::Script().Respond(200, u"image/png").Finish());
  source->On(u"http://pictures.test/*", net::Script()
                                            .Respond(200, u"image/png")
                                            .At(std::chrono::seconds(1))
                                            .Data("png:")
                                            .At(std::chrono::seconds(2))
                                            .Data("bytes")
                                            .Finish());
  // One address that is not absolute http sends them all to the bindings;
  // letter case makes two pictures, the same address one; "@" is never fetched.
  Pictures({u"http://pictures.test/a.png", u"http://pictures.test/a.png", u"http://pictures.test/A.png",
            u"file:///pictures/empty.png", u"@chart"});
  report->put_ImagSyncFlag(VARIANT_TRUE);
  EXPECT_EQ(TotalPage(), 1);
  ASSERT_NE(report->CurrentReport(), nullptr);  // the request waits for its pictures
  EXPECT_EQ(Requested(), (std::vector<std::string>{"http://pictures.test/a.png", "http://pictures.test/A.png",
                                                   "file:///pictures/empty.png"}));
  EXPECT_TRUE(source->Requests()[0].flags & net::kRequestNoCache);
  EXPECT_EQ(report->ImageBindFlags() & (BINDF_ASYNCHRONOUS | BINDF_PRAGMA_NO_CACHE | BINDF_NEEDFILE),
            BINDF_ASYNCHRONOUS | BINDF_PRAGMA_NO_CACHE);
  // The empty file has ended (50070) already: two to go.
  Run();
  EXPECT_EQ(ProgressText(), "rest image(2).....");
  EXPECT_EQ(Msg(), "[REPT-50070] Wrong Image Url.\t\nREPORT::FILEDOWN");
  // Another request waits until these pictures are in.
  LONG refused = -1;
  report->get_TotalPage(&refused);
  EXPECT_EQ(refused, 0);
  Advance(std::chrono::seconds(1));
  EXPECT_NE(report->CurrentReport(), nullptr);
  Advance(std::chrono::seconds(1));
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(ProgressText(), "<closed>");
  EXPECT_EQ(Bytes("http://pictures.test/a.png"), "png:bytes");
  EXPECT_EQ(Bytes("http://pictures.test/A.png"), "png:bytes");
  EXPECT_EQ(report->ImageManager().Remaining(), -1);
  EXPECT_EQ(sink->events.size(), 1u);  // the empty file's 50070
  EXPECT_TRUE(responder->Asked().empty());

  // Without ImagSyncFlag the cache may answer.
  report->put_ImagSyncFlag(VARIANT_FALSE);
  EXPECT_EQ(TotalPage(), 1);
  EXPECT_EQ(report->ImageBindFlags() & (BINDF_PRAGMA_NO_CACHE | BINDF_NEEDFILE), BINDF_NEEDFILE);
  EXPECT_FALSE(source->Requests()[3].flags & net::kRequestNoCache);
  Advance(std::chrono::seconds(2));
  EXPECT_EQ(report->CurrentReport(), nullptr);
}

TEST_F(DownloadTest, AnEmptyAnswerAndAFailedDownloadAreReported) {
  source->On(u"http://pictures.test/empty.png", net::Script().Respond(200, u"image/png").Finish());
  source->On(u"http://pictures.test/broken.png",
             net::Script().At(std::chrono::seconds(1)).Fail(INET_E_CONNECTION_TIMEOUT, u"the server went away"));
  Pictures({u"http://pictures.test/empty.png", u"@x"});
  EXPECT_EQ(TotalPage(), 1);
  Run();
  EXPECT_EQ(Msg(), "[REPT-50070] Wrong Image Url.\t\nREPORT::FILEDOWN");
  EXPECT_EQ(report->CurrentReport(), nullptr);

  Pictures({u"http://pictures.test/broken.png", u"@x"});
  const size_t before = sink->events.size();
  EXPECT_EQ(TotalPage(), 1);
  Advance(std::chrono::seconds(1));
  // The failure with its text, then the end without a byte.
  ASSERT_EQ(sink->events.size(), before + 2);
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(Msg(), "[REPT-50070] Wrong Image Url.\t\nREPORT::FILEDOWN");
}

TEST_F(DownloadTest, AFailedDownloadTellsTheCallbacksText) {
  source->On(u"http://pictures.test/broken.png",
             net::Script().At(std::chrono::seconds(1)).Fail(INET_E_CONNECTION_TIMEOUT, u"the server went away"));
  Pictures({u"http://pictures.test/broken.png", u"@x"});
  std::vector<std::string> messages;
  sink->onEvent = [&](DISPID) { messages.push_back(Msg()); };
  EXPECT_EQ(TotalPage(), 1);
  Advance(std::chrono::seconds(1));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind("[REPT-50017] The following errors occurred when loading the data.\t\n", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("the server went away"), std::string::npos) << messages[0];
}

// Cancel in the progress window: every binding stops at once, the request
// goes on once with what arrived, and data still on its way reaches nobody.
TEST_F(DownloadTest, CancelRunsTheActionOnceWhileDataStillArrives) {
  source->On(u"http://pictures.test/*",
             net::Script().Respond(200, u"image/png").Data("part").At(std::chrono::seconds(5)).Data("rest").Finish());
  Pictures({u"http://pictures.test/a.png", u"http://pictures.test/b.png", u"@x"});
  EXPECT_EQ(TotalPage(), 1);
  Run();
  EXPECT_EQ(source->Running(), 2u);
  HWND window = report->ProgressWindow();
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  Run();
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(ProgressText(), "<closed>");
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(source->Running(), 0u);
  Advance(std::chrono::seconds(10));
  EXPECT_EQ(Bytes("http://pictures.test/a.png"), "part");
  EXPECT_TRUE(sink->events.empty());
  // The next request runs.
  EXPECT_EQ(TotalPage(), 1);
  Advance(std::chrono::seconds(10));
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(Bytes("http://pictures.test/b.png"), "partrest");
}

// All absolute http: a worker fetches them one after the other while the
// modal progress dialog runs, which nobody answers meanwhile.
TEST_F(DownloadTest, AbsoluteHttpPicturesAreFetchedByTheWorker) {
  source->On(u"http://pictures.test/missing.png", net::Script().Respond(404).Finish());
  source->On(u"http://pictures.test/*", net::Script::Ok("picture bytes", u"image/png"));
  Pictures({u"http://pictures.test/a.png", u"http://pictures.test/B.png", u"http://pictures.test/missing.png"});
  EXPECT_EQ(TotalPage(), 1);
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(Requested(), (std::vector<std::string>{"http://pictures.test/a.png", "http://pictures.test/B.png",
                                                   "http://pictures.test/missing.png"}));
  EXPECT_EQ(Bytes("http://pictures.test/a.png"), "picture bytes");
  EXPECT_EQ(Bytes("http://pictures.test/B.png"), "picture bytes");
  // A failed picture stays without bytes, silently, on this path.
  EXPECT_EQ(Bytes("http://pictures.test/missing.png"), "<none>");
  EXPECT_TRUE(sink->events.empty());
  EXPECT_TRUE(responder->Asked().empty());
}

// Print jobs on a PDF printer writing into a temporary folder, read back
// with poppler's tools.

// A page object whose MetaImage read runs `onRead` (and hands over no picture).
class ReadHook final : public com::Object<com::testing::InvokeOnly> {
 public:
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    *ids = 7;
    return S_OK;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    ++reads;
    if (onRead) onRead(reads);
    if (result) result->vt = VT_EMPTY;
    return S_OK;
  }
  int reads = 0;
  std::function<void(int)> onRead;
};

class PrintTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    folder = std::filesystem::path(::testing::TempDir()) /
             ("report_print_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    const std::string out = folder.string();
    gdi::SetPrinterSettingsSource([out, this](std::u16string_view name) -> std::optional<gdi::PrinterSettings> {
      if (!printers || (!name.empty() && name != u"Office" && name != u"Label")) return std::nullopt;
      gdi::PrinterSettings settings;
      settings.name = name.empty() ? u"Office" : std::u16string(name);
      settings.outputFolder = out + "/" + core::Utf16ToUtf8(settings.name);
      return settings;
    });
    win::SetResponder(responder);
    // Five pages of five rows, each page numbered.
    report->put_RecCount(5);
    report->put_Format(core::Bstr(u"<B> id=header right=1900 bottom=150"
                                  u" <T> right=1900 bottom=120 id='Page #P of #T' size=16 bold=true </T>"
                                  u" <L> top=140 right=1900 bottom=140 penwidth=3 </L> </B>"
                                  u"<B> id=default right=1900 bottom=80"
                                  u" <C> id=NAME right=900 bottom=80 size=12 </C>"
                                  u" <C> id=QTY left=900 right=1400 bottom=80 size=12 align=right border=true </C> </B>")
                           .get());
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    gdi::SetPrinterSettingsSource(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::vector<std::filesystem::path> Printed(const std::string& printer = "Office") const {
    std::vector<std::filesystem::path> files;
    const auto dir = folder / printer;
    if (std::filesystem::exists(dir))
      for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    return files;
  }
  // The page numbers the PDF's pages show, in order.
  static std::vector<int> PageNumbers(const std::filesystem::path& pdf) {
    std::vector<int> numbers;
    const std::string text = RunTool("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    size_t at = 0;
    while ((at = text.find("Page ", at)) != std::string::npos) {
      numbers.push_back(std::atoi(text.c_str() + at + 5));
      at += 5;
    }
    return numbers;
  }
  size_t Completions() const { return std::count(sink->events.begin(), sink->events.end(), event::kOnPrintCompleted); }

  std::filesystem::path folder;
  bool printers = true;
  std::shared_ptr<win::ScriptedResponder> responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(PrintTest, CopiesOfEveryPageInOrderOnTheDefaultPrinter) {
  report->put_NumberOfCopy(2);
  ASSERT_EQ(report->Print(), S_OK);
  const auto files = Printed();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "PaxelWebReport.pdf");
  EXPECT_EQ(PageNumbers(files[0]), (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
  const std::string page2 = RunTool("pdftotext -f 2 -l 2 -layout '" + files[0].string() + "' - 2>/dev/null");
  EXPECT_NE(page2.find("Page 2 of 5"), std::string::npos) << page2;
  EXPECT_NE(page2.find("n6"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("n11"), std::string::npos) << page2;
  EXPECT_EQ(Completions(), 1u);
  EXPECT_EQ(report->CurrentReport(), nullptr);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), 0);
}

// The print dialog offers pages 1 to 5 and the copies; its answer decides.
TEST_F(PrintTest, ThePrintDialogsRangeCopiesAndCollation) {
  report->put_PrintSetupDlgFlag(VARIANT_TRUE);
  report->put_NumberOfCopy(4);
  std::vector<std::string> offered;
  responder->Push([&](const win::Question& q) {
    offered.push_back(U8(q.caption));
    auto text = [&](int id) {
      WCHAR buffer[64] = {};
      GetDlgItemTextW(q.dialog, id, buffer, 64);
      return U8(buffer);
    };
    offered.push_back(text(gdi::kPrintDlgFrom) + "-" + text(gdi::kPrintDlgTo) + " x" + text(gdi::kPrintDlgCopies) +
                      (IsDlgButtonChecked(q.dialog, gdi::kPrintDlgCollate) ? " collated" : ""));
    SetDlgItemTextW(q.dialog, gdi::kPrintDlgFrom, u"2");
    SetDlgItemTextW(q.dialog, gdi::kPrintDlgTo, u"3");
    SetDlgItemTextW(q.dialog, gdi::kPrintDlgCopies, u"3");
    CheckDlgButton(q.dialog, gdi::kPrintDlgCollate, BST_UNCHECKED);
    return static_cast<int>(IDOK);
  });
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(offered, (std::vector<std::string>{"Print", "1-5 x4 collated"}));
  const auto files = Printed();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(PageNumbers(files[0]), (std::vector<int>{2, 2, 2, 3, 3, 3}));
  EXPECT_EQ(Completions(), 1u);

  // Cancel: nothing printed, nothing told.
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Printed().size(), 1u);
  EXPECT_EQ(Completions(), 1u);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), 0);
}

TEST_F(PrintTest, APrinterThatDoesNotExistOpensTheDialogAndANamedOnePrints) {
  report->put_PrinterName(core::Bstr(u"Label").get());
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Printed("Label").size(), 1u);
  EXPECT_TRUE(responder->Asked().empty());

  report->put_PrinterName(core::Bstr(u"Nowhere").get());
  responder->Push(u"OK");
  ASSERT_EQ(report->Print(), S_OK);
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(U8(responder->Asked()[0].caption), "Print");
  EXPECT_EQ(Printed("Office").size(), 1u);
  EXPECT_EQ(Completions(), 2u);
}

TEST_F(PrintTest, WithoutAPrinterNoJobStarts) {
  printers = false;
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Msg(), "[REPT-609] Cannot start print job");
  EXPECT_EQ(Completions(), 0u);
  // Nor does the dialog open.
  report->put_PrintSetupDlgFlag(VARIANT_TRUE);
  sink->events.clear();
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Msg(), "[REPT-609] Cannot start print job");
  EXPECT_EQ(sink->events.size(), 1u);
  EXPECT_TRUE(responder->Asked().empty());
  // A dialog that fails: its error code.
  printers = true;
  responder->Push([&](const win::Question&) {
    printers = false;
    return static_cast<int>(IDOK);
  });
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Msg(), "[REPT-50031] An error has occurred in the printer setting.\t\nSystem Error Code=4106");
  EXPECT_EQ(Completions(), 0u);
}

// The print service's queues, on a private scheduler whose queues print to
// listeners of the test: the report reaches them by PrinterName and as the
// default printer, one PDF job of its pages with the copies as the job's.
class ServicePrintTest : public PrintTest {
 protected:
  static void SetUpTestSuite() {
    server = new gdi::testing::PrintServer();
    office = new gdi::testing::JobListener();
    labels = new gdi::testing::JobListener();
    ready = server->running() && server->AddQueue("Office", office->device()) &&
            server->AddQueue("Labels", labels->device()) && server->SetDefault("Office");
  }
  static void TearDownTestSuite() {
    delete labels;
    delete office;
    delete server;
  }
  void SetUp() override {
    PrintTest::SetUp();
    if (!server->running()) GTEST_SKIP() << server->problem();
    ASSERT_TRUE(ready) << server->Log();
    gdi::SetPrinterSettingsSource(nullptr);
    service = std::make_unique<gdi::testing::ServerSetting>(server->socket());
  }
  void TearDown() override {
    service.reset();
    PrintTest::TearDown();
  }
  std::unique_ptr<gdi::testing::ServerSetting> service;
  std::vector<int> NumbersOf(const std::string& document) const {
    const auto path = folder / "job.pdf";
    std::filesystem::create_directories(folder);
    std::ofstream(path, std::ios::binary) << document;
    return PageNumbers(path);
  }

  static gdi::testing::PrintServer* server;
  static gdi::testing::JobListener* office;
  static gdi::testing::JobListener* labels;
  static bool ready;
};
gdi::testing::PrintServer* ServicePrintTest::server = nullptr;
gdi::testing::JobListener* ServicePrintTest::office = nullptr;
gdi::testing::JobListener* ServicePrintTest::labels = nullptr;
bool ServicePrintTest::ready = false;

TEST_F(ServicePrintTest, ByNameAndAsTheDefaultOneJobOfTheReportsPagesWithItsCopies) {
  // By PrinterName: the pages once, the printer makes the two copies.
  report->put_PrinterName(core::Bstr(u"Labels").get());
  report->put_NumberOfCopy(2);
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Completions(), 1u);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), 0) << Msg();
  auto jobs = labels->WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << server->Log();
  auto documents = gdi::testing::PdfDocuments(jobs[0]);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], documents[1]);
  EXPECT_EQ(NumbersOf(documents[0]), (std::vector<int>{1, 2, 3, 4, 5}));

  // The service's default printer, one copy.
  report->put_PrinterName(core::Bstr(u"").get());
  report->put_NumberOfCopy(1);
  const size_t before = office->Jobs().size();
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Completions(), 2u);
  jobs = office->WaitForJobs(before + 1);
  ASSERT_EQ(jobs.size(), before + 1);
  documents = gdi::testing::PdfDocuments(jobs.back());
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(NumbersOf(documents[0]), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(Printed().empty());  // nothing went to a folder printer
}

// A stopped queue: error 609 with its reason, no OnPrintCompleted, nothing
// printed.
TEST_F(ServicePrintTest, AStoppedQueueIsError609WithItsReason) {
  ASSERT_TRUE(server->Stop("Labels", "Out of labels"));
  const size_t before = labels->Jobs().size();
  report->put_PrinterName(core::Bstr(u"Labels").get());
  ASSERT_EQ(report->Print(), S_OK);
  ASSERT_TRUE(server->Start("Labels"));
  EXPECT_EQ(Msg(), "[REPT-609] Cannot start print job\nThe printer \"Labels\" is stopped: Out of labels");
  EXPECT_EQ(Completions(), 0u);
  EXPECT_EQ(labels->Jobs().size(), before);
}

// A disk that fills up under the folder printer: error 609 with the
// system's reason, no OnPrintCompleted, no file left.
TEST_F(PrintTest, AFullDiskIsAnErrorAndNoPrintedJob) {
  {
    core::testing::FileSizeLimit full(4096);
    ASSERT_EQ(report->Print(), S_OK);
  }
  EXPECT_EQ(Completions(), 0u);
  EXPECT_EQ(Msg().rfind("[REPT-609] Cannot start print job\ncannot write ", 0), 0u) << Msg();
  EXPECT_NE(Msg().find("PaxelWebReport.pdf.part: File too large"), std::string::npos) << Msg();
  EXPECT_TRUE(Printed().empty());
}

// Cancel pressed while page 3 is drawn: no document is left, nothing is
// told, and a request from the page meanwhile is refused.
TEST_F(PrintTest, CancelWhileAPageIsDrawnLeavesNoDocument) {
  ASSERT_EQ(Load({}), S_OK);  // the page is no document: objects are items of the container
  auto hook = com::Make<ReadHook>();
  page->objects[u"stop"] = ComPtr<IUnknown>(static_cast<IDispatch*>(hook.get()));
  report->put_Format(core::Bstr(u"<B> id=header right=1900 bottom=100 <I> id=@stop right=100 bottom=100 </I> </B>"
                                u"<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>")
                         .get());
  LONG inner = -1;
  hook->onRead = [&](int reads) {
    if (reads != 3) return;
    const CPaxelReport* running = report->CurrentReport();
    ASSERT_NE(running, nullptr);
    ASSERT_NE(running->CancelWindow(), nullptr);
    report->get_TotalPage(&inner);
    SendMessageW(running->CancelWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(hook->reads, 3);
  EXPECT_EQ(inner, 0);
  EXPECT_TRUE(Printed().empty());
  EXPECT_EQ(Completions(), 0u);
  EXPECT_EQ(com::testing::ErrorCodeOf(report.get()), 0);
  EXPECT_EQ(report->CurrentReport(), nullptr);
  // The next job prints.
  hook->onRead = nullptr;
  ASSERT_EQ(report->Print(), S_OK);
  EXPECT_EQ(Printed().size(), 1u);
}

// The PDF page is the report's paper, for every paper of the table in both
// orientations (B4 is the printer's own B4, 257 x 364 mm).
TEST_F(PrintTest, EveryPaperOfTheTablePrintsOnItsSize) {
  report->put_RecCount(-1);
  report->put_Format(core::Bstr(u"<B> id=default right=500 bottom=60 </B>").get());
  int job = 0;
  for (const PaperEntry& paper : PaperTable()) {
    if (paper.code == kUserPaperCode) continue;
    for (VARIANT_BOOL landscape : {VARIANT_FALSE, VARIANT_TRUE}) {
      report->put_PaperSize(core::Bstr(core::Utf8ToUtf16(paper.name)).get());
      report->put_Landscape(landscape);
      ASSERT_EQ(report->Print(), S_OK);
      ++job;
      const auto files = Printed();
      ASSERT_EQ(static_cast<int>(files.size()), job) << paper.name;
      const std::filesystem::path pdf =
          folder / "Office" / (job == 1 ? std::string("PaxelWebReport.pdf") : "PaxelWebReport (" + std::to_string(job) + ").pdf");
      const std::string info = RunTool("pdfinfo '" + pdf.string() + "' 2>&1");
      const size_t at = info.find("Page size:");
      ASSERT_NE(at, std::string::npos) << info;
      double width = 0, height = 0;
      ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info;
      int w = paper.width, h = paper.height;
      if (paper.code == 12) w = 2570, h = 3640;
      if (landscape == VARIANT_TRUE) std::swap(w, h);
      EXPECT_NEAR(width, w * 72.0 / 254.0, 0.6) << paper.name << " " << landscape;
      EXPECT_NEAR(height, h * 72.0 / 254.0, 0.6) << paper.name << " " << landscape;
    }
  }
}

// A4 landscape on the default printer's 4.2 mm edges: twice the whole
// unprintable width (both edges) comes off, as the report always did.
TEST_F(PrintTest, RealPrintSizesOnTheDefaultPrinter) {
  short width = 0, height = 0;
  ASSERT_EQ(report->get_RealPrintWidth(&width), S_OK);
  ASSERT_EQ(report->get_RealPrintHeight(&height), S_OK);
  EXPECT_EQ(width, 2970 - 2 * 84);
  EXPECT_EQ(height, 2100 - 2 * 84);
  printers = false;
  EXPECT_EQ(report->get_RealPrintWidth(&width), E_FAIL);
  EXPECT_EQ(report->get_RealPrintHeight(&height), E_FAIL);
}

// Pages 1 and 2 of a printed job, rendered by poppler at 50 dots per inch,
// against their golden pictures.
TEST_F(PrintTest, PrintedPagesLookAsTheirGoldenPictures) {
  ASSERT_EQ(report->Print(), S_OK);
  const auto files = Printed();
  ASSERT_EQ(files.size(), 1u);
  const std::string prefix = (folder / "page").string();
  RunTool("pdftoppm -r 50 -f 1 -l 2 -png '" + files[0].string() + "' '" + prefix + "' 2>&1");
  for (int page = 1; page <= 2; ++page) {
    std::ifstream in(prefix + "-" + std::to_string(page) + ".png", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<gdi::Picture> picture;
    ASSERT_EQ(gdi::Picture::Load(bytes.data(), bytes.size(), picture), S_OK) << page;
    const SIZE size = picture->SizePixels();
    gdi::testing::TestCanvas canvas(size.cx, size.cy);
    picture->Render(canvas.Dc(), 0, 0, size.cx, size.cy, 0, picture->SizeHimetric().cy, picture->SizeHimetric().cx,
                    -picture->SizeHimetric().cy, nullptr);
    EXPECT_TRUE(gdi::testing::MatchesGolden(canvas, "report_printed" + std::to_string(page), 48, 300));
  }
}

// The save dialog: its fields from SaveToFileENV, the page's name confirmed
// before anything is written, Defer staying open, refusals told.
class SaveTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    report->put_Landscape(VARIANT_FALSE);
    std::filesystem::create_directories(folder / "out");
  }
  static std::string Field(HWND dialog, int id) {
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return U8(text);
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveTest, DeferWritesTheConfirmedNameAndStaysOpen) {
  const std::string name = (folder / "out" / "r.bmp").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("FileName='" + name +
                                                         "'; filetype=BMP; bpp=24; sizetype=userdefine; width=800; "
                                                         "height=600"))
                                .get());
  std::vector<std::string> seen;
  responder->Push([&](const win::Question& q) {
    seen.push_back(Field(q.dialog, 219) + "|" + Field(q.dialog, 232) + "x" + Field(q.dialog, 233) + "|" +
                   Field(q.dialog, 239));
    SendMessageW(GetDlgItem(q.dialog, IDOK), BM_CLICK, 0, 0);  // Defer
    return win::kActedOnDialog;
  });
  responder->Push(IDOK);  // the name is confirmed
  responder->Push([&](const win::Question& q) {
    seen.push_back(Field(q.dialog, IDCANCEL) + "|" + Field(q.dialog, 237) + "|" + Field(q.dialog, 236));
    return static_cast<int>(IDCANCEL);
  });
  ASSERT_EQ(report->SaveToFile(VARIANT_FALSE), S_OK);
  // 800 x 600 on A4 portrait: the height given, the width that follows.
  EXPECT_EQ(seen, (std::vector<std::string>{name + "|424x600|5", "Close|5 / 5|100%"}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"r_1.bmp", "r_2.bmp", "r_3.bmp", "r_4.bmp", "r_5.bmp"}));
  EXPECT_EQ(U8(responder->Asked()[1].caption), "Save As");
  EXPECT_EQ(report->CurrentReport(), nullptr);
}

TEST_F(SaveTest, RefusalsAndAnUnconfirmedNameWriteNothing) {
  const std::string name = (folder / "out" / "r.jpg").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("filename=" + name + ";pts=5-3")).get());
  // Immediate: the name is not confirmed, nothing is written, the dialog
  // stays for the user, who closes it.
  responder->Push(IDCANCEL);
  responder->Push([&](const win::Question& q) {
    // Confirmed now, but the pages run backwards; then a page too far.
    SendMessageW(GetDlgItem(q.dialog, 211), BM_CLICK, 0, 0);
    SetDlgItemTextW(q.dialog, 228, u"2,12");
    SendMessageW(GetDlgItem(q.dialog, 211), BM_CLICK, 0, 0);
    return static_cast<int>(IDCANCEL);
  });
  responder->Push(IDOK);
  ASSERT_EQ(report->SaveToFile(VARIANT_TRUE), S_OK);
  const auto asked = responder->Asked();
  std::vector<std::string> boxes;
  for (const auto& q : asked)
    if (q.kind == win::QuestionKind::MessageBox) boxes.push_back(U8(q.caption) + ": " + U8(q.text));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Information: \"5-3\", start page is larger than end page!",
                                             "Information: \"12\" is larger than last page!"}));
  EXPECT_TRUE(Written().empty());
}

// The quality and the pages per file show what the page gave, or the
// defaults, beside their spins.
TEST_F(SaveTest, TheDialogShowsTheQualityAndPagesPerFileItWasGiven) {
  const struct {
    const char* environment;
    const char* fields;
  } cases[] = {{"", "80|1"}, {"quality=55; ppf=2", "55|2"}};
  for (const auto& c : cases) {
    report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16(c.environment)).get());
    std::string fields;
    responder->Push([&](const win::Question& q) {
      fields = Field(q.dialog, 238) + "|" + Field(q.dialog, 225);
      return static_cast<int>(IDCANCEL);
    });
    ASSERT_EQ(report->SaveToFile(VARIANT_FALSE), S_OK);
    EXPECT_EQ(fields, c.fields) << c.environment;
  }
  EXPECT_TRUE(Written().empty());
}

// The file type enables quality or depth; the radio groups enable their
// edits; a name chosen with "..." counts as confirmed.
TEST_F(SaveTest, FieldsFollowTheirChoicesAndBrowsingConfirmsTheName) {
  const std::string name = (folder / "out" / "r.bmp").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("filename='" + name + "';filetype=bmp;bpp=16")).get());
  std::vector<std::string> states;
  auto state = [&](HWND d) {
    auto on = [&](int id) { return IsWindowEnabled(GetDlgItem(d, id)) ? '1' : '0'; };
    return std::string{on(238), on(222), on(225), on(228), on(232), on(233)};
  };
  auto choose = [](HWND d, int box, int index) {
    SendDlgItemMessageW(d, box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, box)));
  };
  auto click = [](HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); };
  responder->Push([&](const win::Question& q) {
    const HWND d = q.dialog;
    states.push_back(state(d));  // BMP: depth, not quality
    choose(d, 221, kSaveJpeg);
    states.push_back(state(d));
    click(d, 224);  // a count of pages per file
    click(d, 227);  // chosen pages
    click(d, 231);  // a size of one's own
    states.push_back(state(d));
    click(d, 223);  // all pages in one file
    click(d, 226);
    click(d, 229);
    choose(d, 221, kSaveBmp);
    states.push_back(state(d));
    click(d, 220);  // "...": the user confirms the name there
    click(d, IDOK);  // Defer: no second question about the name
    return win::kActedOnDialog;
  });
  responder->Push(IDOK);
  responder->Push(IDCANCEL);
  ASSERT_EQ(report->SaveToFile(VARIANT_FALSE), S_OK);
  EXPECT_EQ(states, (std::vector<std::string>{"011000", "101000", "101111", "010000"}));
  int saveAs = 0;
  for (const auto& q : responder->Asked()) saveAs += U8(q.caption) == "Save As";
  EXPECT_EQ(saveAs, 1);
  // One file of the five pages at 16 bits.
  EXPECT_EQ(Written(), (std::vector<std::string>{"r.bmp"}));
  std::ifstream bmp(folder / "out" / "r.bmp", std::ios::binary);
  std::vector<unsigned char> header(30);
  bmp.read(reinterpret_cast<char*>(header.data()), 30);
  EXPECT_EQ(header[28], 16);
  const int width = header[18] | (header[19] << 8), height = header[22] | (header[23] << 8);
  EXPECT_EQ(height % 5, 0);
  EXPECT_GT(height / 5, width);  // five portrait pages, one under the other
}

// A name that cannot be written, through the dialog: the temporary folder
// is offered; declined, nothing is written and the dialog is ready again;
// accepted, the pages go there and the File Name field shows where.
TEST_F(SaveTest, ANameThatCannotBeWrittenIsOfferedAgainFromTheDialog) {
  const std::string name = (folder / "no folder" / "r.bmp").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("filename='" + name + "';filetype=bmp;ppf=0")).get());
  WCHAR temp[512] = {};
  GetTempPathW(512, temp);
  const std::filesystem::path offered = std::filesystem::path(U8(temp)) / "r.bmp";
  std::filesystem::remove(offered);
  std::vector<std::string> seen;
  auto defer = [&](const win::Question& q) {
    seen.push_back(Field(q.dialog, 219) + "|" + Field(q.dialog, IDCANCEL));
    SendMessageW(GetDlgItem(q.dialog, IDOK), BM_CLICK, 0, 0);
    return win::kActedOnDialog;
  };
  responder->Push(defer);
  responder->Push(IDOK);      // the page's name is confirmed
  responder->Push(IDCANCEL);  // the temporary folder declined
  responder->Push(defer);     // Defer again: the name stays confirmed
  responder->Push(IDOK);      // the temporary folder taken
  responder->Push([&](const win::Question& q) {
    seen.push_back(Field(q.dialog, 219) + "|" + Field(q.dialog, IDCANCEL));
    return static_cast<int>(IDCANCEL);
  });
  ASSERT_EQ(report->SaveToFile(VARIANT_FALSE), S_OK);
  EXPECT_EQ(seen, (std::vector<std::string>{name + "|Close", name + "|Close", offered.string() + "|Close"}));
  std::vector<std::string> questions;
  for (const auto& q : responder->Asked())
    if (U8(q.caption) == "Save As") questions.push_back(U8(q.text));
  EXPECT_EQ(questions, (std::vector<std::string>{name, offered.string(), offered.string()}));
  EXPECT_TRUE(Written().empty());
  // One file of all five pages.
  std::ifstream bmp(offered, std::ios::binary);
  std::vector<unsigned char> header(26);
  ASSERT_TRUE(bmp.read(reinterpret_cast<char*>(header.data()), 26));
  EXPECT_EQ(header[0], 'B');
  const int width = header[18] | (header[19] << 8), height = header[22] | (header[23] << 8);
  EXPECT_GT(height, 5 * width);
  bmp.close();
  std::filesystem::remove(offered);
}

// Cancel while the worker writes: it stops after its page, the files
// written so far are whole, and the dialog is ready for another save.
TEST_F(SaveTest, CancelDuringADeferredSaveKeepsWholeFilesAndTheDialog) {
  const std::string name = (folder / "out" / "r.bmp").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("filename='" + name + "';filetype=bmp;bpp=24")).get());
  std::vector<std::string> seen;
  responder->Push([&](const win::Question& q) {
    SendMessageW(GetDlgItem(q.dialog, IDOK), BM_CLICK, 0, 0);      // Defer
    SendMessageW(GetDlgItem(q.dialog, IDCANCEL), BM_CLICK, 0, 0);  // at once: Cancel
    return win::kActedOnDialog;
  });
  responder->Push(IDOK);  // the name is confirmed
  responder->Push([&](const win::Question& q) {
    seen.push_back(SaveTest::Field(q.dialog, IDCANCEL) + " " +
                   (IsWindowEnabled(GetDlgItem(q.dialog, IDOK)) ? "defer" : "-") + " " +
                   (IsWindowEnabled(GetDlgItem(q.dialog, 211)) ? "save" : "-"));
    return static_cast<int>(IDCANCEL);
  });
  ASSERT_EQ(report->SaveToFile(VARIANT_FALSE), S_OK);
  EXPECT_EQ(seen, (std::vector<std::string>{"Close defer save"}));
  const auto written = Written();
  ASSERT_LT(written.size(), 5u);
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i], "r_" + std::to_string(i + 1) + ".bmp");
    std::ifstream in(folder / "out" / written[i], std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (size_t(bytes[5]) << 24), bytes.size()) << written[i];
  }
}

// Items drawn by page objects: the pages are drawn on the page's own
// thread, with the progress sent there; and the preview's Save button
// opens the same dialog.
TEST_F(SaveTest, PageObjectsAreDrawnOnThePagesThreadFromThePreviewsSave) {
  ASSERT_EQ(Load({}), S_OK);
  auto hook = com::Make<ReadHook>();
  page->objects[u"chart"] = ComPtr<IUnknown>(static_cast<IDispatch*>(hook.get()));
  report->put_Format(core::Bstr(u"<B> id=header right=1900 bottom=100 <I> id=@chart right=100 bottom=100 </I> </B>"
                                u"<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>")
                         .get());
  com::testing::WriteProperty(report.get(), u"SaveToFileShowButton", Variant(true));
  const std::string name = (folder / "out" / "p.jpg").string();
  report->put_SaveToFileENV(core::Bstr(core::Utf8ToUtf16("filename='" + name + "';sizetype=predefine")).get());
  const auto pageThread = std::this_thread::get_id();
  int elsewhere = 0;
  hook->onRead = [&](int) { elsewhere += std::this_thread::get_id() != pageThread; };
  std::vector<std::string> seen;
  responder->Push([&](const win::Question& q) {  // the preview
    SendMessageW(GetDlgItem(q.dialog, 211), BM_CLICK, 0, 0);
    return static_cast<int>(IDCANCEL);
  });
  responder->Push([&](const win::Question& q) {  // the save dialog
    SendMessageW(GetDlgItem(q.dialog, IDOK), BM_CLICK, 0, 0);
    return win::kActedOnDialog;
  });
  responder->Push(IDOK);  // the name
  responder->Push([&](const win::Question& q) {
    seen.push_back(SaveTest::Field(q.dialog, 237) + " " + SaveTest::Field(q.dialog, 236));
    return static_cast<int>(IDCANCEL);
  });
  ASSERT_EQ(report->Preview(), S_OK);
  EXPECT_EQ(seen, (std::vector<std::string>{"5 / 5 100%"}));
  EXPECT_GE(hook->reads, 5);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"p_1.jpg", "p_2.jpg", "p_3.jpg", "p_4.jpg", "p_5.jpg"}));
}

// The preview over the five pages: a responder acts on it as a user would.
class PreviewTest : public PrintTest {
 protected:
  // Runs Preview; `act` sees the open dialog once it waits for the user
  // and answers the button that ends it.
  void RunPreview(std::function<int(HWND)> act) {
    responder->Push([act](const win::Question& q) { return act(q.dialog); });
    ASSERT_EQ(report->Preview(), S_OK);
  }

  static std::string Text(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return U8(text);
  }
  static std::string Zoom(HWND dialog) {
    const auto index = SendDlgItemMessageW(dialog, 201, CB_GETCURSEL, 0, 0);
    WCHAR text[16] = {};
    SendDlgItemMessageW(dialog, 201, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return U8(text);
  }
  static void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  static void Type(HWND dialog, const char16_t* text) { SetDlgItemTextW(dialog, 208, text); }
  // The events after the preview: closed, then closed with the print count.
  std::vector<std::string> Closings() const {
    std::vector<std::string> out;
    for (DISPID id : sink->events)
      if (id == event::kOnPreviewDlgClosed || id == event::kOnPreviewDlgClosed2 || id == event::kOnPrintCompleted)
        out.push_back(std::to_string(id));
    return out;
  }
  // The page view painted onto a raster surface of its size.
  std::unique_ptr<gdi::testing::TestCanvas> PaintView() {
    CPreviewDlg* preview = report->PreviewDialog();
    RECT client{};
    GetClientRect(preview->View().Window(), &client);
    auto canvas = std::make_unique<gdi::testing::TestCanvas>(client.right, client.bottom, RGB(192, 192, 192));
    preview->View().Paint(canvas->Dc());
    SetMapMode(canvas->Dc(), MM_TEXT);
    SetWindowOrgEx(canvas->Dc(), 0, 0, nullptr);
    return canvas;
  }
  std::vector<COLORREF> Picture() {
    const auto painted = PaintView();
    const gdi::testing::TestCanvas& canvas = *painted;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.At(x, y));
    return pixels;
  }
};

TEST_F(PreviewTest, ZoomPagesAndTypedPages) {
  com::testing::WriteProperty(report.get(), u"PreviewZoom", Variant(75));
  std::vector<std::string> seen;
  RunPreview([&](HWND dialog) {
    CPreviewDlg* preview = report->PreviewDialog();
    seen.push_back(Zoom(dialog) + " " + std::to_string(preview->View().Zoom()));
    seen.push_back(Text(dialog, 203) + " " + Text(dialog, 210) + " " + Text(dialog, 209));
    seen.push_back(IsWindowVisible(GetDlgItem(dialog, 211)) ? "save shown" : "no save");
    Click(dialog, 206);
    Click(dialog, 206);
    seen.push_back(Text(dialog, 208) + " " + std::to_string(preview->View().Page()));
    Click(dialog, 207);
    Click(dialog, 206);
    seen.push_back(Text(dialog, 208));
    for (const char16_t* typed : {u"0", u"9", u"3"}) {
      Type(dialog, typed);
      seen.push_back(Text(dialog, 208) + " " + std::to_string(preview->CurrentPage()) +
                     (GetFocus() == GetDlgItem(dialog, 208) ? " focus" : ""));
    }
    Click(dialog, 205);
    Click(dialog, 204);
    Click(dialog, 205);
    seen.push_back(Text(dialog, 208));
    return 104;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"100% 100", "5 Total Page : print", "no save", "3 2", "5",
                                            "5 5 focus", "5 5 focus", "3 3 focus", "1"}));
  EXPECT_EQ(Closings(), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(report->CurrentReport(), nullptr);
}

// Fit shows the whole page centred; a page narrower than the view at 100 %
// is centred and the bar's page is one larger than its range.
TEST_F(PreviewTest, FitAndCentredPages) {
  com::testing::WriteProperty(report.get(), u"PreviewZoom", Variant(0));
  std::string zoom;
  int fitOffsetX = 1, fitOffsetY = 1, offsetX = 0;
  SCROLLINFO horizontal{};
  RunPreview([&](HWND dialog) {
    CPreviewDlg* preview = report->PreviewDialog();
    zoom = Zoom(dialog);
    Picture();
    fitOffsetX = preview->View().OffsetX();
    fitOffsetY = preview->View().OffsetY();
    // 25 %: the page is narrower and shorter than the view.
    SendDlgItemMessageW(dialog, 201, CB_SETCURSEL, 0, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(201, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 201)));
    horizontal.cbSize = sizeof horizontal;
    horizontal.fMask = SIF_ALL;
    GetScrollInfo(preview->View().Window(), SB_HORZ, &horizontal);
    Picture();
    offsetX = preview->View().OffsetX();
    return IDCANCEL;
  });
  EXPECT_EQ(zoom, "Fit");
  // Fit: one direction fills the view, the other is centred.
  EXPECT_TRUE(fitOffsetX < 0 || fitOffsetY < 0) << fitOffsetX << "," << fitOffsetY;
  EXPECT_EQ(horizontal.nMax, 2970);  // A4 landscape
  EXPECT_EQ(static_cast<int>(horizontal.nPage), 2971);
  EXPECT_LT(offsetX, 0);
}

// The bars follow the view's size (the page window maximises the preview
// after it opened): a page that fits needs no bar, one that does not
// scrolls by what shows of it, and a position the new size still allows
// stays where it was.
TEST_F(PreviewTest, TheBarsFollowTheViewsSize) {
  struct Size {
    int width, height;
    bool horizontalFits, verticalFits;
  };
  // A4 landscape at 100 %: 2970 x 2100 tenths of a millimetre, about
  // 1123 x 794 pixels.
  const Size sizes[] = {{1400, 1000, true, true}, {400, 300, false, false}, {1400, 300, true, false}};
  std::vector<std::string> seen;
  int keptY = -1;
  RunPreview([&](HWND dialog) {
    HWND view = report->PreviewDialog()->View().Window();
    for (const Size& size : sizes) {
      MoveWindow(view, 0, kPreviewToolRowHeight, size.width, size.height, TRUE);
      for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(view, bar, &info);
        const bool fits = static_cast<long long>(info.nPage) > info.nMax;
        if (fits != (bar == SB_HORZ ? size.horizontalFits : size.verticalFits))
          seen.push_back(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         (bar == SB_HORZ ? " across" : " down") + " page " + std::to_string(info.nPage) + " of " +
                         std::to_string(info.nMax));
      }
    }
    // Scrolled down a page, then a little taller: the page stays scrolled.
    SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int scrolled = report->PreviewDialog()->View().OffsetY();
    MoveWindow(view, 0, kPreviewToolRowHeight, 1400, 320, TRUE);
    keptY = report->PreviewDialog()->View().OffsetY() == scrolled ? scrolled : -1;
    (void)dialog;
    return IDCANCEL;
  });
  EXPECT_EQ(seen, std::vector<std::string>{});
  EXPECT_GT(keptY, 0);
}

TEST_F(PreviewTest, APageDrawnAgainAfterLaterPagesIsTheSame) {
  bool same = false, differs = false;
  RunPreview([&](HWND dialog) {
    const auto first = Picture();
    Click(dialog, 207);
    const auto last = Picture();
    Click(dialog, 204);
    same = Picture() == first;
    differs = last != first;
    return IDCANCEL;
  });
  EXPECT_TRUE(same);
  EXPECT_TRUE(differs);
}

// What the preview shows of page 2 at 50 %, on a view of a fixed size.
TEST_F(PreviewTest, ThePageViewLooksAsItsGoldenPicture) {
  com::testing::WriteProperty(report.get(), u"PreviewZoom", Variant(50));
  RunPreview([&](HWND dialog) {
    Click(dialog, 206);
    MoveWindow(report->PreviewDialog()->View().Window(), 0, kPreviewToolRowHeight, 640, 480, FALSE);
    EXPECT_TRUE(gdi::testing::MatchesGolden(*PaintView(), "report_preview2", 48, 300));
    return IDCANCEL;
  });
}

TEST_F(PreviewTest, PrintsFromThePreviewAreCountedAndOptionsActOnThem) {
  struct Case {
    LONG option;
    VARIANT_BOOL disabled;
    int clicks;
    std::vector<std::string> events;
    int jobs;
  };
  const Case cases[] = {
      {0, VARIANT_FALSE, 2, {"2", "2", "3", "4"}, 2},  // two prints: OnPreviewDlgClosed2(2)
      {1, VARIANT_FALSE, 2, {"2", "3", "4"}, 1},       // closed after the first print
      {2, VARIANT_FALSE, 2, {"2", "3", "4"}, 1},       // Print disabled after the first
      {0, VARIANT_TRUE, 1, {"3", "4"}, 0},             // Print disabled from the start
  };
  for (const Case& c : cases) {
    sink->events.clear();
    std::filesystem::remove_all(folder);
    report->put_PreviewOption(c.option);
    report->put_DisablePrintBtn(c.disabled);
    // One click each time the preview waits, as long as Print is enabled.
    responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(responder);
    int clicks = 0;
    for (int i = 0; i <= c.clicks; ++i)
      responder->Push([&](const win::Question& q) {
        if (clicks++ == c.clicks || !IsWindowEnabled(GetDlgItem(q.dialog, 209))) return static_cast<int>(IDCANCEL);
        Click(q.dialog, 209);
        return win::kActedOnDialog;
      });
    ASSERT_EQ(report->Preview(), S_OK);
    EXPECT_EQ(Closings(), c.events) << c.option;
    const auto files = Printed();
    EXPECT_EQ(static_cast<int>(files.size()), c.jobs) << c.option;
    report->put_PreviewOption(0);
  }
}

// The print job's window takes the preview away while it prints; the
// preview comes back with the focus where it was, on Print, whatever had it
// before.
TEST_F(PreviewTest, PrintKeepsTheFocusAfterThePrintJob) {
  std::string focus;
  RunPreview([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, 207));
    SetFocus(GetDlgItem(dialog, 209));
    Click(dialog, 209);
    const HWND now = GetFocus();
    focus = now ? std::to_string(GetDlgCtrlID(now)) : "none";
    return IDCANCEL;
  });
  EXPECT_EQ(focus, "209");
  EXPECT_EQ(Printed().size(), 1u);
}

bool KeyExists(const std::u16string& path) { return com::RegKeyExists(HKEY_CLASSES_ROOT, path); }

std::string ReadText(const std::u16string& path) {
  std::u16string text;
  return com::RegGetString(HKEY_CLASSES_ROOT, path, u"", &text) == ERROR_SUCCESS ? U8(text) : "<none>";
}

TEST(ReportRegistration, TheControlAndItsPageClass) {
  ASSERT_EQ(com::RegisterServerClass(common::FrameControlRegistration(ReportIdentity()), u"/lib/libQvReport.so"), S_OK);
  ASSERT_EQ(com::RegisterServerClass(common::FramePageRegistration(ReportIdentity()), u"/lib/libQvReport.so"), S_OK);
  const std::u16string key = u"CLSID\\{CC26E2A9-760B-4EA6-8DDF-DB423FD24089}";
  EXPECT_EQ(ReadText(key), "QvReport Class");
  EXPECT_EQ(ReadText(key + u"\\MiscStatus\\1"), "132497");
  EXPECT_EQ(ReadText(key + u"\\ToolboxBitmap32"), "/lib/libQvReport.so, 101");
  EXPECT_EQ(ReadText(key + u"\\TypeLib"), "{F8BE2850-91B7-473B-92F2-EB9D9DCF601B}");
  EXPECT_EQ(ReadText(u"Report.QvReport\\CurVer"), "Report.QvReport.1");
  for (const char16_t* category : {u"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"{7DD95802-9882-11CF-9FA9-00AA006C42C4}"})
    EXPECT_TRUE(KeyExists(key + u"\\Implemented Categories\\" + category)) << U8(category);
  const std::u16string page = u"CLSID\\{62735E46-9F29-4B2F-B495-28DC9A4CF8CF}";
  EXPECT_EQ(ReadText(page), "QvReportPropPage Class");
  EXPECT_EQ(ReadText(page + u"\\ProgID"), "Report.QvReportPropPage.1");
  EXPECT_FALSE(KeyExists(page + u"\\MiscStatus"));
}

}  // namespace
}  // namespace folio::report
