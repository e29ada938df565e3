// Where child frames stand, with real frame windows in an 800 x 600 host:
// per-cent sizes that follow the parent, show states and styles, docking,
// cascade and tile arrangements, the z-order, and framesets of frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_provider_fixture.h"
#include "win/metrics.h"
#include "win/position.h"

using namespace folio::dochost;
using namespace folio::dochost::testing;

namespace {

class FrameLayoutTest : public FrameProviderTest {
 protected:
  // "x,y,width,height" of a window in the host.
  std::string Rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(window), &at);
    return std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top);
  }
  std::string Rect(const char16_t* id) { return Rect(WindowOf(Named(provider.get(), id).get())); }
  // The host's children in the order of its child list.
  std::vector<HWND> ChildWindows() {
    std::vector<HWND> windows;
    for (LONG i = 0;; ++i) {
      auto child = Child(i);
      if (!child) break;
      windows.push_back(WindowOf(child.get()));
    }
    return windows;
  }
  static std::string Box(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
  }
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(FrameLayoutTest, PerCentSizesFollowTheParent) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  auto a = Named(provider.get(), u"A");
  // Half of 800, one pixel over.
  ASSERT_EQ(a->put_Width(Text(u"50%")), S_OK);
  EXPECT_EQ(Rect(u"A"), Box(10, 20, 401, 200));
  Variant width;
  ASSERT_EQ(a->get_Width(&width), S_OK);
  ASSERT_EQ(width.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(width.bstrVal), u"50%");
  // Null is 0; pixels stay pixels.
  Variant null;
  null.vt = VT_NULL;
  ASSERT_EQ(a->put_XPos(null), S_OK);
  ASSERT_EQ(a->put_Height(Variant(LONG{150})), S_OK);
  EXPECT_EQ(Rect(u"A"), Box(0, 20, 401, 150));
  Variant x;
  a->get_XPos(&x);
  EXPECT_EQ(x.vt, VT_I4);
  EXPECT_EQ(x.lVal, 0);

  // Placed by pixels, the stored positions stay the page's.
  ASSERT_EQ(a->SetPlacement(Variant(LONG{5}), Variant(LONG{6}), Variant(LONG{170}), Variant(LONG{180})), S_OK);
  EXPECT_EQ(Rect(u"A"), Box(5, 6, 170, 180));
  width.Clear();
  a->get_Width(&width);
  EXPECT_EQ(std::u16string(width.vt == VT_BSTR ? width.bstrVal : u"?"), u"50%");

  // The host grows: the child layout puts A at half of it again, and a
  // frame that asked for size events hears of its own.
  auto onWinStat = folio::com::Make<RecordingFunction>();
  Bstr winStat(u"OnWinStat");
  a->SetEvent(winStat.get(), Variant(static_cast<IDispatch*>(onWinStat.get())));
  MoveWindow(host, 0, 0, 600, 600, TRUE);
  ASSERT_EQ(provider->_OnSizeFrame(Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{600}), Variant(LONG{600})), S_OK);
  EXPECT_EQ(Rect(u"A"), Box(0, 20, 301, 150));
  DISPID sizeEvents = DISPID_UNKNOWN;
  ASSERT_EQ(folio::com::GetDispId(a.get(), u"SizeEventEnable", &sizeEvents), S_OK);
  ASSERT_EQ(folio::com::PutProperty(a.get(), sizeEvents, Variant(true)), S_OK);
  a->_OnSizeFrame(Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{301}), Variant(LONG{150}));
  Pump();
  ASSERT_FALSE(onWinStat->calls.empty());
  EXPECT_EQ(onWinStat->calls.back(), (std::vector<std::u16string>{u"A", u"size"}));

}

