// The frame of the list, input and report controls, through a small
// control of its own: code page, errors, PARAM load and save, property
// notification, keys, fonts, safety and registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "com/misc_status.h"
#include "com/registry.h"
#include "common/control_frame.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "test_site.h"
#include "test_support.h"
#include "win/input.h"

namespace folio::common {
namespace {

using com::ComPtr;
using core::Variant;

constexpr CLSID CLSID_FrameProbe = core::MakeGuid("5E0A8F4C-1B7D-4B8E-9C43-2F1D6A0B7E11");
constexpr IID DIID__IFrameProbeEvents = core::MakeGuid("5E0A8F4C-1B7D-4B8E-9C43-2F1D6A0B7E12");
constexpr DISPID kText = 1, kNumber = 2, kRatio = 3, kFlag = 4;
constexpr DISPID kOnError = 9;

struct IFrameProbe : IDispatch {
  FOLIO_IID("5E0A8F4C-1B7D-4B8E-9C43-2F1D6A0B7E13");
  virtual HRESULT get_Text(BSTR* p) = 0;
  virtual HRESULT put_Text(BSTR v) = 0;
  virtual HRESULT get_Number(LONG* p) = 0;
  virtual HRESULT put_Number(LONG v) = 0;
  virtual HRESULT get_Ratio(float* p) = 0;
  virtual HRESULT put_Ratio(float v) = 0;
  virtual HRESULT get_Flag(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_Flag(VARIANT_BOOL v) = 0;

 protected:
  ~IFrameProbe() = default;
};

const com::DispatchTable& ProbeTable() {
  using I = IFrameProbe;
  static const com::DispatchTable table(I::iid, u"IFrameProbe",
                                        {
                                            com::Prop(u"Text", kText, &I::get_Text, &I::put_Text),
                                            com::Prop(u"Number", kNumber, &I::get_Number, &I::put_Number),
                                            com::Prop(u"Ratio", kRatio, &I::get_Ratio, &I::put_Ratio),
                                            com::Prop(u"Flag", kFlag, &I::get_Flag, &I::put_Flag).Type(VT_BOOL),
                                        });
  return table;
}

const com::DispatchTable& ProbeEvents() {
  static const com::DispatchTable table(DIID__IFrameProbeEvents, u"_IFrameProbeEvents",
                                        {com::Event(u"OnError", kOnError)});
  return table;
}

const com::ControlClass& ProbeClass() {
  using com::Persisted;
  using com::PropertyEntry;
  static const com::ControlClass cls{
      .coclass = {CLSID_FrameProbe,
                  u"FrameProbe",
                  {{&ProbeTable, IMPLTYPEFLAG_FDEFAULT}, {&ProbeEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = {{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                      Persisted(u"Text", kText),
                      Persisted(u"Number", kNumber),
                      Persisted(u"Ratio", kRatio),
                      Persisted(u"Flag", kFlag)},
                     {kFlag, kRatio, kNumber, kText}},
      .miscStatus = com::kMiscStatusControl,
  };
  return cls;
}

const MessageCatalog& ProbeCatalog() {
  static const MessageSource english[] = {{50007, u"Failed to find the dataset.\t"}, {0, nullptr}};
  static const MessageSource korean[] = {{50007, u"데이터셋을 찾지 못했습니다.\t"}, {0, nullptr}};
  static const MessageTable en(1252, english);
  static const MessageTable ko(949, korean);
  static const MessageCatalog catalog{{{1252, kDefaultCharset, &en}, {949, kHangulCharset, &ko}}};
  return catalog;
}

const FrameSettings& ProbeFrame() {
  static const FrameSettings settings{.errorTag = "MENU", .catalog = &ProbeCatalog(), .onErrorEvent = kOnError};
  return settings;
}

class FrameProbe final : public com::Object<com::DispatchImpl<IFrameProbe, ProbeTable>,
                                            ControlFrame<ProbeClass, ProbeFrame>> {
 public:
  HRESULT get_Text(BSTR* p) override { return *p = text.Copy(), S_OK; }
  // "bad" is refused, as a control refuses a value it cannot take.
  HRESULT put_Text(BSTR v) override {
    if (core::BstrView(v) == u"bad") return E_INVALIDARG;
    if (!RequestEdit(kText)) return S_FALSE;
    text = core::Bstr(core::BstrView(v));
    Saved().Mark(kText);
    Changed(kText);
    return S_OK;
  }
  HRESULT get_Number(LONG* p) override { return *p = number, S_OK; }
  HRESULT put_Number(LONG v) override { return number = v, Saved().Mark(kNumber), S_OK; }
  HRESULT get_Ratio(float* p) override { return *p = ratio, S_OK; }
  HRESULT put_Ratio(float v) override { return ratio = v, Saved().Mark(kRatio), S_OK; }
  HRESULT get_Flag(VARIANT_BOOL* p) override { return *p = flag, S_OK; }
  HRESULT put_Flag(VARIANT_BOOL v) override { return flag = v, Saved().Mark(kFlag), S_OK; }

  using ControlFrameCore::BuildControlFont;
  using ControlFrameCore::GetVersionText;
  using ControlFrameCore::MarkedWriter;
  using ControlFrameCore::Saved;
  using ControlFrameCore::SetError;

  core::Bstr text{u""};
  LONG number = 0;
  float ratio = 0;
  VARIANT_BOOL flag = VARIANT_FALSE;
  // The key hook's verdict: none, or claimed with that answer.
  std::optional<HRESULT> claim;
  std::vector<UINT> keysSeen;

 protected:
  HRESULT OnDraw(HDC, const RECT&) override { return S_OK; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override {
    keysSeen.push_back(static_cast<UINT>(msg.wParam));
    if (!claim) return false;
    answer = *claim;
    return true;
  }
};

// The container's side of the keyboard: it translates what it is told to.
class ControlSite final : public com::Object<IOleClientSite, IOleControlSite, com::testing::InvokeOnly> {
 public:
  explicit ControlSite(Variant codePage) : m_codePage(std::move(codePage)) {}
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override { return *m = nullptr, E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer** c) override { return *c = nullptr, E_NOINTERFACE; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** d) override { return *d = nullptr, E_NOTIMPL; }
  HRESULT TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*, DWORD modifiers) override {
    flagsSeen.push_back(modifiers);
    return translates ? S_OK : S_FALSE;
  }
  HRESULT OnFocus(BOOL) override { return S_OK; }
  HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == DISPID_AMBIENT_CODEPAGE && m_codePage.vt != VT_EMPTY) return VariantCopy(result, &m_codePage);
    return DISP_E_MEMBERNOTFOUND;
  }
  bool translates = false;
  std::vector<DWORD> flagsSeen;

 private:
  Variant m_codePage;
};

class Counter final : public com::Object<com::testing::InvokeOnly> {
 public:
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id == kOnError) ++errors;
    return S_OK;
  }
  int errors = 0;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__IFrameProbeEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};

using com::testing::RecordingBag;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

class ControlFrameTest : public ::testing::Test {
 protected:
  ComPtr<FrameProbe> probe = com::Make<FrameProbe>();
  void TearDown() override { probe->SetClientSite(nullptr); }
  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
};

TEST_F(ControlFrameTest, CodePageComesOnlyFromQuickActivationAsUnsignedNumber) {
  struct Case {
    Variant given;
    bool quick;
    UINT kept;
  };
  // Only a VT_UI4 answer is taken: a number of any other type, in range or
  // not, and a text of digits count as no code page.
  auto typed = [](VARTYPE vt, LONG value) {
    Variant v(value);
    EXPECT_EQ(v.ChangeType(vt), S_OK);
    return v;
  };
  const Case cases[] = {
      {com::testing::CodePage(51949), true, 949},
      {com::testing::CodePage(50949), true, 949},
      {com::testing::CodePage(932), true, 932},
      {typed(VT_I4, 949), true, 0},
      {typed(VT_I4, -949), true, 0},
      {typed(VT_I2, 949), true, 0},
      {typed(VT_UI2, 949), true, 0},
      {typed(VT_INT, 949), true, 0},
      {typed(VT_UINT, 949), true, 0},
      {Variant(u"949"), true, 0},
      {Variant(), true, 0},
      {com::testing::CodePage(949), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "vt " << c.given.vt << (c.quick ? ", quick activation" : ", client site"));
    auto control = com::Make<FrameProbe>();
    auto site = com::Make<ControlSite>(c.given);
    if (c.quick)
      EXPECT_EQ(com::testing::QuickActivateOn(static_cast<IFrameProbe*>(control.get()), site.get()), S_OK);
    else
      EXPECT_EQ(control->SetClientSite(site.get()), S_OK);
    EXPECT_EQ(control->PageCodePage(), c.kept);
    control->SetClientSite(nullptr);
  }
}

TEST_F(ControlFrameTest, SetErrorComposesPrefixCatalogueAndDetailAndFiresOnce) {
  auto site = com::Make<ControlSite>(com::testing::CodePage(1252));
  auto counter = com::Make<Counter>();
  ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IFrameProbe*>(probe.get()), site.get(),
                                          static_cast<IDispatch*>(counter.get())),
            S_OK);
  probe->SetError(50007, u"abc");
  EXPECT_EQ(probe->ErrorCode(), 50007);
  EXPECT_EQ(U8(probe->ErrorMsg().view()), "[MENU-50007] Failed to find the dataset.\t\nabc");
  EXPECT_EQ(counter->errors, 1);
  // Without a detail no line feed; a code the catalogue lacks keeps the prefix.
  probe->SetError(1);
  EXPECT_EQ(U8(probe->ErrorMsg().view()), "[MENU-1] ");
  EXPECT_EQ(counter->errors, 2);
}

