// The image set object over the scripted source on a virtual clock: its
// loads and what the script and the bound controls hear of them, its
// properties, its sinks, and the pictures it hands out.
#include <gtest/gtest.h>

#include "com/com.h"
#include "common/imageset_sink.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "image_answer_fixtures.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "test_site.h"
#include "test_support.h"
#include "wimgdata.h"

namespace folio::imageset {
namespace {

using com::ComPtr;
using core::Bstr;
using core::Variant;
using namespace testing;
using namespace common::imageset_event;
using Log = std::vector<std::string>;

using com::testing::InvokeOnly;

// The page's script, connected to the image set's events.
class ScriptSink final : public com::Object<InvokeOnly> {
 public:
  explicit ScriptSink(Log* log) : m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    const char* names[] = {"", "OnLoadCompleted", "OnDataError", "OnLoadError", "OnLoadStarted"};
    std::string entry = std::string("script.") + (id >= 1 && id <= 4 ? names[id] : "?");
    if (params && params->cArgs == 1) entry += "(" + std::to_string(params->rgvarg[0].lVal) + ")";
    m_log->push_back(entry);
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__IImageSetEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  Log* m_log;
};

// A bound control: a handler base behind the platform's sink object.
class BoundControl final : public common::CPaxelImgDataNotifyImpl {
 public:
  BoundControl(Log* log, IOleClientSite* site) : m_log(log), m_site(site) {}
  HRESULT OnLoadStarted(LONG index) override { return Note("OnLoadStarted", index); }
  HRESULT OnLoadCompleted(LONG index, LONG rows) override {
    Note("OnLoadCompleted", index, rows);
    if (onCompleted) onCompleted();
    return S_OK;
  }
  HRESULT OnLoadError(LONG index) override { return Note("OnLoadError", index); }
  IOleClientSite* ImageNotifySite() override { return m_site; }
  std::function<void()> onCompleted;

