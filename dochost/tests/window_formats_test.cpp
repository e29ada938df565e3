// The frame side's stores of the environment manager: the window-format
// vocabulary (names ORed, "not found" when none is known, long names never
// cut down), the pages' public data (a name keeps its first value) and the
// client-area records.
#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "test_support.h"

using namespace folio::dochost;

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

TEST(WindowFormats, NamesSeparatedBySemicolonsAreOredAndUnknownOnesPassedOver) {
  folio::com::testing::TempHome home;
  CEnvManager manager;
  ASSERT_EQ(manager.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
  struct Case {
    const char16_t* table;
    const char16_t* text;
    int code;
    DWORD value;
  };
  const Case cases[] = {
      {u"Style", u"CAPTION;SYSMENU;NOSUCHSTYLE", PT_OK, 0xC00000 | 0x80000},
      {u"Style", u"caption", PT_OK, 0xC00000},  // case aside
      {u"Style", u"NOSUCHSTYLE", PT_NOTFOUND, 0},
      {u"Style", u"", PT_NOTFOUND, 0},
      {u"Show", u"SHOWNORMAL", PT_OK, 1},
      {u"Show", u"HIDE", PT_OK, 0},
      {u"Frame", u"SUNKEN", PT_OK, 203},
      {u"Frame", u"WINDOW;NOCTRL", PT_OK, 111 | 0x8000},
      {u"WinSort", u"VERTICAL", PT_OK, 2},
      {u"Event", u"OnClose;OnCreate", PT_OK, 3},
      {u"Event", u"OnWinStat", PT_OK, 8},
      // A name of 30 characters or more names nothing, even one that
      // begins with a name of the table.
      {u"Style", u"CAPTIONXXXXXXXXXXXXXXXXXXXXXXX", PT_NOTFOUND, 0},
      {u"Style", u"CAPTIONXXXXXXXXXXXXXXXXXXXXXXX;BORDER", PT_OK, 0x800000},
  };
  for (const Case& c : cases) {
    DWORD value = 0xFFFFFFFF;
    EXPECT_EQ(manager.WinFormatValue(c.table, c.text, &value), c.code) << folio::core::Utf16ToUtf8(c.text);
    EXPECT_EQ(value, c.value) << folio::core::Utf16ToUtf8(c.text);
  }
  DWORD value = 0;
  EXPECT_EQ(manager.WinFormatValue(u"NoTable", u"SHOW", &value), PT_NOFOLDER);
}

TEST(WindowFormats, PublicDataKeepsTheFirstValueAndClientAreasTheirWindows) {
  folio::com::testing::TempHome home;
  CEnvManager manager;
  ASSERT_EQ(manager.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
  const BYTE first[] = {1, 2, 3};
  const BYTE second[] = {9};
  EXPECT_EQ(manager.SetPublicData(u"shared", first, 3), PT_OK);
  EXPECT_EQ(manager.SetPublicData(u"shared", second, 1), PT_EXISTS);
  std::string bytes;
  ASSERT_TRUE(manager.GetPublicData(u"shared", &bytes));
  EXPECT_EQ(bytes, std::string("\x01\x02\x03", 3));
  EXPECT_FALSE(manager.GetPublicData(u"missing", &bytes));
  EXPECT_EQ(manager.RemovePublicData(u"shared"), PT_OK);
  EXPECT_FALSE(manager.GetPublicData(u"shared", &bytes));

  const HWND browser = reinterpret_cast<HWND>(0xABC0), control = reinterpret_cast<HWND>(0xDEF0);
  EXPECT_EQ(manager.SetClientArea(browser, control), PT_OK);
  EXPECT_EQ(manager.SetClientArea(browser, kWindow), PT_EXISTS);
  ClientAreaRecord record{};
  ASSERT_TRUE(manager.GetClientArea(browser, &record));
  EXPECT_EQ(record.browserWindow, browser);
  EXPECT_EQ(record.controlWindow, control);
  // Named by the window in lower-case hexadecimal.
  PageEntry* entry = nullptr;
  EXPECT_EQ(CEnvManager::PageTree()->FindAt(u"/__P-ClientArea", u"abc0", &entry), PT_FOUND);
  EXPECT_EQ(manager.RemoveClientArea(browser), PT_OK);
  EXPECT_FALSE(manager.GetClientArea(browser, &record));
}

}  // namespace
