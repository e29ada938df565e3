// The page base's handling of the dialog messages every page shares: each
// reaches the page's own part with its words, and the page's answers are the
// dialog's (the first control focused or not, a swatch's brush, the answer
// of a message of the page's own).
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "com/object.h"
#include "data/test_resource.h"
#include "win/input.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/property_page.h"
#include "win/window.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

constexpr UINT kPageOwnMessage = WM_APP + 7;

class FieldPage final : public com::Object<PropertyPageImpl> {
 public:
  bool focusFirst = false;
  int inits = 0;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  std::vector<UINT> notifications;
  std::vector<std::pair<WPARAM, LPARAM>> ownMessages;
  // Only handed back to the sender: the dialog stays hidden, so nothing
  // paints with it.
  HBRUSH swatchBrush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x5ca1ab1e));

  HWND Window() const { return Dialog(); }

 protected:
  const PropertyPageResources& PageResources() const override {
    static const PropertyPageResources resources{ThisModule(), IDD_FIELD_PAGE, 0, 0, 0};
    return resources;
  }
  bool OnInitDialog() override {
    ++inits;
    return focusFirst;
  }
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(wParam, lParam);
    return true;
  }
  bool OnNotify(const NMHDR& header) override {
    notifications.push_back(header.code);
    return true;
  }
  HBRUSH StaticBrush(HWND control) override { return control == Control(IDC_LABEL) ? swatchBrush : nullptr; }
  bool DialogMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg != kPageOwnMessage) return false;
    ownMessages.emplace_back(wParam, lParam);
    result = 42;
    return true;
  }
};

class PropertyPageBase : public ::testing::Test {
 protected:
  void SetUp() override { owner = rec.Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 200}); }
  void TearDown() override {
    if (page) page->Deactivate();
    DestroyWindow(owner);
  }
  // The page's dialog made in the owner, its first control focused or not
  // as the page answers.
  HWND Open(bool focusFirst) {
    page = com::Make<FieldPage>();
    page->focusFirst = focusFirst;
    const RECT place{0, 0, 240, 80};
    EXPECT_EQ(page->Activate(owner, &place, FALSE), S_OK);
    return page->Window();
  }

  Recorder rec;
  HWND owner = nullptr;
  com::ComPtr<FieldPage> page;
};

TEST_F(PropertyPageBase, OpeningFocusesTheFirstControlOnlyWhenThePageAsks) {
  for (bool focusFirst : {true, false}) {
    SCOPED_TRACE(focusFirst);
    SetFocus(owner);
    HWND dialog = Open(focusFirst);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(page->inits, 1);
    EXPECT_EQ(GetFocus() == GetDlgItem(dialog, IDC_NAME), focusFirst);
    page->Deactivate();
  }
}

TEST_F(PropertyPageBase, CommandsNotificationsAndOtherMessagesReachThePage) {
  HWND dialog = Open(false);
  ASSERT_TRUE(dialog);
  HWND edit = GetDlgItem(dialog, IDC_NAME);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_NAME, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(page->commands, (std::vector<std::pair<WPARAM, LPARAM>>{
                                {MAKEWPARAM(IDC_NAME, EN_CHANGE), reinterpret_cast<LPARAM>(edit)}}));

  NMHDR header{edit, IDC_NAME, 1234};
  SendMessageW(dialog, WM_NOTIFY, IDC_NAME, reinterpret_cast<LPARAM>(&header));
  // A notification without its header is no notification.
  SendMessageW(dialog, WM_NOTIFY, IDC_NAME, 0);
  EXPECT_EQ(page->notifications, std::vector<UINT>{1234});

  EXPECT_EQ(SendMessageW(dialog, kPageOwnMessage, 5, 6), 42);
  EXPECT_EQ(page->ownMessages, (std::vector<std::pair<WPARAM, LPARAM>>{{5, 6}}));
}

TEST_F(PropertyPageBase, TheSwatchIsPaintedWithThePagesBrushAndOtherStaticsAsUsual) {
  HWND dialog = Open(false);
  ASSERT_TRUE(dialog);
  HWND swatch = GetDlgItem(dialog, IDC_LABEL);
  HWND edit = GetDlgItem(dialog, IDC_NAME);
  HDC dc = GetDC(swatch);
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(swatch)),
            reinterpret_cast<LRESULT>(page->swatchBrush));
  EXPECT_NE(SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)),
            reinterpret_cast<LRESULT>(page->swatchBrush));
  ReleaseDC(swatch, dc);
}

}  // namespace
}  // namespace folio::win::test