TEST_F(ControlFrameTest, ErrorTextIsCutAtTheBufferOnACharacterBoundary) {
  // Korean: two bytes a character in 949.
  std::u16string detail(3000, u'가');
  std::u16string text = ComposeFrameError(ProbeCatalog(), "MENU", 949, 50007, detail);
  const std::string narrow = core::ToNarrow(text, 949);
  EXPECT_LE(narrow.size(), 2047u);
  EXPECT_GE(narrow.size(), 2046u);
  EXPECT_EQ(text.back(), u'가');
  EXPECT_EQ(text.substr(0, 13), u"[MENU-50007] ");
}

TEST_F(ControlFrameTest, ADetailThePagesCodePageCannotWriteIsKeptWhole) {
  // A Korean column name on a Western page, a Japanese one on a Korean page.
  EXPECT_EQ(ComposeFrameError(ProbeCatalog(), "MENU", 1252, 50007, u"ColumnID=\uCEEC\uB7FC"),
            u"[MENU-50007] Failed to find the dataset.\t\nColumnID=\uCEEC\uB7FC");
  const std::u16string text = ComposeFrameError(ProbeCatalog(), "MENU", 949, 50007, u"\u5909\u6570 \U0001F600");
  EXPECT_EQ(text.substr(text.find(u'\n') + 1), u"\u5909\u6570 \U0001F600");
  EXPECT_EQ(text.find(u'?'), std::u16string::npos);
  // Cut at the buffer, a character the code page cannot write counts one byte.
  const std::u16string cut = ComposeFrameError(ProbeCatalog(), "MENU", 1252, 50007, std::u16string(3000, u'\uCEEC'));
  EXPECT_EQ(core::ToNarrow(cut, 1252).size(), 2047u);
  EXPECT_EQ(cut.back(), u'\uCEEC');
}

