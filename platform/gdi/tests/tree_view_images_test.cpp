// Image lists in a tree view: where an item's state image and image sit,
// how a hit test names them, and the tip asked when the mouse comes over
// an item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "../../win/tests/tree_items.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/win.h"

namespace {

using folio::win::test::AddTreeItem;

std::vector<LPARAM> g_tipsAsked;

LRESULT CALLBACK HolderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TVN_GETINFOTIPW) {
      auto* tip = reinterpret_cast<NMTVGETINFOTIPW*>(lParam);
      EXPECT_EQ(tip->cchTextMax, INFOTIPSIZE);
      g_tipsAsked.push_back(tip->lParam);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(TreeViewImages, TheStateImageStandsBeforeTheImageAndTheLabel) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HolderProc;
  wc.lpszClassName = u"FolioTreeImagesHolder";
  RegisterClassExW(&wc);
  HWND holder = CreateWindowExW(0, u"FolioTreeImagesHolder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  HWND tree = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | TVS_INFOTIP, 0, 0, 300, 200, holder,
                              nullptr, nullptr, nullptr);
  HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR24, 1, 0);
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
  EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), reinterpret_cast<LRESULT>(states));
  auto add = [&](const char16_t* text, UINT state, LPARAM param) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.state = INDEXTOSTATEIMAGEMASK(state);
    ins.item.stateMask = TVIS_STATEIMAGEMASK;
    ins.item.lParam = param;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  };
  HTREEITEM boxed = add(u"boxed", 2, 77);
  add(u"plain", 0, 78);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(boxed), TVIS_STATEIMAGEMASK),
            static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
  const int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  // From the left, 3 pixels in: the state image (16), the image (16 and a
  // gap of 3), the label; an item without a state image has no room for it.
  struct Case {
    int row, x;
    UINT flags;
  } cases[] = {{0, 1, TVHT_ONITEMINDENT}, {0, 3, TVHT_ONITEMSTATEICON}, {0, 18, TVHT_ONITEMSTATEICON},
               {0, 19, TVHT_ONITEMICON},  {0, 37, TVHT_ONITEMICON},      {0, 38, TVHT_ONITEMLABEL},
               {1, 3, TVHT_ONITEMICON},   {1, 22, TVHT_ONITEMLABEL}};
  for (const Case& c : cases) {
    TVHITTESTINFO hit{};
    hit.pt = {c.x, c.row * height + 2};
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, c.flags) << c.row << " " << c.x;
  }
  // The mouse over the first label, still over it, then over the second.
  for (POINT at : {POINT{45, 3}, POINT{50, 4}, POINT{30, height + 3}}) {
    folio::win::MouseMoveTo(at);
    folio::com::PumpMessages();
  }
  EXPECT_EQ(g_tipsAsked, (std::vector<LPARAM>{77, 78}));
  DestroyWindow(holder);
  ImageList_Destroy(states);
  ImageList_Destroy(icons);
  UnregisterClassW(u"FolioTreeImagesHolder", nullptr);
}

}  // namespace

namespace {

// Pixels of a colour inside a rectangle of the DC.
int CountColor(HDC dc, RECT area, COLORREF color) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetPixel(dc, x, y) == color) ++count;
  return count;
}