 private:
  HRESULT Note(const char* what, LONG index, std::optional<LONG> rows = {}) {
    m_log->push_back("sink" + std::to_string(index) + "." + what + (rows ? "(" + std::to_string(*rows) + ")" : ""));
    return S_OK;
  }
  Log* m_log;
  IOleClientSite* m_site;
};

// The page: its container finds the image set by its element id.
class Page final : public com::Object<IOleItemContainer> {
 public:
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (!item || std::u16string_view(item) != u"imgs" || !imageSet) return E_FAIL;
    return imageSet->QueryInterface(riid, ppv);
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return S_OK; }
  IUnknown* imageSet = nullptr;
};

// The image set's place on the page: user mode (unless told otherwise) and
// a Korean page.
class Site final : public com::Object<IOleClientSite, InvokeOnly> {
 public:
  explicit Site(IOleContainer* page) : m_page(page) {}
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override {
    *m = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** c) override { return m_page.CopyTo(c); }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == DISPID_AMBIENT_USERMODE) {
      result->vt = VT_BOOL;
      result->boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    if (id == DISPID_AMBIENT_CODEPAGE) {
      result->vt = VT_UI4;
      result->ulVal = 949;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  bool userMode = true;

 private:
  ComPtr<IOleContainer> m_page;
};

// Picture bytes of a 4 x 2 bitmap in a format.
std::string Picture(HRESULT (*encode)(HBITMAP, std::vector<BYTE>&)) {
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
  std::vector<BYTE> bytes;
  EXPECT_EQ(encode(bitmap, bytes), S_OK);
  DeleteObject(bitmap);
  DeleteDC(screen);
  return std::string(bytes.begin(), bytes.end());
}
HRESULT Jpeg(HBITMAP b, std::vector<BYTE>& out) { return gdi::EncodeJpeg(b, 90, out); }

class ImageSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<core::VirtualClock>();
    clockScope = std::make_unique<core::ScopedClock>(clock);
    source = std::make_shared<net::ScriptedSource>(clock);
    installed = std::make_unique<net::ScopedSource>(source);
    page = com::Make<Page>();
    site = com::Make<Site>(page.get());
    imageSet = com::Make<CPaxelWImgData>();
    page->imageSet = static_cast<IImageSet*>(imageSet.get());
    ASSERT_EQ(imageSet->SetClientSite(site.get()), S_OK);
    script = com::Make<ScriptSink>(&log);
    auto container = ComPtr<IImageSet>(imageSet.get()).As<IConnectionPointContainer>();
    ASSERT_EQ(container->FindConnectionPoint(DIID__IImageSetEvents, events.put()), S_OK);
    ASSERT_EQ(events->Advise(static_cast<IDispatch*>(script.get()), &cookie), S_OK);
    bound = std::make_unique<BoundControl>(&log, site.get());
    sink = com::Make<common::CPaxelImgDataset>();
    ASSERT_EQ(sink->Connect(bound.get(), u"imgs", 2), S_OK);
    ASSERT_EQ(sink->Source(), static_cast<IImageSet*>(imageSet.get()));
  }
  void TearDown() override {
    sink->Disconnect();
    events->Unadvise(cookie);
    imageSet->SetClientSite(nullptr);
    page->imageSet = nullptr;
    imageSet = nullptr;
    installed.reset();
    clockScope.reset();
  }
  void Load(const std::u16string& url, bool sync = false) {
    imageSet->put_SyncLoad(sync ? VARIANT_TRUE : VARIANT_FALSE);
    imageSet->put_DataID(Bstr(url).get());
    imageSet->Reset();
    com::PumpMessages();
  }
  std::u16string Text(HRESULT (IImageSet::*get)(BSTR*)) {
    Bstr value;
    (static_cast<IImageSet*>(imageSet.get())->*get)(&value);
    return std::u16string(value.view());
  }
  ComPtr<IPicture> GetPicture(const char* name, HRESULT* hr = nullptr) {
    IPicture* picture = nullptr;
    std::string key(name);
    HRESULT result = imageSet->GetPicture(key.data(), &picture);
    if (hr) *hr = result;
    ComPtr<IPicture> held;
    held.Attach(picture);
    return held;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock;
  std::unique_ptr<core::ScopedClock> clockScope;
  std::shared_ptr<net::ScriptedSource> source;
  std::unique_ptr<net::ScopedSource> installed;
  ComPtr<Page> page;
  ComPtr<Site> site;
  ComPtr<CPaxelWImgData> imageSet;
  ComPtr<ScriptSink> script;
  ComPtr<IConnectionPoint> events;
  DWORD cookie = 0;
  Log log;
  std::unique_ptr<BoundControl> bound;
  ComPtr<common::CPaxelImgDataset> sink;
};

TEST_F(ImageSetTest, ALoadIsToldToTheScriptAndTheBoundControlsInOrder) {
  source->On(u"http://server.test/images*", net::Script::Ok(OlderAnswer(0, "srv:Loaded", {{"a", 1, "A"}, {"b", 1, "B"}})));
  Load(u"http://server.test/images");
  EXPECT_EQ(log, (Log{"script.OnLoadStarted", "sink2.OnLoadStarted", "script.OnLoadCompleted(2)",
                      "sink2.OnLoadCompleted(2)"}));
  EXPECT_EQ(imageSet->PictureCount(), 2);
  EXPECT_EQ(Text(&IImageSet::get_ErrorMsg), u"Loaded");
  // The URL the server was asked: the mark (and the version, none in a test
  // program) before the query it had.
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"http://server.test/images?X-UIClient=N40/I");
  imageSet->put_DataID(Bstr(u"http://server.test/images?a=1&b=2").get());
  imageSet->Reset();
  com::PumpMessages();
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"http://server.test/images?X-UIClient=N40/I&a=1&b=2");
  imageSet->Reset();  // marked already: nothing added
  com::PumpMessages();
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"http://server.test/images?X-UIClient=N40/I&a=1&b=2");
  ASSERT_EQ(source->Requests().size(), 3u);
  EXPECT_EQ(source->Requests()[2].url, u"http://server.test/images?X-UIClient=N40/I&a=1&b=2");
}

TEST_F(ImageSetTest, ASynchronousLoadCompletesBeforeItStartsAndFailsOnce) {
  source->On(u"http://server.test/good*", net::Script::Ok(OlderAnswer(0, "x", {{"a", 1, "A"}})));
  source->On(u"http://server.test/bad*", net::Script::Ok("not an answer"));
  Load(u"http://server.test/good", true);
  EXPECT_EQ(log, (Log{"script.OnLoadCompleted(1)", "sink2.OnLoadCompleted(1)", "script.OnLoadStarted",
                      "sink2.OnLoadStarted"}));
  log.clear();
  Load(u"http://server.test/bad", true);
  EXPECT_EQ(log, (Log{"script.OnLoadError", "sink2.OnLoadError"}));
  EXPECT_EQ(Text(&IImageSet::get_ErrorMsg), u"지원되지 않는 버전이거나 옳지 않은 Data입니다.");
  // A failed load keeps the pictures it had.
  EXPECT_EQ(imageSet->PictureCount(), 1);
}