TEST_F(ControlFrameTest, LoadStopsAtTheFirstFailingPutAndSaveWritesOnlySetOnesInOrder) {
  auto bag = com::Make<RecordingBag>();
  bag->given = {{u"Number", Variant(LONG(7))}, {u"Text", Variant(u"bad")}, {u"Ratio", Variant(2.5)},
                {u"Unknown", Variant(u"x")}};
  EXPECT_EQ(probe->Load(bag.get(), nullptr), E_FAIL);
  EXPECT_EQ(probe->number, 0);  // Text stands before Number in the map
  EXPECT_EQ(probe->ratio, 0.0f);

  bag->given = {{u"Number", Variant(LONG(7))}, {u"Text", Variant(u"abc")}, {u"Flag", Variant(u"true")}};
  EXPECT_EQ(probe->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(U8(probe->text.view()), "abc");
  EXPECT_EQ(probe->number, 7);
  EXPECT_EQ(probe->flag, VARIANT_TRUE);

  auto saved = com::Make<RecordingBag>();
  EXPECT_EQ(probe->Save(saved.get(), TRUE, TRUE), S_OK);
  ASSERT_EQ(saved->written.size(), 3u);
  EXPECT_EQ(saved->written[0].first, u"Flag");
  EXPECT_EQ(saved->written[0].second.vt, VT_BOOL);
  EXPECT_EQ(saved->written[1].first, u"Number");
  EXPECT_EQ(saved->written[1].second.vt, VT_I4);
  EXPECT_EQ(saved->written[2].first, u"Text");
  EXPECT_EQ(saved->written[2].second.vt, VT_BSTR);

  auto fresh = com::Make<FrameProbe>();
  auto nothing = com::Make<RecordingBag>();
  EXPECT_EQ(fresh->Save(nothing.get(), TRUE, TRUE), S_OK);
  EXPECT_TRUE(nothing->written.empty());
  EXPECT_EQ(fresh->Save(nullptr, TRUE, TRUE), E_POINTER);
}

// A control's own Save: the marked properties in its order, none after the
// first the bag refuses, and that refusal is the answer.
TEST_F(ControlFrameTest, MarkedWriterWritesTheMarkedOnesUntilTheBagRefuses) {
  class RefusingBag final : public com::Object<IPropertyBag> {
   public:
    HRESULT Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
    HRESULT Write(LPCOLESTR name, VARIANT*) override {
      written.emplace_back(name);
      return written.size() == refuseAt ? STG_E_MEDIUMFULL : S_OK;
    }
    size_t refuseAt = 0;
    std::vector<std::u16string> written;
  };
  auto probe = com::Make<FrameProbe>();
  probe->Saved().Mark(kText);
  probe->Saved().Mark(kRatio);
  probe->Saved().Mark(kFlag);
  auto save = [&](RefusingBag* bag) {
    FrameProbe::MarkedWriter write(bag, probe->Saved());
    write(kText, u"Text", Variant(u"a"));
    write(kNumber, u"Number", Variant(1));
    write(kRatio, u"Ratio", Variant(2.0));
    write(kFlag, u"Flag", Variant(true));
    return write.Result();
  };
  auto all = com::Make<RefusingBag>();
  EXPECT_EQ(save(all.get()), S_OK);
  EXPECT_EQ(all->written, (std::vector<std::u16string>{u"Text", u"Ratio", u"Flag"}));
  auto refusing = com::Make<RefusingBag>();
  refusing->refuseAt = 2;
  EXPECT_EQ(save(refusing.get()), STG_E_MEDIUMFULL);
  EXPECT_EQ(refusing->written, (std::vector<std::u16string>{u"Text", u"Ratio"}));
}

TEST_F(ControlFrameTest, RefusedRequestEditAnswersSFalseWithoutChange) {
  auto watcher = com::Make<com::testing::PropertyWatcher>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(probe->FindConnectionPoint(IPropertyNotifySink::iid, point.put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(watcher.get(), &cookie), S_OK);
  watcher->allow = false;
  core::Bstr value(u"x");
  EXPECT_EQ(probe->put_Text(value.get()), S_FALSE);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"request 1"}));
  EXPECT_EQ(U8(probe->text.view()), "");
  watcher->allow = true;
  watcher->calls.clear();
  EXPECT_EQ(probe->put_Text(value.get()), S_OK);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"request 1", "changed 1"}));
  // Frozen events neither ask nor tell.
  watcher->allow = false;
  watcher->calls.clear();
  probe->FreezeEvents(TRUE);
  EXPECT_EQ(probe->put_Text(value.get()), S_OK);
  EXPECT_TRUE(watcher->calls.empty());
  probe->FreezeEvents(FALSE);
  point->Unadvise(cookie);
}

