// The MenuData popup menu as the user is offered it: nested levels become
// submenus (back to any shallower level), disabled items and separators
// are no choice, and the chosen command comes back with its caption.
#include "grid/input/menu_data_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "win/responder.h"
#include "win/window.h"

namespace folio::grid {
namespace {

TEST(MenuDataPopupTest, NestedItemsAreOfferedAsSubmenusAndTheChoiceComesBack) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  const std::vector<MenuDataItem> items =
      ParseMenuData(u"File^1^1,Open^2^11,Recent^3^12,Off^2^13^false,SPT^1,Quit^1^2");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"FolioMenuOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"FolioMenuOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  responder->Push(u"File > Open > Recent");
  const MenuDataChoice choice = TrackMenuDataPopup(owner, POINT{30, 40}, items, 0);
  EXPECT_EQ(choice.command, 12);
  EXPECT_EQ(core::Utf16ToUtf8(choice.caption), "Recent");
  ASSERT_EQ(responder->Asked().size(), 1u);
  const win::Question asked = responder->Asked()[0];
  std::vector<std::string> labels;
  for (const win::Choice& c : asked.choices) labels.push_back(core::Utf16ToUtf8(c.label));
  // The first item's level is the top; Quit goes back up two levels.
  EXPECT_EQ(labels, (std::vector<std::string>{"File > Open > Recent", "Quit"}));
  EXPECT_EQ(asked.point.x, 30);
  EXPECT_EQ(asked.point.y, 40);
  // Nothing chosen: no command, no caption.
  const MenuDataChoice none = TrackMenuDataPopup(owner, POINT{0, 0}, items, 0);
  EXPECT_EQ(none.command, 0);
  EXPECT_TRUE(none.caption.empty());
  DestroyWindow(owner);
  UnregisterClassW(u"FolioMenuOwner", nullptr);
  win::SetResponder(nullptr);
}

}  // namespace
}  // namespace folio::grid