TEST_F(ImageSetTest, AnswersThatCannotBeRecognisedOrReadEndWithTheirErrors) {
  struct Case {
    const char* name;
    std::string answer;
    Log heard;
    std::u16string message;
  };
  const Case cases[] = {
      {"unrecognised", "plain text", {"script.OnLoadError", "sink2.OnLoadError"},
       u"지원되지 않는 버전이거나 옳지 않은 Data입니다."},
      {"unreadable", OlderAnswer(-3, "srv:refused", {{"a", 1, "A"}}), {"script.OnDataError"}, u"성공적으로 저장되었습니다."},
      {"refused parts", OlderUnit(0, "x", 'S', PictureBody({{"a", 1, "A"}})) + OlderUnit(0, "x", 'Q', ""),
       {"script.OnLoadError", "sink2.OnLoadError", "script.OnDataError"},
       u"MIME type이 S/F/X중 어느 것에도 속하지 않습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->On(u"http://server.test/" + core::Utf8ToUtf16(c.name) + u"*", net::Script::Ok(c.answer));
    log.clear();
    Load(u"http://server.test/" + core::Utf8ToUtf16(c.name));
    Log heard(log.begin() + 2, log.end());  // after the start
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(Text(&IImageSet::get_ErrorMsg), c.message);
    EXPECT_EQ(imageSet->PictureCount(), 0);
  }
  EXPECT_EQ(com::testing::ErrorCodeOf(imageSet.get()), 0);  // from the last error block read
}

TEST_F(ImageSetTest, AFailedDownloadEmptiesDataIdAndNamesThePathThatFailed) {
  source->On(u"http://server.test/fails*", net::Script().Respond(200).Fail(INET_E_DOWNLOAD_FAILURE, u"reset"));
  Load(u"http://server.test/fails");
  EXPECT_EQ(log, (Log{"script.OnLoadStarted", "sink2.OnLoadStarted", "script.OnLoadError", "sink2.OnLoadError"}));
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"");
  // Not the message shown while the download ran ("saved").
  EXPECT_EQ(Text(&IImageSet::get_ErrorMsg), u"경로에 오류가 발생하였습니다\n\t[http://server.test/fails?X-UIClient=N40/I]");
}

TEST_F(ImageSetTest, ResetDoesNothingWithoutDataIdOrOutsideUserMode) {
  imageSet->Reset();
  site->userMode = false;
  Load(u"http://server.test/x");
  com::PumpMessages();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(source->Requests().empty());
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"http://server.test/x");  // stored, not loaded
}

TEST_F(ImageSetTest, ASecondResetReplacesTheFirst) {
  using namespace std::chrono_literals;
  source->On(u"http://server.test/slow*", net::Script().Respond(200).At(10s).Data(OlderAnswer(0, "x", {})).Finish());
  source->On(u"http://server.test/fast*", net::Script::Ok(OlderAnswer(0, "x", {{"a", 1, "A"}})));
  Load(u"http://server.test/slow");
  EXPECT_EQ(source->Running(), 1u);
  Load(u"http://server.test/fast");
  EXPECT_EQ(source->Running(), 0u);  // the first download was stopped
  clock->Advance(20s);
  com::PumpMessages();
  EXPECT_EQ(log, (Log{"script.OnLoadStarted", "sink2.OnLoadStarted", "script.OnLoadStarted", "sink2.OnLoadStarted",
                      "script.OnLoadCompleted(1)", "sink2.OnLoadCompleted(1)"}));
}