TEST_F(ControlFrameTest, TranslateAcceleratorAsksTheHookThenTheSite) {
  struct Case {
    std::optional<HRESULT> claim;
    bool hasSite;
    bool siteTranslates;
    BYTE heldKey;  // 0: none
    HRESULT answer;
    std::vector<DWORD> siteFlags;
  };
  const Case cases[] = {
      {S_OK, true, true, 0, S_OK, {}},
      {S_FALSE, true, true, 0, S_FALSE, {}},
      {std::nullopt, true, true, 0, S_OK, {0}},
      {std::nullopt, true, false, 0, S_FALSE, {0}},
      {std::nullopt, true, false, VK_SHIFT, S_FALSE, {KEYMOD_SHIFT}},
      {std::nullopt, true, false, VK_CONTROL, S_FALSE, {KEYMOD_CONTROL}},
      {std::nullopt, true, false, VK_MENU, S_FALSE, {KEYMOD_ALT}},
      {std::nullopt, false, false, 0, S_FALSE, {}},
  };
  for (const Case& c : cases) {
    auto control = com::Make<FrameProbe>();
    auto site = com::Make<ControlSite>(Variant());
    site->translates = c.siteTranslates;
    if (c.hasSite) control->SetClientSite(site.get());
    control->claim = c.claim;
    BYTE keys[256] = {};
    if (c.heldKey) keys[c.heldKey] = 0x80;
    SetKeyboardState(keys);
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_LEFT;
    EXPECT_EQ(control->TranslateAccelerator(&msg), c.answer);
    EXPECT_EQ(control->keysSeen, std::vector<UINT>{VK_LEFT});
    EXPECT_EQ(site->flagsSeen, c.siteFlags);
    control->SetClientSite(nullptr);
  }
  BYTE none[256] = {};
  SetKeyboardState(none);
}

