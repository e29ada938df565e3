// The multi-row grid in-process: its properties with their ignore rules,
// the error event, the firing rule with zero, one and two sinks, the code
// page, the PARAMs and their save, its window's creation steps, its
// bitmaps and its registration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "com/registry.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "mgrid.h"
#include "mgrid/mgrid_resource.h"
#include "in_place_site.h"
#include "test_site.h"
#include "test_support.h"
#include "win/win.h"

namespace folio::mgrid {
namespace {

using com::ComPtr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

using ScriptSink = com::testing::EventLogSink<MGridEventsTable, DIID__IMGridEvents>;
using PlaceSite = com::testing::InPlaceSite;

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

constexpr const char16_t* kTwoColumns =
    u"<L><COLUMN id=\"A\"><HEADER left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"B\"><HEADER left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/></COLUMN></L>";

class MGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioMGridTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioMGridTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    grid->Close(OLECLOSE_NOSAVE);
    grid->SetClientSite(nullptr);
    grid = nullptr;
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioMGridTestPage", nullptr);
    com::PumpMessages();
  }
  // Quick activation with the code page answer and the sinks connected.
  void Activate(Variant codePage, std::vector<ComPtr<ScriptSink>> sinks = {}) {
    site = com::Make<PlaceSite>(m_page, RECT{0, 0, 400, 200}, codePage);
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IMGrid*>(grid.get()), site.get()), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(grid->FindConnectionPoint(DIID__IMGridEvents, &point), S_OK);
    for (auto& sink : sinks) {
      DWORD cookie = 0;
      ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
    }
  }
  HWND MakeWindow() {
    RECT place{0, 0, 400, 200};
    EXPECT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_page, &place), S_OK);
    HWND hwnd = nullptr;
    grid->GetWindow(&hwnd);
    return hwnd;
  }
  std::string Text(HRESULT (CMGrid::*get)(BSTR*)) {
    BSTR text = nullptr;
    (grid.get()->*get)(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }
  // A number or flag as a script reads it.
  LONG Value(std::u16string_view name) {
    const Variant value = com::testing::ReadProperty(grid.get(), name);
    switch (value.vt) {
      case VT_BOOL: return value.boolVal;
      case VT_I2: return value.iVal;
      case VT_I4: return value.lVal;
      default: ADD_FAILURE() << U8(name) << " reads as type " << value.vt; return 0;
    }
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  HWND m_page = nullptr;
  ComPtr<CMGrid> grid = com::Make<CMGrid>();
  ComPtr<PlaceSite> site;
};

TEST_F(MGridTest, ValuesAtCreation) {
  EXPECT_EQ(Value(u"Draw"), 1);
  EXPECT_EQ(Value(u"ViewSummary"), 0);
  EXPECT_EQ(Text(&CMGrid::get_SelectedColor), "#0000ff");
  EXPECT_EQ(Value(u"SelectedColorRate"), 20);
  EXPECT_EQ(Value(u"IME"), 0);
  EXPECT_EQ(Value(u"Enable"), VARIANT_TRUE);
  EXPECT_EQ(Value(u"Sort"), 1);
  EXPECT_EQ(Value(u"DragDrop"), 0);
  EXPECT_EQ(Value(u"Resize"), 1);
  EXPECT_EQ(Value(u"FixVScroll"), 0);
  EXPECT_EQ(Value(u"FixHScroll"), 0);
  EXPECT_EQ(Value(u"FocusRect"), 1);
  EXPECT_EQ(Value(u"ViewHeader"), 1);
  EXPECT_EQ(Value(u"EnableDblClkAtNotEditable"), 0);
  for (auto get : {&CMGrid::get_DataID, &CMGrid::get_ColumnInfo, &CMGrid::get_IndicatorInfo,
                   &CMGrid::get_BackgroundInfo, &CMGrid::get_MenuInfo, &CMGrid::get_ImageDataID})
    EXPECT_EQ(Text(get), "");
  EXPECT_EQ(grid->Indicator().width, -100);
  EXPECT_EQ(grid->WindowBorder(), 2);
}

TEST_F(MGridTest, IgnoreRulesAndReadBacks) {
  auto sink = com::Make<ScriptSink>();
  Activate(Variant(), {sink});
  struct LongCase {
    HRESULT (CMGrid::*put)(LONG);
    const char16_t* get;
    LONG value;
    LONG expected;
  };
  const LongCase longs[] = {
      {&CMGrid::put_ViewSummary, u"ViewSummary", 2, 2},
      {&CMGrid::put_ViewSummary, u"ViewSummary", 3, 2},
      {&CMGrid::put_ViewSummary, u"ViewSummary", -1, 2},
      {&CMGrid::put_SelectedColorRate, u"SelectedColorRate", 100, 100},
      {&CMGrid::put_SelectedColorRate, u"SelectedColorRate", 101, 100},
      {&CMGrid::put_SelectedColorRate, u"SelectedColorRate", -1, 100},
      {&CMGrid::put_SelectedColorRate, u"SelectedColorRate", 0, 0},
  };
  for (const LongCase& c : longs) {
    EXPECT_EQ((grid.get()->*c.put)(c.value), S_OK);
    EXPECT_EQ(Value(c.get), c.expected) << c.value;
  }
  struct ColourCase {
    const char16_t* text;
    const char* readBack;
  };
  for (const ColourCase& c : {ColourCase{u"#FF0000", "#ff0000"}, {u"navy", "#000080"}, {u"no colour", "#ffffff"},
                              {u"255", "#ff0000"}}) {
    grid->put_SelectedColor(core::Bstr(c.text).get());
    EXPECT_EQ(Text(&CMGrid::get_SelectedColor), c.readBack) << U8(c.text);
  }
  struct FlagCase {
    VARIANT_BOOL value;
    VARIANT_BOOL stored;
  };
  for (const FlagCase& c : {FlagCase{VARIANT_TRUE, 1}, {1, 0}, {0, 0}, {2, 0}}) {
    grid->put_FixVScroll(c.value);
    grid->put_FixHScroll(c.value);
    EXPECT_EQ(Value(u"FixVScroll"), c.stored) << c.value;
    EXPECT_EQ(Value(u"FixHScroll"), c.stored) << c.value;
  }
  grid->put_Draw(5);
  EXPECT_EQ(Value(u"Draw"), 5);
  ASSERT_EQ(com::testing::WriteProperty(grid.get(), u"Sort", core::Variant(true)), S_OK);
  EXPECT_EQ(Value(u"Sort"), VARIANT_TRUE);

  Variant ext;
  ext.vt = VT_I4;  // what an answer left unset would show
  EXPECT_EQ(grid->get_ExtProp(core::Bstr(u"any").get(), &ext), S_OK);
  EXPECT_EQ(ext.vt, VT_EMPTY);
  EXPECT_EQ(grid->Do(core::Bstr(u"any").get(), Variant(1)), S_OK);

  Variant temp(u"kept");
  grid->put_Temp(temp);
  Variant back;
  grid->get_Temp(&back);
  EXPECT_EQ(back.vt, VT_BSTR);
  EXPECT_EQ(core::VariantToText(back), u"kept");

  // Texts: null is "", a change of case only does nothing.
  grid->put_DataID(nullptr);
  EXPECT_EQ(Text(&CMGrid::get_DataID), "");
  grid->put_ColumnInfo(core::Bstr(kTwoColumns).get());
  EXPECT_EQ(grid->ColumnInfoReadings(), 1);
  std::u16string upper = core::ToUpperAscii(kTwoColumns);
  grid->put_ColumnInfo(core::Bstr(upper).get());
  EXPECT_EQ(grid->ColumnInfoReadings(), 1);
  EXPECT_EQ(Text(&CMGrid::get_ColumnInfo), U8(kTwoColumns));
  EXPECT_EQ(grid->Columns().size(), 2u);
  EXPECT_TRUE(sink->log.empty());

  // Row methods without a data set do nothing and still succeed.
  EXPECT_EQ(grid->Expand(1), S_OK);
  EXPECT_EQ(grid->FitArrange(), S_OK);
  EXPECT_EQ(grid->Delete(0), S_OK);
  EXPECT_TRUE(sink->log.empty());
}

// The settings a put only stores: each reads back its own value, a flag the
// raw number it was given, whatever was put after it.
TEST_F(MGridTest, EachStoredSettingKeepsItsOwnValue) {
  using com::testing::RawFlag;
  const struct {
    const char16_t* name;
    Variant value;
    LONG reads;
  } cases[] = {
      {u"IME", Variant(3), 3},
      {u"Resize", Variant(4), 4},
      {u"FocusRect", RawFlag(5), 5},
      {u"EnableDblClkAtNotEditable", RawFlag(6), 6},
  };
  for (const auto& c : cases) ASSERT_EQ(com::testing::WriteProperty(grid.get(), c.name, c.value), S_OK) << U8(c.name);
  for (const auto& c : cases) EXPECT_EQ(Value(c.name), c.reads) << U8(c.name);
}

TEST_F(MGridTest, ParseFailuresReportTheirCodesAndKeepTheText) {
  auto sink = com::Make<ScriptSink>();
  Activate(Variant(), {sink});
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\"/><COLUMN/></L>").get());
  grid->put_BackgroundInfo(core::Bstr(u"<BG bgcolor=\"red\"").get());
  grid->put_IndicatorInfo(core::Bstr(u"no markup").get());
  grid->put_MenuInfo(core::Bstr(u"<M><I text=\"x\"/></M>").get());
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\"><VIEW left=\"0\" right=\"1\" top=\"0\" bottom=\"1\" "
                                  u"color=\"@1 +\"/></COLUMN></L>")
                           .get());
  EXPECT_EQ(sink->log, (std::vector<std::string>{
                           "OnError 0 Parsing Error, ColumnInfo", "OnError 1 Parsing Error, BackgroundInfo",
                           "OnError 2 Parsing Error, IndicatorInfo", "OnError 3 Parsing Error, MenuInfo",
                           "OnError 4 Expression Error"}));
  EXPECT_EQ(Text(&CMGrid::get_BackgroundInfo), "<BG bgcolor=\"red\"");
  EXPECT_EQ(Text(&CMGrid::get_IndicatorInfo), "no markup");
  ASSERT_EQ(grid->Columns().size(), 1u);  // the failed expression does not fail the layout
  EXPECT_EQ(MGridErrorText(13), u"Excel, Internal error");
  EXPECT_EQ(MGridErrorText(14), u"Html File, Write failed");
  EXPECT_EQ(MGridErrorText(15), u"");
}

