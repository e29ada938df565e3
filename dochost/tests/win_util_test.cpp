#include "dochost/store/win_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "com/registry.h"
#include "common/browser_window.h"
#include "core/wtext.h"
#include "test_support.h"
#include "win/module.h"

using namespace folio::dochost;

namespace {

std::vector<int> Keys(const std::u16string& text, bool* ok) {
  const std::optional<KeyCombination> keys = XWinUtil().ParseKeyNames(text);
  *ok = keys.has_value();
  return keys ? std::vector<int>(keys->codes, keys->codes + keys->count) : std::vector<int>{};
}

}  // namespace

TEST(WinUtil, KeyNamesAsTable) {
  const struct {
    const char16_t* text;
    bool ok;
    std::vector<int> codes;
  } cases[] = {
      {u"lcontrol + f5", true, {0xA2, 0x74}},
      {u"RETURN", true, {0x0D}},
      {u"return", true, {0x0D}},
      {u"F 5", true, {0x74}},
      {u"LALT+Q+W+E+R", true, {0xA4, 0x51, 0x57, 0x45, 0x52}},
      {u"A+B+C+D+E+F", false, {}},
      {u"CTRL+S", false, {}},
      {u"LButton + RButton", true, {0x01, 0x02}},
      {u"NONCONVERT", true, {0x1D}},  // 10 characters, the longest names of the table
      {u"OEM_CLEAR+\\+'+;", true, {0xFE, 0xDC, 0xDE, 0xBA}},
      {u"NUMPAD0NUMPAD", false, {}},  // 13 characters
      {u"MODECHANGEXY", false, {}},   // 12 characters fail before the lookup
      {u"PROCESSKEYZ", false, {}},    // 11 characters are read, but name no key
      {u"a+", false, {}},
      {u"+", false, {}},
      {u"", false, {}},
      {u"a++b", false, {}},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(Keys(c.text, &ok), c.codes) << folio::core::Utf16ToUtf8(c.text);
    EXPECT_EQ(ok, c.ok) << folio::core::Utf16ToUtf8(c.text);
  }
}

TEST(WinUtil, ResourcesOfTheLibrarysOwnType) {
  XWinUtil util;
  DWORD size = 0;
  auto bytes = util.LoadResourceBytes(GetModuleHandleW(nullptr), 300, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), "define=(STYLE_ELEMENT=style;)");
  EXPECT_EQ(bytes[size], 0);
  size = 7;
  EXPECT_EQ(util.LoadResourceBytes(GetModuleHandleW(nullptr), 301, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST(WinUtil, TheBrowserVersionIsTheRegistryText) {
  folio::com::testing::TempHome home;
  XWinUtil util;
  EXPECT_EQ(util.BrowserVersion(), std::nullopt);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, folio::common::kBrowserKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"8.0.7601.17514";
  RegSetValueExW(key, folio::common::kBrowserVersionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegCloseKey(key);
  EXPECT_EQ(util.BrowserVersion(), u"8.0.7601.17514");
}