TEST_F(ControlFrameTest, FontHeightAndCharsetProbe) {
  EXPECT_EQ(FontHeightOfPoints(9.0f, 96, false), -12);
  EXPECT_EQ(FontHeightOfPoints(9.6f, 96, false), -13);
  EXPECT_EQ(FontHeightOfPoints(9.6f, 96, true), -12);
  EXPECT_EQ(ProbeFontCharset(u"No Such Face Anywhere", kHangulCharset), DEFAULT_CHARSET);

  probe->BuildControlFont(u"Arial", 9.0f);
  ASSERT_NE(probe->ControlFont(), nullptr);
  EXPECT_TRUE(probe->OwnFont());
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(probe->ControlFont(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  // Size 0: the container's font, and without one none at all.
  probe->BuildControlFont(u"Arial", 0.0f);
  EXPECT_FALSE(probe->OwnFont());
  EXPECT_EQ(probe->ControlFont(), nullptr);
}

TEST_F(ControlFrameTest, SafetyOptionsOutsideThreeFail) {
  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(probe->QueryInterface(IObjectSafety::iid, safety.put_void()), S_OK);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, 4, 4), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, 3, 3), S_OK);
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IDispatch::iid, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 3u);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IObjectSafety::iid, &supported, &enabled), S_OK);
  const IID unknown = core::MakeGuid("00000000-1111-2222-3333-444444444444");
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(unknown, &supported, &enabled), E_NOINTERFACE);
}

TEST_F(ControlFrameTest, VersionWithoutAResourceIsANullText) {
  BSTR text = SysAllocString(u"stale");
  BSTR kept = text;
  EXPECT_EQ(probe->GetVersionText(&text), S_OK);
  EXPECT_EQ(text, nullptr);  // this test program carries no version
  SysFreeString(kept);
}

}  // namespace
}  // namespace folio::common