TEST(TreeViewPaint, LinesButtonsLabelsSelectionAndTheHotLabel) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  HWND holder = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr,
                                nullptr);
  HWND tree = CreateWindowExW(0, u"SysTreeView32", u"",
                              WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                                  TVS_TRACKSELECT | TVS_SHOWSELALWAYS,
                              0, 0, 200, 120, holder, nullptr, nullptr, nullptr);
  HTREEITEM parent = AddTreeItem(tree, TVI_ROOT, u"Parent");
  HTREEITEM child = AddTreeItem(tree, parent, u"Child");
  AddTreeItem(tree, TVI_ROOT, u"Second");
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
  constexpr COLORREF back = 0x00FFFF, text = 0x0000FF, line = 0x808000;
  SendMessageW(tree, TVM_SETBKCOLOR, 0, back);
  SendMessageW(tree, TVM_SETTEXTCOLOR, 0, text);
  SendMessageW(tree, TVM_SETLINECOLOR, 0, line);
  const int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  auto labelOf = [&](HTREEITEM item) {
    RECT rc{};
    std::memcpy(&rc, &item, sizeof item);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    return rc;
  };

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 120);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto paint = [&] { SendMessageW(tree, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); };

  paint();
  EXPECT_EQ(GetPixel(dc, 195, 3 * height + 5), back);
  // The parent's text in the text colour; the selected child, the tree not
  // focused, on the 3D face in the window text.
  EXPECT_GT(CountColor(dc, labelOf(parent), text), 10);
  RECT childLabel = labelOf(child);
  EXPECT_EQ(GetPixel(dc, childLabel.left + 1, childLabel.top + 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(CountColor(dc, childLabel, text), 0);
  EXPECT_GT(CountColor(dc, childLabel, GetSysColor(COLOR_WINDOWTEXT)), 10);
  // The roots' column: the parent's button framed in the line colour, the
  // dotted line down to the second root, the child's line from its column.
  RECT button{0, 0, labelOf(parent).left, height};
  EXPECT_GT(CountColor(dc, button, line), 12);
  RECT childLines{0, height, childLabel.left, 2 * height};
  EXPECT_GT(CountColor(dc, childLines, line), 8);

  SetFocus(tree);
  paint();
  EXPECT_EQ(GetPixel(dc, childLabel.left + 1, childLabel.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(CountColor(dc, childLabel, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);

  // The mouse over the second root's label: its text in the hot colour.
  RECT second = labelOf(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                 reinterpret_cast<LPARAM>(parent))));
  EXPECT_EQ(CountColor(dc, second, GetSysColor(COLOR_HOTLIGHT)), 0);
  SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(second.left + 5, second.top + 3));
  paint();
  EXPECT_GT(CountColor(dc, second, GetSysColor(COLOR_HOTLIGHT)), 10);
  SendMessageW(tree, WM_MOUSELEAVE, 0, 0);
  paint();
  EXPECT_EQ(CountColor(dc, second, GetSysColor(COLOR_HOTLIGHT)), 0);

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(holder);
}

// A selected row as tall as the font's cell keeps its label's underscore in
// its band: the underscore inks the band's last rows and nothing of it the
// row below.
TEST(TreeViewPaint, TheSelectedRowsBandHoldsTheUnderscore) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  HWND holder =
      CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
  HWND tree = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, 0, 0, 200, 120,
                              holder, nullptr, nullptr, nullptr);
  // The fixed test face at a size where hinting would put the underscore
  // below the cell.
  LOGFONTW lf{};
  lf.lfHeight = -15;
  const char16_t face[] = u"DejaVu Sans";
  std::memcpy(lf.lfFaceName, face, sizeof face);
  HFONT font = CreateFontIndirectW(&lf);
  SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 120);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, oldFont);
  SendMessageW(tree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(tm.tmHeight), 0);
  HTREEITEM selected = AddTreeItem(tree, TVI_ROOT, u"a_b");
  AddTreeItem(tree, TVI_ROOT, u"c");
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
  constexpr COLORREF back = 0x00FFFF;
  SendMessageW(tree, TVM_SETBKCOLOR, 0, back);
  RECT band{};
  std::memcpy(&band, &selected, sizeof selected);
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&band));
  ASSERT_EQ(band.bottom - band.top, tm.tmHeight);
  SendMessageW(tree, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);

  // The unfocused selection's band: below the baseline only the underscore
  // inks it; the row below stays untouched under it.
  const COLORREF face3d = GetSysColor(COLOR_3DFACE);
  EXPECT_EQ(GetPixel(dc, band.left + 1, band.top + 1), face3d);
  const RECT underBaseline{band.left, band.top + tm.tmAscent, band.right, band.bottom};
  const int inked = (underBaseline.right - underBaseline.left) * (underBaseline.bottom - underBaseline.top) -
                    CountColor(dc, underBaseline, face3d);
  EXPECT_GT(inked, 3);
  const RECT rowBelow{band.left, band.bottom, band.right, band.bottom + 1};
  EXPECT_EQ(CountColor(dc, rowBelow, back), band.right - band.left);

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(holder);
  DeleteObject(font);
}

}  // namespace

namespace {

// A tree scrolled sideways paints its rows that many pixels to the left: the
// long label's text where the unscrolled picture had it further right.
TEST(TreeViewPaint, ASidewaysScrollMovesThePaintedRows) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  constexpr int kWidth = 200, kHeight = 120;
  HWND holder = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                nullptr, nullptr);
  HWND tree = CreateWindowExW(0, u"SysTreeView32", u"",
                              WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, kWidth,
                              kHeight, holder, nullptr, nullptr, nullptr);
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += u"Wide " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" ";
  ins.item.pszText = text.data();
  SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  constexpr COLORREF ink = 0x0000FF;
  SendMessageW(tree, TVM_SETTEXTCOLOR, 0, ink);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  // The text's pixels of the first row, painted as the tree stands.
  auto inked = [&] {
    SendMessageW(tree, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<std::vector<bool>> rows(static_cast<size_t>(height), std::vector<bool>(kWidth));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kWidth; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = GetPixel(dc, x, y) == ink;
    return rows;
  };
  const auto unscrolled = inked();
  ASSERT_NE(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, 0);
  for (WORD code : {SB_THUMBPOSITION, SB_LINERIGHT, SB_LINELEFT}) {
    SCOPED_TRACE(code);
    SendMessageW(tree, WM_HSCROLL, MAKEWPARAM(code, 40), 0);
    const int pos = GetScrollPos(tree, SB_HORZ);
    ASSERT_GT(pos, 0);
    const auto scrolled = inked();
    // Where both pictures show the row: the same text, `pos` to the left.
    int same = 0, differ = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x + pos < kWidth; ++x) {
        const bool before = unscrolled[static_cast<size_t>(y)][static_cast<size_t>(x + pos)];
        if (before != scrolled[static_cast<size_t>(y)][static_cast<size_t>(x)]) ++differ;
        else if (before) ++same;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(same, 20);
  }

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(holder);
}

}  // namespace
