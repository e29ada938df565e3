// What the tree draws over the tree window: row colours and the hover, the
// selection colours, the underline kept under selected nodes, the fonts,
// and the cursor a row names.
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "tree_fixture.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"

namespace folio::tree::testing {
namespace {

// An off-screen picture of the tree window as it paints itself with what
// the control draws over it.
class Picture {
 public:
  explicit Picture(HWND tree) : m_tree(tree) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, 300, 400);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Picture() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  HDC Paint() {
    SendMessageW(m_tree, WM_PAINT, reinterpret_cast<WPARAM>(m_dc), 0);
    return m_dc;
  }
  HDC dc() const { return m_dc; }

 private:
  HWND m_tree;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

int CountColor(HDC dc, RECT area, COLORREF color) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetPixel(dc, x, y) == color) ++count;
  return count;
}

RECT LabelOf(CPaxelWTree* tree, LONG row) {
  HTREEITEM node = tree->NodeOfRow(row);
  RECT rect{};
  std::memcpy(&rect, &node, sizeof node);
  SendMessageW(tree->TreeWindow(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// The row of pixels the underline of a node's label takes (the same fonts
// for all: three pixels above the bottom).
RECT UnderlineOf(CPaxelWTree* tree, LONG row) {
  RECT r = LabelOf(tree, row);
  return {r.left + 2, r.bottom - 3, r.right - 4, r.bottom - 2};
}

class TreeDrawTest : public TreeTest {
 protected:
  // Rows with a colour (C), back colour (B), enabled flag (E), cursor (K),
  // face (N) and bold flag (D) each.
  ComPtr<IDataSet> Rows(const std::u16string& rows) {
    return PageDataSet(u"ds", u"T:str(20),L:int,Y:int,C:str(10),B:str(10),E:str(1),K:str(10),N:str(20),D:str(1)",
                       rows);
  }
  void Hover(CPaxelWTree* tree, LONG row) {
    win::MouseMoveTo(OnLabel(tree, row));
    Settle();
  }
  // The tree window's pixels on the page.
  int OnScreen(CPaxelWTree* tree, RECT area, COLORREF color) {
    HDC dc = GetDC(tree->TreeWindow());
    int count = CountColor(dc, area, color);
    ReleaseDC(tree->TreeWindow(), dc);
    return count;
  }
};

constexpr COLORREF kRed = 0x0000FF, kHoverBlue = 0xFF0000, kHoverLine = 0xFE0000;

TEST_F(TreeDrawTest, RowColoursAndTheHoverWithItsUnderline) {
  Rows(u"\"Alpha\",0,1,\"#FF0000\",,1,,,\r\n\"Bravo\",0,1,\"#FF0000\",,0,,,\r\n\"Charlie\",0,1,\"nonsense\",,1,,,\r\n");
  auto tree = Shown({{u"ItemForeColor", Str(u"C")}, {u"ItemEnable", Str(u"E")}});
  Picture picture(tree->TreeWindow());
  HDC dc = picture.Paint();
  EXPECT_GT(CountColor(dc, LabelOf(tree.get(), 1), kRed), 0);
  EXPECT_GT(CountColor(dc, LabelOf(tree.get(), 2), kRed), 0);
  // A colour that does not parse leaves the tree's text colour.
  EXPECT_EQ(CountColor(dc, LabelOf(tree.get(), 3), kRed), 0);
  EXPECT_GT(CountColor(dc, LabelOf(tree.get(), 3), 0x000000), 0);

  Hover(tree.get(), 1);
  EXPECT_EQ(tree->HotItem(), tree->NodeOfRow(1));
  EXPECT_GT(OnScreen(tree.get(), LabelOf(tree.get(), 1), kHoverBlue), 0);
  EXPECT_EQ(OnScreen(tree.get(), LabelOf(tree.get(), 1), kRed), 0);
  const RECT line = UnderlineOf(tree.get(), 1);
  EXPECT_GE(OnScreen(tree.get(), line, kHoverLine) + OnScreen(tree.get(), line, kHoverBlue), line.right - line.left);
  EXPECT_GT(OnScreen(tree.get(), line, kHoverLine), 0);
  // The same over a paint while the mouse stays.
  dc = picture.Paint();
  EXPECT_GT(CountColor(dc, LabelOf(tree.get(), 1), kHoverBlue), 0);

  // A disabled row is never hovered; the one left is red again.
  Hover(tree.get(), 2);
  EXPECT_EQ(tree->HotItem(), tree->NodeOfRow(2));
  EXPECT_EQ(OnScreen(tree.get(), LabelOf(tree.get(), 2), kHoverBlue), 0);
  EXPECT_GT(OnScreen(tree.get(), LabelOf(tree.get(), 1), kRed), 0);
  EXPECT_EQ(OnScreen(tree.get(), LabelOf(tree.get(), 1), kHoverBlue), 0);

  Hover(tree.get(), 1);
  SendMessageW(tree->TreeWindow(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(tree->HotItem(), nullptr);
  EXPECT_EQ(OnScreen(tree.get(), LabelOf(tree.get(), 1), kHoverBlue), 0);
  EXPECT_GT(OnScreen(tree.get(), LabelOf(tree.get(), 1), kRed), 0);
}

// A wheel scroll under a mouse that stays moves the hover to the node now
// under it, whether the tree window tracks it or the control draws it; the
// hover leaves with the mouse.
TEST_F(TreeDrawTest, TheHoverFollowsTheNodesAWheelScrollMovesUnderTheMouse) {
  std::u16string rows;
  for (int i = 1; i <= 40; ++i) rows += u"\"node " + core::Utf8ToUtf16(std::to_string(i)) + u"\",0,1,,,,,,\r\n";
  Rows(rows);
  struct Case {
    const char* name;
    bool controlDraws;
    COLORREF hover;
  };
  for (const Case& c : {Case{"the tree window's tracking", false, GetSysColor(COLOR_HOTLIGHT)},
                        Case{"the control's hover", true, kHoverBlue}}) {
    SCOPED_TRACE(c.name);
    auto tree = c.controlDraws ? Shown({{u"ItemForeColor", Str(u"C")}}) : Shown();
    RECT client{};
    GetClientRect(tree->TreeWindow(), &client);
    const POINT at = OnLabel(tree.get(), 2);
    SetFocus(tree->TreeWindow());  // the wheel's turns go to the focus
    Hover(tree.get(), 2);
    EXPECT_GT(OnScreen(tree.get(), LabelOf(tree.get(), 2), c.hover), 0);
    win::MouseWheel(-WHEEL_DELTA, at);
    Settle();
    // Three rows a notch: the fifth node is under the mouse, the only one
    // in the hover's colour.
    const RECT now = LabelOf(tree.get(), 5);
    POINT inTree = at;
    ScreenToClient(tree->TreeWindow(), &inTree);
    ASSERT_TRUE(PtInRect(&now, inTree));
    EXPECT_GT(OnScreen(tree.get(), now, c.hover), 0);
    Picture picture(tree->TreeWindow());
    HDC dc = picture.Paint();
    const RECT labels{now.left, client.top, now.right + 40, client.bottom};
    EXPECT_EQ(CountColor(dc, labels, c.hover), CountColor(dc, now, c.hover));
    if (c.controlDraws) EXPECT_EQ(tree->HotItem(), tree->NodeOfRow(5));
    // Off the labels, still in the tree, the hover goes.
    win::MouseMoveTo({at.x + 150, at.y});
    Settle();
    EXPECT_EQ(OnScreen(tree.get(), now, c.hover), 0);
    // Out of the tree, onto the page beside it, the hover goes too.
    win::MouseMoveTo(at);
    Settle();
    EXPECT_GT(OnScreen(tree.get(), now, c.hover), 0);
    win::MouseMoveTo({at.x + 400, at.y});
    Settle();
    EXPECT_EQ(OnScreen(tree.get(), now, c.hover), 0);
    tree->Close(OLECLOSE_NOSAVE);
  }
}

TEST_F(TreeDrawTest, SelectionColoursWithAndWithoutThePagesColours) {
  Rows(u"\"Alpha\",0,1,,,,,,\r\n\"Bravo\",0,1,,,,,,\r\n");
  auto tree = Shown({{u"SelectColorMode", Bool(VARIANT_TRUE)}});
  HWND w = tree->TreeWindow();
  SendMessageW(w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree->NodeOfRow(2)));
  Picture picture(w);
  const RECT label = LabelOf(tree.get(), 2);
  struct Case {
    const char16_t* back;
    const char16_t* fore;
    bool focused;
    COLORREF wantBack, wantText;
  } cases[] = {
      {u"", u"", true, 0xC56A31, 0xFFFFFF},
      {u"", u"", false, 0xD8E9EC, 0x000000},
      {u"#00FF00", u"#0000FF", true, 0x00FF00, 0xFF0000},
      // Unparsable texts: the defaults.
      {u"nonsense", u"nonsense", true, 0xC56A31, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Put(tree.get(), u"SelectBackColor", Str(c.back)), S_OK);
    EXPECT_EQ(Put(tree.get(), u"SelectForeColor", Str(c.fore)), S_OK);
    SetFocus(c.focused ? w : m_page);
    HDC dc = picture.Paint();
    EXPECT_EQ(GetPixel(dc, label.left + 1, label.top + 1), c.wantBack) << U8(c.back) << c.focused;
    EXPECT_GT(CountColor(dc, label, c.wantText), 0) << U8(c.back) << c.focused;
  }
}

TEST_F(TreeDrawTest, WithoutSelectionColoursOnlyTheUnderlineRowIsDrawnUnderTheSelection) {
  Rows(u"\"aaaa\",0,1,\"#FF0000\",,,,,\r\n\"bbbb\",0,1,\"#FF0000\",,,,,\r\n");
  auto tree = Shown({{u"ItemForeColor", Str(u"C")}});
  HWND w = tree->TreeWindow();
  SendMessageW(w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree->NodeOfRow(1)));
  Picture picture(w);
  struct Case {
    bool hot, focused;
    COLORREF skip, line;
  } cases[] = {{true, true, 0xFFFFFF, 0xFEFFFF},
               {true, false, 0x000000, 0x010000},
               {false, true, 0xFFFFFF, 0x6A240A},
               {false, false, 0x000000, 0xC8D0D4}};
  for (const Case& c : cases) {
    win::MouseMoveTo(c.hot ? OnLabel(tree.get(), 1) : OnLabel(tree.get(), 2));
    Settle();
    SetFocus(c.focused ? w : m_page);
    HDC dc = picture.Paint();
    const RECT line = UnderlineOf(tree.get(), 1);
    const int width = line.right - line.left;
    EXPECT_GT(CountColor(dc, line, c.line), width / 2) << c.hot << c.focused;
    EXPECT_EQ(CountColor(dc, line, c.line) + CountColor(dc, line, c.skip), width) << c.hot << c.focused;
  }
}

TEST_F(TreeDrawTest, FontsOfRows) {
  Rows(u"\"a\",0,1,,,,,\"Courier New\",1\r\n\"b\",0,1,,,,,,\r\n");
  struct Case {
    const char16_t* bold;
    const char16_t* face;
    LONG itemHeight;
    int texts;  // TextOut calls: the tree's own, then the control's
    bool courier;
  } cases[] = {
      // Bold alone is the tree window's own: nothing is drawn over it.
      {u"D", u"", 18, 2, false},
      {u"", u"N", 30, 4, true},
      // A face taller than the row: the tree's font instead.
      {u"", u"N", 8, 4, false},
  };
  for (const Case& c : cases) {
    auto tree = Shown({{u"ItemFontBold", Str(c.bold)}, {u"ItemFontFace", Str(c.face)},
                       {u"ItemHeight", Long(c.itemHeight)}});
    Picture picture(tree->TreeWindow());
    auto log = std::make_shared<gdi::CallLog>();
    gdi::SetCallLog(picture.dc(), log);
    picture.Paint();
    gdi::SetCallLog(picture.dc(), nullptr);
    int texts = 0;
    bool courier = false;
    for (const gdi::LoggedCall& call : log->Calls()) {
      if (call.name != "TextOut") continue;
      ++texts;
      if (call.attributes.find("Courier New") != std::string::npos) courier = true;
    }
    EXPECT_EQ(texts, c.texts) << U8(c.face) << c.itemHeight;
    EXPECT_EQ(courier, c.courier) << U8(c.face) << c.itemHeight;
    if (!std::u16string_view(c.bold).empty()) {
      EXPECT_TRUE(SendMessageW(tree->TreeWindow(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(tree->NodeOfRow(1)),
                               TVIS_BOLD));
      EXPECT_FALSE(SendMessageW(tree->TreeWindow(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(tree->NodeOfRow(2)),
                                TVIS_BOLD));
    }
    tree->Close(OLECLOSE_NOSAVE);
  }
}

TEST_F(TreeDrawTest, CursorsNamedByRows) {
  Rows(u"\"a\",0,1,,,,\"IBeam\",,\r\n\"b\",0,1,,,,\"WAIT\",,\r\n\"c\",0,1,,,,\"bogus\",,\r\n\"d\",0,1,,,,,,\r\n");
  auto tree = Shown({{u"ItemCursor", Str(u"K")}});
  HWND w = tree->TreeWindow();
  auto cursorAt = [&](POINT screen) {
    win::MouseMoveTo(screen);
    Settle();
    SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  struct Case {
    LONG row;
    LPCWSTR cursor;
  } cases[] = {{1, IDC_IBEAM}, {2, IDC_WAIT}, {3, IDC_HAND}, {4, IDC_HAND}};
  for (const Case& c : cases) EXPECT_EQ(cursorAt(OnLabel(tree.get(), c.row)), LoadCursorW(nullptr, c.cursor)) << c.row;
  // Beside the nodes: the tree window's own cursor.
  POINT beside{250, 300};
  ClientToScreen(w, &beside);
  EXPECT_EQ(cursorAt(beside), LoadCursorW(nullptr, IDC_ARROW));
  // No cursor column: the hand over every node.
  EXPECT_EQ(Put(tree.get(), u"ItemCursor", Str(u"")), S_OK);
  EXPECT_EQ(cursorAt(OnLabel(tree.get(), 1)), LoadCursorW(nullptr, IDC_HAND));
}

}  // namespace
}  // namespace folio::tree::testing