TEST_F(MGridTest, FiringRuleWithZeroOneAndTwoSinks) {
  struct Case {
    int sinks;
    Variant first, last;
    bool selChange;
    LONG exit;
  };
  Variant empty;
  auto i4 = [](int v) { return Variant(v); };
  const Case cases[] = {
      {0, empty, empty, true, 2},
      {1, empty, Variant(false), false, 2},
      {1, empty, empty, true, 2},
      {1, empty, Variant(u"1"), true, 2},
      {1, empty, i4(1), true, 1},
      {1, empty, i4(0), true, 0},
      {2, Variant(false), Variant(true), true, 2},
      {2, Variant(true), Variant(false), false, 2},
      {2, i4(1), empty, true, 2},
      {2, empty, i4(1), true, 1},
  };
  for (const Case& c : cases) {
    grid = com::Make<CMGrid>();
    std::vector<ComPtr<ScriptSink>> sinks;
    for (int i = 0; i < c.sinks; ++i) sinks.push_back(com::Make<ScriptSink>());
    for (int i = 0; i < c.sinks; ++i) {
      const Variant& answer = i + 1 == c.sinks ? c.last : c.first;
      if (answer.vt == VT_EMPTY) continue;
      for (DISPID id : {event::kOnSelChange, event::kOnExit, event::kOnExpanding, event::kOnDrag})
        sinks[i]->answers[id] = answer;
    }
    Activate(Variant(), sinks);
    const core::Bstr colid(u"A");
    EXPECT_EQ(grid->EventProxy().Fire_OnSelChange(colid.get(), 3), c.selChange) << c.sinks;
    EXPECT_EQ(grid->EventProxy().Fire_OnExpanding(3), c.selChange) << c.sinks;
    EXPECT_EQ(grid->EventProxy().Fire_OnDrag(colid.get(), 3), c.selChange) << c.sinks;
    EXPECT_EQ(grid->EventProxy().Fire_OnExit(colid.get(), 3, core::Bstr(u"old").get()), c.exit) << c.sinks;
    // Every sink hears every event, in connection order, with the arguments.
    for (auto& sink : sinks)
      EXPECT_EQ(sink->log, (std::vector<std::string>{"OnSelChange A 3", "OnExpanding 3", "OnDrag A 3",
                                                     "OnExit A 3 old"}));
    grid->SetClientSite(nullptr);
  }
}

