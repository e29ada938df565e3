// What the window layer's tab control, combo box, up-down, progress bar
// and popup menu draw through the drawing layer: the tabs over their raised
// panel with the chosen one standing out, the combo box's sunken field with
// its drop button and chosen item, the up-down's arrow buttons, the
// progress bar's filled part, and a popup menu's items with the chosen one
// highlighted (an owner-drawn one drawn by its owner).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "gdi/gdi.h"
#include "gdi/syscolor.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/responder.h"
#include "win/win.h"

namespace {

constexpr int kX = 20, kY = 20;

class ControlFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(m_parent); }
  HWND Child(const char16_t* cls, DWORD style, int width, int height, int id = 5) {
    HWND w = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, kX, kY, width, height, m_parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    folio::com::PumpMessages();
    return w;
  }
  // A pixel of the parent's surface, in the child's coordinates.
  COLORREF At(int x, int y) {
    folio::com::PumpMessages();
    auto surface = folio::gdi::WindowSurface(m_parent);
    return surface ? surface->Pixel(kX + x, kY + y) : CLR_INVALID;
  }
  // Whether a pixel of the area is near the colour (text is smoothed).
  bool Shows(RECT a, COLORREF color) {
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) {
        const COLORREF c = At(x, y);
        if (std::abs(GetRValue(c) - GetRValue(color)) < 40 && std::abs(GetGValue(c) - GetGValue(color)) < 40 &&
            std::abs(GetBValue(c) - GetBValue(color)) < 40)
          return true;
      }
    return false;
  }
  HWND m_parent = nullptr;
};

TEST_F(ControlFaces, TheChosenTabStandsOutOfItsRowOverThePanel) {
  HWND tabs = Child(WC_TABCONTROL, 0, 200, 120);
  for (const char16_t* title : {u"&General", u"Colours"}) {
    std::u16string text = title;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  RECT first{}, second{};
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  const COLORREF light = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_3DFACE);
  // The chosen tab's top line is two pixels above the other's.
  const int middle1 = (first.left + first.right) / 2, middle2 = (second.left + second.right) / 2;
  EXPECT_EQ(At(middle1, first.top - 2), light);
  EXPECT_EQ(At(middle2, second.top), light);
  EXPECT_EQ(At(middle2, second.top - 2), face);
  // The panel's top line runs under the other tab, not under the chosen one.
  EXPECT_EQ(At(middle2, second.bottom), light);
  EXPECT_EQ(At(middle1, first.bottom), face);
  EXPECT_TRUE(Shows(first, GetSysColor(COLOR_BTNTEXT)));  // its text
  // Choosing the other tab moves the raise.
  SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
  InvalidateRect(tabs, nullptr, TRUE);
  EXPECT_EQ(At(middle2, second.top - 2), light);
  EXPECT_EQ(At(middle1, first.top - 2), face);
  // The pages go on the panel, inside its edge, below the row.
  RECT page{0, 0, 200, 120};
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_GE(page.top, second.bottom + 2);
  EXPECT_GE(page.left, 2);
}

