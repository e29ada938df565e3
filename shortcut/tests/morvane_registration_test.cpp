// The MORVANE library as the registry knows it once registered: the keys
// of its property page, the same as the other objects' pages but for the
// page's own description.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "com/activation.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "test_support.h"

namespace folio::shortcut {
namespace {

std::string LibraryPath() {
  char resolved[PATH_MAX];
  return ::realpath(MORVANE_LIBRARY, resolved) ? resolved : MORVANE_LIBRARY;
}

class MorvaneRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(com::RegisterServerLibrary(LibraryPath()), S_OK); }
  void TearDown() override { EXPECT_EQ(com::UnregisterServerLibrary(LibraryPath()), S_OK); }

  // A value of HKEY_CLASSES_ROOT; nothing when the key or value is missing.
  static std::optional<std::u16string> Value(const std::u16string& key, const char16_t* name = u"") {
    std::u16string text;
    if (com::RegGetString(HKEY_CLASSES_ROOT, key, name, &text) != ERROR_SUCCESS) return std::nullopt;
    return text;
  }
  static bool HasKey(const std::u16string& key) { return com::RegKeyExists(HKEY_CLASSES_ROOT, key); }

  com::testing::TempHome home;
};

TEST_F(MorvaneRegistrationTest, ThePageHasBothProgIdsAndItsOwnDescription) {
  const std::u16string key = u"CLSID\\{DC3F1CD4-16A3-49BE-B140-D757EF22D30E}";
  EXPECT_EQ(Value(key), u"MORVANE Property Page");
  EXPECT_EQ(Value(key + u"\\InprocServer32"), core::Utf8ToUtf16(LibraryPath()));
  EXPECT_EQ(Value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(Value(key + u"\\ProgID"), u"MORVANE.MORVANEPropPage.1");
  EXPECT_EQ(Value(key + u"\\VersionIndependentProgID"), u"MORVANE.MORVANEPropPage");
  EXPECT_EQ(Value(u"MORVANE.MORVANEPropPage\\CurVer"), u"MORVANE.MORVANEPropPage.1");
  EXPECT_EQ(Value(u"MORVANE.MORVANEPropPage.1\\CLSID"), u"{DC3F1CD4-16A3-49BE-B140-D757EF22D30E}");
  // A page is no control, and like the other objects' pages not marked
  // programmable.
  for (const char16_t* mark : {u"\\Programmable", u"\\Control", u"\\Insertable", u"\\MiscStatus"})
    EXPECT_FALSE(HasKey(key + mark)) << core::Utf16ToUtf8(mark);
}

}  // namespace
}  // namespace folio::shortcut