TEST_F(MGridTest, CodePageFromQuickActivation) {
  struct Case {
    Variant answer;
    UINT codePage;
  };
  auto ui4 = [](ULONG v) { return com::testing::CodePage(v); };
  const Case cases[] = {{ui4(51949), 949}, {ui4(50949), 949}, {ui4(50001), 0}, {ui4(932), 932},
                        {Variant(949), 0}, {Variant(), 0}};
  for (const Case& c : cases) {
    grid = com::Make<CMGrid>();
    Activate(c.answer);
    EXPECT_EQ(grid->GetPageCodePage(), c.codePage) << core::VariantToText(c.answer).size();
    grid->SetClientSite(nullptr);
  }
  // A container that only sets the client site leaves it 0.
  grid = com::Make<CMGrid>();
  site = com::Make<PlaceSite>(m_page, RECT{0, 0, 10, 10}, ui4(949));
  grid->SetClientSite(site.get());
  EXPECT_EQ(grid->GetPageCodePage(), 0u);
}

TEST_F(MGridTest, ParamsLoadInMapOrderAndSave) {
  auto bag = com::Make<com::testing::RecordingBag>();
  bag->given = {{u"EnableDblClkAtNotEditable", Variant(true)},
                {u"ColumnInfo", Variant(kTwoColumns)},
                {u"IndicatorInfo", Variant(u"<I width=\"30\"/>")},
                {u"SelectedColor", Variant(u"#00FF00")},
                {u"ViewSummary", Variant(1)},
                {u"DataID", Variant(u"ds")},
                {u"Draw", Variant(false)}};
  Activate(Variant());
  ComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(grid->QueryInterface(IPersistPropertyBag::iid, persist.put_void()), S_OK);
  ASSERT_EQ(persist->InitNew(), S_OK);
  ASSERT_EQ(persist->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(Text(&CMGrid::get_DataID), "ds");
  EXPECT_EQ(Value(u"Draw"), 0);
  EXPECT_EQ(Value(u"ViewSummary"), 1);
  EXPECT_EQ(Text(&CMGrid::get_SelectedColor), "#00ff00");
  EXPECT_EQ(Value(u"EnableDblClkAtNotEditable"), VARIANT_TRUE);
  // ColumnInfo came before IndicatorInfo: the columns moved by its width.
  ASSERT_EQ(grid->Columns().size(), 2u);
  EXPECT_EQ(grid->Columns()[1].left, 80);
  EXPECT_EQ(grid->Columns()[1].view.right, 120);
  EXPECT_EQ(grid->Columns()[1].origleft, 50);

  ASSERT_EQ(persist->Save(bag.get(), TRUE, TRUE), S_OK);
  std::vector<std::string> names;
  for (auto& [name, value] : bag->written) names.push_back(U8(name));
  EXPECT_EQ(names, (std::vector<std::string>{"DataID", "Draw", "ColumnInfo", "IndicatorInfo", "BackgroundInfo",
                                             "ViewSummary", "SelectedColor", "SelectedColorRate", "IME",
                                             "ImageDataID", "MenuInfo", "Enable", "Sort", "DragDrop", "Resize",
                                             "FixVScroll", "FixHScroll", "FocusRect", "ViewHeader",
                                             "EnableDblClkAtNotEditable"}));
}

TEST_F(MGridTest, WindowCreationPlacesTheIndicatorAndAppliesBorderAndEnable) {
  Activate(Variant());
  grid->put_ColumnInfo(core::Bstr(kTwoColumns).get());
  grid->put_Enable(VARIANT_FALSE);
  HWND window = MakeWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(grid->Indicator().width, 16);
  EXPECT_EQ(grid->Columns()[0].left, 16);
  EXPECT_EQ(grid->Columns()[1].view.left, 66);
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

  // The background's border word restyles the window; an unknown one keeps
  // the border.
  grid->put_BackgroundInfo(core::Bstr(u"<BG borderstyle=\"line\"/>").get());
  EXPECT_EQ(grid->WindowBorder(), 1);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  grid->put_BackgroundInfo(core::Bstr(u"<BG borderstyle=\"frame\" alpharate=\"5\"/>").get());
  EXPECT_EQ(grid->WindowBorder(), 4);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME),
            static_cast<LONG>(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME));
  grid->put_BackgroundInfo(core::Bstr(u"<BG borderstyle=\"bevel\"/>").get());
  EXPECT_EQ(grid->WindowBorder(), 4);

  // A later indicator width moves the columns by the difference.
  grid->put_IndicatorInfo(core::Bstr(u"<I width=\"10\"/>").get());
  EXPECT_EQ(grid->Columns()[0].left, 10);
  grid->put_IndicatorInfo(core::Bstr(u"<I indexnumber=\"true\"/>").get());
  EXPECT_EQ(grid->Columns()[0].left, 10);
  EXPECT_EQ(grid->Indicator().indexnumber, 1);
}