TEST_F(ControlFaces, AComboBoxShowsItsSunkenFieldItsDropButtonAndItsChoice) {
  HWND combo = Child(u"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 120, 100);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Ascending"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  RECT client{};
  GetClientRect(combo, &client);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  // The sunken edge, the white field, the raised button with its arrow.
  EXPECT_EQ(At(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(client.right - 1, client.bottom - 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(At(info.rcItem.right - 2, info.rcItem.top + 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(At(info.rcButton.left + 2, info.rcButton.top + 2), GetSysColor(COLOR_3DFACE));
  EXPECT_TRUE(Shows(info.rcButton, GetSysColor(COLOR_BTNTEXT)));
  EXPECT_TRUE(Shows(info.rcItem, GetSysColor(COLOR_WINDOWTEXT)));
  // With the focus the choice is highlighted; disabled, the field is grey.
  SetFocus(combo);
  EXPECT_TRUE(Shows(info.rcItem, GetSysColor(COLOR_HIGHLIGHT)));
  SetFocus(nullptr);
  EnableWindow(combo, FALSE);
  EXPECT_EQ(At(info.rcItem.right - 2, info.rcItem.top + 1), GetSysColor(COLOR_3DFACE));
  EXPECT_FALSE(Shows(info.rcItem, GetSysColor(COLOR_HIGHLIGHT)));
  // A box with an edit shows the edit over its field.
  HWND editable = Child(u"ComboBox", CBS_DROPDOWN, 120, 100, 6);
  COMBOBOXINFO second{};
  second.cbSize = sizeof second;
  ASSERT_TRUE(GetComboBoxInfo(editable, &second));
  ASSERT_TRUE(second.hwndItem);
  RECT edit{};
  GetWindowRect(second.hwndItem, &edit);
  MapWindowPoints(nullptr, editable, reinterpret_cast<POINT*>(&edit), 2);
  EXPECT_TRUE(EqualRect(&edit, &second.rcItem));
}

// The rows of the text colour in an area, top to bottom, each as its
// number of such pixels: an arrow's glyph.
std::vector<int> GlyphRows(const std::function<COLORREF(int, int)>& at, RECT a) {
  std::vector<int> rows;
  for (int y = a.top; y < a.bottom; ++y) {
    int count = 0;
    for (int x = a.left; x < a.right; ++x) count += at(x, y) == GetSysColor(COLOR_BTNTEXT);
    if (count) rows.push_back(count);
  }
  return rows;
}

// An up-down shows two raised arrow buttons, the up one over the down one;
// disabled, neither arrow is black.
TEST_F(ControlFaces, AnUpDownShowsItsArrowButtons) {
  HWND spin = Child(UPDOWN_CLASS, 0, 16, 24);
  auto at = [this](int x, int y) { return At(x, y); };
  const RECT up{0, 0, 16, 12}, down{0, 12, 16, 24};
  EXPECT_EQ(At(2, 2), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(At(2, 14), GetSysColor(COLOR_3DFACE));
  const std::vector<int> upRows = GlyphRows(at, up), downRows = GlyphRows(at, down);
  ASSERT_GE(upRows.size(), 2u);
  ASSERT_GE(downRows.size(), 2u);
  EXPECT_LT(upRows.front(), upRows.back());  // its point at the top
  EXPECT_GT(downRows.front(), downRows.back());
  EnableWindow(spin, FALSE);
  EXPECT_TRUE(GlyphRows(at, up).empty());
  EXPECT_TRUE(GlyphRows(at, down).empty());
}

// A progress bar fills its range up to the position in the highlight
// colour: at once when smooth, else in blocks with gaps between them.
TEST_F(ControlFaces, AProgressBarFillsUpToItsPosition) {
  const COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_3DFACE);
  HWND smooth = Child(PROGRESS_CLASS, PBS_SMOOTH, 102, 11);
  SendMessageW(smooth, PBM_SETRANGE32, 0, 100);
  SendMessageW(smooth, PBM_SETPOS, 50, 0);
  EXPECT_EQ(At(5, 5), bar);
  EXPECT_EQ(At(49, 5), bar);
  EXPECT_EQ(At(53, 5), face);
  SendMessageW(smooth, PBM_SETPOS, 100, 0);
  EXPECT_EQ(At(99, 5), bar);
  DestroyWindow(smooth);
  // Blocks 6 pixels wide (two thirds of the 9 inside), 2 apart.
  HWND blocks = Child(PROGRESS_CLASS, 0, 102, 11, 6);
  SendMessageW(blocks, PBM_SETRANGE32, 0, 100);
  SendMessageW(blocks, PBM_SETPOS, 100, 0);
  EXPECT_EQ(At(1, 5), bar);
  EXPECT_EQ(At(6, 5), bar);
  EXPECT_EQ(At(7, 5), face);
  EXPECT_EQ(At(9, 5), bar);
  SendMessageW(blocks, PBM_SETPOS, 0, 0);
  EXPECT_EQ(At(1, 5), face);
}

// The items of a popup menu while it waits for the user, read off the
// menu's window: strings on the menu colour, the item under the pointer
// highlighted, a separator's etched line; an owner-drawn item is the
// owner's to draw, told when it is the chosen one.
TEST_F(ControlFaces, APopupMenusItemsAndTheChosenOne) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 100, u"&Copy\tCtrl+C");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_OWNERDRAW, 101, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(77)));
  std::vector<std::string> drawn;
  struct Owner {
    std::vector<std::string>* drawn;
  } owner{&drawn};
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"FolioMenuOwner";
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    auto* seen = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      mis->itemWidth = 60;
      mis->itemHeight = 24;
      return TRUE;
    }
    if (message == WM_DRAWITEM && seen) {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      seen->drawn->push_back(std::to_string(dis->itemData) + ((dis->itemState & ODS_SELECTED) ? " chosen" : ""));
      FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_INFOBK));
      return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  };
  RegisterClassExW(&wc);
  HWND ownerWindow = CreateWindowExW(0, u"FolioMenuOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                     nullptr, nullptr, nullptr);
  SetWindowLongPtrW(ownerWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
  auto scripted = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
  folio::win::SetResponder(scripted);
  HWND shown = nullptr;
  RECT place{};
  auto pixel = [&](int x, int y) {
    folio::com::PumpMessages();
    auto surface = folio::gdi::WindowSurface(shown);
    return surface ? surface->Pixel(x, y) : CLR_INVALID;
  };
  // The pointer goes over Copy; then the menu is read and dismissed.
  scripted->Push([&](const folio::win::Question&) {
    shown = FindWindowW(u"#32768", nullptr);
    GetWindowRect(shown, &place);
    folio::win::MouseMoveTo(POINT{place.left + 20, place.top + 8});
    return folio::win::kActedOnDialog;
  });
  int copyHighlighted = 0, separatorEtched = 0;
  COLORREF drawnByOwner = 0;
  scripted->Push([&](const folio::win::Question&) {
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    copyHighlighted = pixel(border + 2, border + 2) == GetSysColor(COLOR_HIGHLIGHT);
    // The separator's line below Copy, the owner's item below it.
    for (int y = border; y < place.bottom - place.top - border; ++y)
      if (pixel(border + 10, y) == GetSysColor(COLOR_3DSHADOW)) ++separatorEtched;
    drawnByOwner = pixel(border + 10, place.bottom - place.top - border - 5);
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, ownerWindow, nullptr), 0);
  EXPECT_TRUE(copyHighlighted);
  EXPECT_EQ(separatorEtched, 1);
  EXPECT_EQ(drawnByOwner, GetSysColor(COLOR_INFOBK));
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "77");
  folio::win::SetResponder(nullptr);
  DestroyWindow(ownerWindow);
  UnregisterClassW(u"FolioMenuOwner", nullptr);
  DestroyMenu(menu);
}

}  // namespace