TEST_F(FrameLayoutTest, ShowStylesAndDocking) {
  ASSERT_EQ(Create(u"A", u"", Missing()), S_OK);
  ASSERT_EQ(Create(u"B", u"", Missing()), S_OK);
  auto a = Named(provider.get(), u"A");
  HWND aw = WindowOf(a.get());
  ASSERT_EQ(a->FrameShow(Text(u"HIDE")), S_OK);
  EXPECT_FALSE(IsWindowVisible(aw));
  ASSERT_EQ(a->FrameShow(Text(u"SHOW")), S_OK);
  EXPECT_TRUE(IsWindowVisible(aw));
  // Shown, it is the active frame.
  EXPECT_EQ(manager.TopWindow(), aw);
  ASSERT_EQ(a->FrameModify(Text(u""), Text(u"THICKFRAME")), S_OK);
  EXPECT_TRUE(GetWindowLongPtrW(aw, GWL_STYLE) & WS_THICKFRAME);
  ASSERT_EQ(a->FrameModify(Text(u"THICKFRAME;CAPTION"), Missing()), S_OK);
  EXPECT_EQ(GetWindowLongPtrW(aw, GWL_STYLE) & (WS_THICKFRAME | WS_CAPTION), 0);

  // A maximized frame loses its caption when asked, and gets it back.
  ShowWindow(aw, SW_MAXIMIZE);
  ASSERT_EQ(a->put_ShowMaxCaption(VARIANT_FALSE), S_OK);
  EXPECT_EQ(GetWindowLongPtrW(aw, GWL_STYLE) & WS_CAPTION, 0);
  VARIANT_BOOL shown = VARIANT_TRUE;
  ASSERT_EQ(a->get_ShowMaxCaption(&shown), S_OK);
  EXPECT_EQ(shown, VARIANT_FALSE);
  ASSERT_EQ(a->put_ShowMaxCaption(VARIANT_TRUE), S_OK);
  EXPECT_EQ(GetWindowLongPtrW(aw, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(provider->put_ShowMaxCaption(VARIANT_TRUE), E_FAIL);
  ShowWindow(aw, SW_RESTORE);
  ASSERT_FALSE(IsZoomed(aw));

  // Docking is a frame's; the host's own provider has no frame window of
  // its own to dock.
  EXPECT_EQ(provider->DockingLeft(), E_FAIL);
  LONG distance = 0;
  EXPECT_EQ(provider->get_DockingSizeLeft(&distance), E_FAIL);
  ASSERT_EQ(a->DockingLeft(), S_OK);
  EXPECT_EQ(Rect(aw), Box(0, 20, 300, 200));
  ASSERT_EQ(a->DockingBottom(), S_OK);
  EXPECT_EQ(Rect(aw), Box(0, 400, 300, 200));
  ASSERT_EQ(a->put_DockingSizeTop(12), S_OK);
  a->get_DockingSizeTop(&distance);
  EXPECT_EQ(distance, 12);
  // Docked frames stay docked when the host changes size.
  MoveWindow(host, 0, 0, 700, 500, TRUE);
  provider->_OnSizeFrame(Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{700}), Variant(LONG{500}));
  EXPECT_EQ(Rect(aw), Box(0, 300, 300, 200));

  // The active child and the z-order.
  folio::com::ComPtr<IDispatch> active;
  ASSERT_EQ(provider->get_ActiveFrame(active.put()), S_OK);
  EXPECT_EQ(IdOf(active.As<IFrameProvider>().get()), u"A");
  const struct {
    LONG index;
    const char16_t* id;
  } order[] = {{0, u"A"}, {1, u"B"}, {2, nullptr}};
  for (const auto& o : order) {
    Bstr id;
    ASSERT_EQ(provider->get_ZIndex(o.index, &id), S_OK);
    if (o.id) EXPECT_EQ(std::u16string(id.get()), o.id);
    else EXPECT_EQ(id.get(), nullptr);
  }
  EXPECT_EQ(provider->get_ZIndex(0, nullptr), E_INVALIDARG);
}

TEST_F(FrameLayoutTest, CascadeEndsWithTheActiveChildOnTop) {
  for (const char16_t* id : {u"A", u"B", u"C"}) ASSERT_EQ(Create(id, u"", Missing()), S_OK);
  const std::vector<HWND> children = ChildWindows();
  ASSERT_EQ(children.size(), 3u);
  manager.Activate(children[1]);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  Bstr cascade(u"CASCADE"), nothing(u"NOSUCH"), noResize(u"noresize"), empty(u"");
  // Cascaded windows are 7/10 of the host.
  ASSERT_EQ(provider->SortFrame(cascade.get()), S_OK);
  EXPECT_EQ(Rect(children[0]), Box(0, 0, 560, 420));
  EXPECT_EQ(Rect(children[2]), Box(step, step, 560, 420));
  EXPECT_EQ(Rect(children[1]), Box(2 * step, 2 * step, 560, 420));
  EXPECT_EQ(manager.TopWindow(), children[1]);
  // A text naming no arrangement cascades too; "noresize" keeps sizes.
  MoveWindow(children[0], 5, 5, 300, 100, TRUE);
  ASSERT_EQ(provider->SortFrameEx(nothing.get(), noResize.get(), 0, 0), S_OK);
  EXPECT_EQ(Rect(children[0]), Box(0, 0, 300, 100));
  EXPECT_EQ(Rect(children[2]), Box(step, step, 560, 420));
  EXPECT_EQ(provider->SortFrameEx(cascade.get(), nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(provider->SortFrame(nullptr), E_INVALIDARG);
  // Too long a method is refused with a box.
  Bstr tooLong(u"CASCADECASCADEXX");
  EXPECT_EQ(provider->SortFrame(tooLong.get()), S_FALSE);
  EXPECT_EQ(responder->Asked().back().caption, u"SortFrame-SortMethod SizeOver");
}

TEST_F(FrameLayoutTest, TilesAndIconsShareTheHost) {
  for (const char16_t* id : {u"A", u"B", u"C", u"D", u"E"}) ASSERT_EQ(Create(id, u"", Missing()), S_OK);
  const std::vector<HWND> children = ChildWindows();
  ASSERT_EQ(children.size(), 5u);
  // Five in two columns: the first column's three rows 200 high, the
  // second's two 300 high.
  Bstr horizon(u"HORIZON"), both(u"HORIZON;VERTICAL");
  ASSERT_EQ(provider->SortFrame(horizon.get()), S_OK);
  const std::vector<std::string> tiles = {Box(0, 0, 400, 200), Box(400, 0, 400, 300), Box(0, 200, 400, 200),
                                          Box(400, 300, 400, 300), Box(0, 400, 400, 200)};
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(Rect(children[i]), tiles[i]) << i;

  // Minimized frames go to the bottom left, side by side; the others
  // tile the height above them.
  ShowWindow(children[1], SW_MINIMIZE);
  ShowWindow(children[3], SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(children[1]));
  ASSERT_EQ(provider->SortFrame(horizon.get()), S_OK);
  const int iconW = GetSystemMetrics(SM_CXMINIMIZED), iconH = GetSystemMetrics(SM_CYMINIMIZED);
  RECT icon1{}, icon3{};
  GetWindowRect(children[1], &icon1);
  GetWindowRect(children[3], &icon3);
  EXPECT_EQ(icon1.left, 0);
  EXPECT_EQ(icon1.top, 600 - iconH);
  EXPECT_EQ(icon3.left, iconW);
  EXPECT_EQ(icon3.top, 600 - iconH);
  // Three left: one column of three rows in the height above the icons.
  const int row = (600 - iconH) / 3;
  EXPECT_EQ(Rect(children[0]), Box(0, 0, 800, row));
  EXPECT_EQ(Rect(children[2]), Box(0, row, 800, row));
  EXPECT_EQ(Rect(children[4]), Box(0, 2 * row, 800, row));
  // Tiled the other way, the three stand side by side.
  Bstr vertical(u"VERTICAL");
  ASSERT_EQ(provider->SortFrame(vertical.get()), S_OK);
  EXPECT_EQ(Rect(children[0]), Box(0, 0, 266, 600 - iconH));
  EXPECT_EQ(Rect(children[2]), Box(266, 0, 266, 600 - iconH));
  EXPECT_EQ(Rect(children[4]), Box(532, 0, 266, 600 - iconH));

  // Both tilings at once would name no arrangement, but their 16
  // characters are one too many for a method: refused, nothing moves.
  EXPECT_EQ(provider->SortFrame(both.get()), S_FALSE);
  EXPECT_EQ(responder->Asked().back().caption, u"SortFrame-SortMethod SizeOver");
  EXPECT_EQ(Rect(children[0]), Box(0, 0, 266, 600 - iconH));
}

TEST_F(FrameLayoutTest, FramesetsDivideTheFrameAndFollowItsSize) {
  folio::com::ComPtr<IDispatch> made;
  Bstr cols(u"cols"), rows(u"rows"), other(u"diagonal");
  EXPECT_EQ(provider->get_CreateFrameset(other.get(), made.put()), E_FAIL);
  ASSERT_EQ(provider->get_CreateFrameset(cols.get(), made.put()), S_OK);
  auto frameset = made.As<IFrameset>();
  ASSERT_TRUE(frameset);
  folio::com::ComPtr<IDispatch> second;
  EXPECT_EQ(provider->get_CreateFrameset(rows.get(), second.put()), 1410);
  folio::com::ComPtr<IDispatch> kept;
  ASSERT_EQ(provider->get_FramesetInterface(kept.put()), S_OK);
  EXPECT_EQ(kept.As<IFrameset>().get(), frameset.get());

  Bstr l(u"L"), m(u"M"), r(u"R"), o(u"O"), src(u"");
  ASSERT_EQ(frameset->AddFrame(l.get(), src.get(), Variant(LONG{200}), Missing(), Missing(), Missing(), Missing()),
            S_OK);
  ASSERT_EQ(frameset->AddFrame(m.get(), src.get(), Text(u"30%"), Missing(), Missing(), Missing(), Missing()), S_OK);
  ASSERT_EQ(frameset->AddFrame(r.get(), src.get(), Text(u"*"), Missing(), Missing(), Missing(), Missing()), S_OK);
  // 800 across: 200 pixels, 30 % of the 600 left, the rest.
  EXPECT_EQ(Rect(u"L"), Box(0, 0, 200, 600));
  EXPECT_EQ(Rect(u"M"), Box(200, 0, 180, 600));
  EXPECT_EQ(Rect(u"R"), Box(380, 0, 420, 600));
  EXPECT_EQ(GetWindowLongPtrW(WindowOf(Named(provider.get(), u"L").get()), GWL_STYLE) & WS_CAPTION, 0);
  // A frame stacked on the last entry covers it and follows it.
  ASSERT_EQ(frameset->OverlapFrame(o.get(), src.get(), Missing(), Missing(), Missing()), S_OK);
  EXPECT_EQ(Rect(u"O"), Box(380, 0, 420, 600));
  ASSERT_EQ(frameset->put_size(l.get(), Variant(LONG{100})), S_OK);
  EXPECT_EQ(Rect(u"R"), Box(310, 0, 490, 600));
  EXPECT_EQ(Rect(u"O"), Box(310, 0, 490, 600));

  // Sizes read back as given; the overlap frame's is its entry's. A frame
  // reads its own through its provider.
  const struct {
    const char16_t* id;
    const char16_t* size;  // a number when it reads as VT_I4
  } sizes[] = {{u"L", u"#100"}, {u"M", u"30%"}, {u"R", u"*"}, {u"O", u"*"}};
  for (const auto& s : sizes) {
    Bstr id(s.id);
    Variant read;
    ASSERT_EQ(frameset->get_size(id.get(), &read), S_OK);
    const std::u16string text =
        read.vt == VT_I4 ? u"#" + folio::core::FormatInt(read.lVal) : read.vt == VT_BSTR ? read.bstrVal : u"?";
    EXPECT_EQ(text, s.size) << folio::core::Utf16ToUtf8(s.id);
  }
  Bstr none(u"none");
  Variant read;
  ASSERT_EQ(frameset->get_size(none.get(), &read), S_OK);
  EXPECT_EQ(read.vt, VT_NULL);
  EXPECT_EQ(frameset->put_size(none.get(), Variant(LONG{5})), S_FALSE);
  read.Clear();
  ASSERT_EQ(Named(provider.get(), u"M")->get_size(&read), S_OK);
  EXPECT_EQ(std::u16string(read.bstrVal), u"30%");
  ASSERT_EQ(Named(provider.get(), u"M")->put_size(Text(u"50%")), S_OK);
  EXPECT_EQ(Rect(u"M"), Box(100, 0, 350, 600));
  // A frame outside any frameset answers nothing.
  ASSERT_EQ(Create(u"Z", u"", Missing()), S_OK);
  Variant untouched(LONG{7});
  EXPECT_EQ(Named(provider.get(), u"Z")->get_size(&untouched), S_OK);
  EXPECT_EQ(untouched.lVal, 7);
  LONG overlap = 0;
  EXPECT_EQ(frameset->_GetFrameLinkInfoById(o.get(), &overlap), S_OK);
  EXPECT_EQ(overlap, 0);
  EXPECT_EQ(frameset->_GetFrameLinkInfoById(none.get(), &overlap), S_FALSE);

  // The host's size change reaches the frameset.
  MoveWindow(host, 0, 0, 1000, 600, TRUE);
  provider->_OnSizeFrame(Variant(LONG{0}), Variant(LONG{0}), Variant(LONG{1000}), Variant(LONG{600}));
  EXPECT_EQ(Rect(u"R"), Box(550, 0, 450, 600));
}

TEST_F(FrameLayoutTest, NestedFramesetsAndManyEntries) {
  folio::com::ComPtr<IDispatch> made;
  Bstr cols(u"cols"), rows(u"rows"), src(u"");
  ASSERT_EQ(provider->get_CreateFrameset(cols.get(), made.put()), S_OK);
  auto frameset = made.As<IFrameset>();
  Bstr a(u"A");
  ASSERT_EQ(frameset->AddFrame(a.get(), src.get(), Variant(LONG{300}), Missing(), Missing(), Missing(), Missing()),
            S_OK);
  folio::com::ComPtr<IDispatch> nestedMade;
  ASSERT_EQ(frameset->get_CreateSubFrameset(rows.get(), Text(u"*"), nestedMade.put()), S_OK);
  auto nested = nestedMade.As<IFrameset>();
  ASSERT_TRUE(nested);
  // Twenty-one rows of 10 in 600: each scaled to 28, the last to the edge.
  for (int i = 0; i < 21; ++i) {
    Bstr id(u"S" + folio::core::FormatInt(i));
    ASSERT_EQ(nested->AddFrame(id.get(), src.get(), Variant(LONG{10}), Missing(), Missing(), Missing(), Missing()),
              S_OK);
  }
  EXPECT_EQ(Rect(u"S0"), Box(300, 0, 500, 28));
  EXPECT_EQ(Rect(u"S20"), Box(300, 560, 500, 40));
  // The outer frameset reads and changes a nested frame's size.
  Bstr s20(u"S20");
  Variant read;
  ASSERT_EQ(frameset->get_size(s20.get(), &read), S_OK);
  EXPECT_EQ(read.lVal, 10);
  ASSERT_EQ(frameset->put_size(a.get(), Variant(LONG{400})), S_OK);
  EXPECT_EQ(Rect(u"S0"), Box(400, 0, 400, 28));
  EXPECT_EQ(frameset->get_CreateSubFrameset(src.get(), Missing(), nestedMade.put()), E_FAIL);

  // Made through its class, a frameset has no provider: it creates nothing.
  auto loose = folio::com::Make<CFrameset>();
  Bstr x(u"X");
  EXPECT_EQ(loose->AddFrame(x.get(), src.get(), Missing(), Missing(), Missing(), Missing(), Missing()), E_UNEXPECTED);
  read.Clear();
  ASSERT_EQ(loose->get_size(x.get(), &read), S_OK);
  EXPECT_EQ(read.vt, VT_NULL);
  EXPECT_FALSE(manager.HasChild(host, u"X"));
}

}  // namespace
