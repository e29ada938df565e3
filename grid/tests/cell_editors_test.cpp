// The in-cell editors without a grid: a plain owner window records what
// they tell it while keys and characters reach them.
#include "grid/input/cell_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/wtext.h"
#include "grid/input/key_navigation.h"
#include "win/input.h"
#include "win/win.h"

namespace folio::grid {
namespace {

// WM_COMMAND and WM_KEYDOWN the owner received, with their WPARAM.
std::vector<std::pair<UINT, WPARAM>> g_told;

LRESULT CALLBACK EditorOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_KEYDOWN) g_told.emplace_back(message, wParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CellEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_told.clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = EditorOwnerProc;
    wc.lpszClassName = u"FolioEditorOwner";
    RegisterClassExW(&wc);
    m_owner = CreateWindowExW(0, u"FolioEditorOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(m_owner);
  }
  void TearDown() override {
    DestroyWindow(m_owner);
    UnregisterClassW(u"FolioEditorOwner", nullptr);
  }
  HWND m_owner = nullptr;
};

TEST_F(CellEditorsTest, EditorFiltersTypingAndHandsCellKeysToTheGrid) {
  CEditManager windows;
  ASSERT_TRUE(windows.CreateEditWindows(m_owner));
  {
    CPaxelEditCtrl edit;
    edit.Attach(windows.GetSingleLine(), m_owner);
    ASSERT_EQ(edit.StartEdit(kKindInteger, 0, u"", 5, 0), 0);
    edit.Show();
    for (char16_t c : std::u16string_view(u"1a2b3")) SendMessageW(edit.Window(), WM_CHAR, c, 0);
    EXPECT_EQ(core::Utf16ToUtf8(edit.GetText()), "123");
    g_told.clear();
    // A key of its own is reported; keys that leave the cell go to the
    // grid as they are.
    SendMessageW(edit.Window(), WM_KEYDOWN, 'X', 0);
    SendMessageW(edit.Window(), WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(edit.Window(), WM_KEYDOWN, kNextCellKey, 0);
    SendMessageW(edit.Window(), WM_KEYDOWN, VK_NEXT, 0);
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_COMMAND, kEditKeyPress}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, kNextCellKey}, {WM_KEYDOWN, VK_NEXT}};
    EXPECT_EQ(g_told, expected);
    edit.Hide();
    EXPECT_FALSE(edit.Visible());
    EXPECT_EQ(edit.GetText(), u"");
  }
  windows.DestroyEditWindows();
}

TEST_F(CellEditorsTest, CodeListStartsAtTheCellsTextAndReportsTheChoice) {
  CPaxelEditList list;
  // Three rows of 20 pixels and the list's frame.
  list.OpenCodeList(m_owner, nullptr, RECT{0, 20, 120, 82}, 20, u"ban", {u"apple", u"banana", u"cherry", u"date"});
  ASSERT_TRUE(list.Window());
  EXPECT_EQ(list.selectedIndex, 1);
  EXPECT_EQ(list.visibleRows, 3);
  SendMessageW(list.Window(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list.Window(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list.Window(), WM_KEYDOWN, VK_DOWN, 0);  // stays on the last
  EXPECT_EQ(list.selectedIndex, 3);
  EXPECT_EQ(list.topIndex, 1);
  g_told.clear();
  // Tab chooses and moves on to the next cell.
  SendMessageW(list.Window(), WM_KEYDOWN, VK_TAB, 0);
  const std::vector<std::pair<UINT, WPARAM>> chosen{{WM_COMMAND, kEditListChoice}, {WM_KEYDOWN, kNextCellKey}};
  EXPECT_EQ(g_told, chosen);
  EXPECT_FALSE(list.Visible());
  EXPECT_EQ(list.selectedIndex, 3);

  // Escape gives up: no entry chosen, and the grid is told all the same.
  list.OpenCodeList(m_owner, nullptr, RECT{0, 20, 120, 80}, 20, u"", {u"apple", u"banana"});
  EXPECT_EQ(list.selectedIndex, -1);
  g_told.clear();
  SendMessageW(list.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(g_told, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, kEditListChoice}}));
  EXPECT_TRUE(list.escapePressed);
  EXPECT_EQ(list.selectedIndex, -1);
  list.Close();
}

}  // namespace
}  // namespace folio::grid