TEST_F(MGridTest, MenuIsReplacedByEachText) {
  grid->put_MenuInfo(core::Bstr(u"<M><I text=\"a\" code=\"1\"/><I text=\"b\" code=\"2\"/></M>").get());
  EXPECT_EQ(grid->MenuItems().size(), 2u);
  grid->put_MenuInfo(core::Bstr(u"<M><I text=\"c\" code=\"3\"/></M>").get());
  ASSERT_EQ(grid->MenuItems().size(), 1u);
  EXPECT_EQ(grid->MenuItems()[0].code, 3);
}

TEST_F(MGridTest, BitmapsLoadAtTheirSizesAndGoWithTheControl) {
  struct Size {
    int id, width, height;
  };
  const Size sizes[] = {
      {IDB_MGRID_BALL_GREEN, 10, 10},      {IDB_MGRID_BALL_GREY, 10, 10},    {IDB_MGRID_BALL_RED, 10, 10},
      {IDB_MGRID_INSERTED, 10, 10},        {IDB_MGRID_INSERTED_CURRENT, 10, 10}, {IDB_MGRID_UPDATED, 10, 10},
      {IDB_MGRID_UPDATED_CURRENT, 10, 10}, {IDB_MGRID_DELETED, 10, 10},      {IDB_MGRID_DELETED_CURRENT, 10, 10},
      {IDB_MGRID_ELLIPSIS_BUTTON, 17, 17}, {IDB_MGRID_DROPDOWN_BUTTON, 17, 17}, {IDB_MGRID_SORT_UP, 8, 7},
      {IDB_MGRID_SORT_DOWN, 8, 7},         {IDB_MGRID_CHECKED, 14, 14},      {IDB_MGRID_UNCHECKED, 14, 14},
      {IDB_MGRID_RADIO_ON, 14, 14},        {IDB_MGRID_RADIO_OFF, 14, 14},
  };
  ASSERT_EQ(std::size(sizes), static_cast<size_t>(kGridBitmapCount));
  for (const Size& s : sizes) {
    HBITMAP bitmap = grid->GridBitmap(s.id);
    ASSERT_TRUE(bitmap) << s.id;
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, s.width) << s.id;
    EXPECT_EQ(info.bmHeight, s.height) << s.id;
  }
  // Check and radio editors take the grid's pictures.
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\"><CHILD type=\"check\"/></COLUMN></L>").get());
  EXPECT_EQ(grid->Columns()[0].child.checkimages[0], grid->GridBitmap(IDB_MGRID_CHECKED));

  grid = nullptr;
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  {
    ComPtr<CMGrid> other = com::Make<CMGrid>();
    other->put_ColumnInfo(core::Bstr(kTwoColumns).get());
    EXPECT_GT(gdi::CountLiveObjects().objects, before.objects);
  }
  EXPECT_EQ(gdi::CountLiveObjects(), before);
  grid = com::Make<CMGrid>();
}