TEST_F(ImageSetTest, PicturesByNameWithTheirSizes) {
  const std::string png = Picture(&gdi::EncodePng), bmp = Picture(&gdi::EncodeBmp), jpeg = Picture(&Jpeg);
  source->On(u"http://server.test/pictures*",
             net::Script::Ok(OlderAnswer(0, "x",
                                         {{"png", static_cast<long long>(png.size()), png},
                                          {"bmp", static_cast<long long>(bmp.size()), bmp},
                                          {"jpeg", static_cast<long long>(jpeg.size()), jpeg},
                                          {"broken", 5, "xxxxx"}})));
  // A bound control asks for a picture while it hears the load complete.
  ComPtr<IPicture> fromHandler;
  bound->onCompleted = [&] { fromHandler = GetPicture("PNG"); };
  Load(u"http://server.test/pictures");
  ASSERT_TRUE(fromHandler);
  for (const char* name : {"png", "bmp", "jpeg"}) {
    SCOPED_TRACE(name);
    ComPtr<IPicture> picture = GetPicture(name);
    ASSERT_TRUE(picture);
    LONG width = 0, height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(width, 106);  // 4 x 2 pixels in HIMETRIC
    EXPECT_EQ(height, 53);
  }
  HRESULT hr = E_FAIL;
  EXPECT_FALSE(GetPicture("broken", &hr));
  EXPECT_EQ(hr, S_OK);
  // A name without a picture leaves the caller's variable as it was.
  IPicture* untouched = reinterpret_cast<IPicture*>(0x1234);
  std::string missing = "missing";
  EXPECT_EQ(imageSet->GetPicture(missing.data(), &untouched), S_OK);
  EXPECT_EQ(untouched, reinterpret_cast<IPicture*>(0x1234));
}

// A sink that leaves while it is told.
class LeavingSink final : public com::Object<com::DispatchImpl<IImageSetNotify, common::ImageSetNotifyTable>> {
 public:
  HRESULT OnLoadStarted() override {
    ++heard;
    if (from) from->RemoveSink(static_cast<IImageSetNotify*>(this));
    from = nullptr;
    return S_OK;
  }
  HRESULT OnLoadCompleted(LONG) override { return S_OK; }
  HRESULT OnLoadError() override { return S_OK; }
  IImageSet* from = nullptr;
  int heard = 0;
};

TEST_F(ImageSetTest, SinksAreRegisteredOnceAndMayLeaveWhileTheyAreTold) {
  auto leaving = com::Make<LeavingSink>();
  leaving->from = imageSet.get();
  EXPECT_EQ(imageSet->AddSink(static_cast<IImageSetNotify*>(leaving.get())), S_OK);
  EXPECT_EQ(imageSet->AddSink(static_cast<IImageSetNotify*>(leaving.get())), S_OK);  // once
  EXPECT_EQ(imageSet->RemoveSink(static_cast<IImageSet*>(imageSet.get())), E_FAIL);  // no sink at all
  auto stranger = com::Make<LeavingSink>();
  EXPECT_EQ(imageSet->RemoveSink(static_cast<IImageSetNotify*>(stranger.get())), S_OK);
  source->On(u"http://server.test/i*", net::Script::Ok(OlderAnswer(0, "x", {})));
  Load(u"http://server.test/i");
  Load(u"http://server.test/i");
  EXPECT_EQ(leaving->heard, 1);
  // The sink after the one that left was told all the same.
  EXPECT_EQ(std::count(log.begin(), log.end(), "sink2.OnLoadStarted"), 2);
}

TEST_F(ImageSetTest, PropertiesAndTheirSaving) {
  BSTR name = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(imageSet->get_Name(&name), S_OK);
  EXPECT_EQ(name, nullptr);
  imageSet->put_Name(Bstr(u"ignored").get());
  EXPECT_EQ(imageSet->get_Name(&name), S_OK);
  EXPECT_EQ(name, nullptr);
  imageSet->put_DataID(nullptr);
  EXPECT_EQ(Text(&IImageSet::get_DataID), u"");
  // Only what is set is saved: DataID when not empty, the flags when TRUE.
  class Bag final : public com::Object<IPropertyBag> {
   public:
    HRESULT Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_INVALIDARG; }
    HRESULT Write(LPCOLESTR name, VARIANT*) override {
      written.push_back(core::Utf16ToUtf8(name));
      return S_OK;
    }
    std::vector<std::string> written;
  };
  auto bag = com::Make<Bag>();
  auto persist = ComPtr<IImageSet>(imageSet.get()).As<IPersistPropertyBag>();
  ASSERT_EQ(persist->Save(bag.get(), TRUE, FALSE), S_OK);
  EXPECT_EQ(bag->written, (std::vector<std::string>{"_cx", "_cy"}));
  imageSet->put_CacheLoad(VARIANT_TRUE);
  imageSet->put_DataID(Bstr(u"x").get());
  bag->written.clear();
  ASSERT_EQ(persist->Save(bag.get(), TRUE, FALSE), S_OK);
  EXPECT_EQ(bag->written, (std::vector<std::string>{"_cx", "_cy", "CacheLoad", "DataID"}));
}

}  // namespace
}  // namespace folio::imageset