TEST_F(MGridTest, SafeForScriptsAndDataWithNoPropertyPages) {
  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(grid->QueryInterface(IObjectSafety::iid, safety.put_void()), S_OK);
  DWORD supported = 0, enabled = 0;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  EXPECT_EQ(supported & both, both);
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(grid->QueryInterface(ISpecifyPropertyPages::iid, pages.put_void()), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  EXPECT_EQ(list.cElems, 0u);
  CoTaskMemFree(list.pElems);
}

TEST_F(MGridTest, RegistrationAndVersionThroughTheServer) {
  char resolved[4096];
  const std::string path = ::realpath(QVMGRID_LIBRARY, resolved) ? resolved : QVMGRID_LIBRARY;
  ASSERT_EQ(com::RegisterServerLibrary(path), S_OK);
  auto text = [](const std::u16string& key, const char16_t* name = nullptr) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::string("-");
    WCHAR buffer[512] = {};
    DWORD size = sizeof buffer;
    const bool ok =
        RegQueryValueExW(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return ok ? U8(buffer) : std::string("?");
  };
  const std::u16string clsid = u"CLSID\\{8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08}";
  EXPECT_EQ(text(u"QvMGrid.MGrid\\CurVer"), "QvMGrid.MGrid.1");
  EXPECT_EQ(text(clsid), "MGrid Class");
  EXPECT_EQ(text(clsid + u"\\MiscStatus\\1"), "131473");
  EXPECT_EQ(text(clsid + u"\\InprocServer32", u"ThreadingModel"), "Apartment");
  EXPECT_NE(text(clsid + u"\\Insertable"), "-");
  EXPECT_NE(text(clsid + u"\\ToolboxBitmap32").find(", 101"), std::string::npos);

  ComPtr<IDispatch> created;
  ASSERT_EQ(com::CreateInstance(CLSID_MGrid, &created), S_OK);
  core::Variant version;
  ASSERT_EQ(com::GetProperty(created.get(), dispid::kVersion, &version), S_OK);
  EXPECT_EQ(core::VariantToText(version), u"1,2,2,84");
  created = nullptr;
}

}  // namespace
}  // namespace folio::mgrid
