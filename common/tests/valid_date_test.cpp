#include <gtest/gtest.h>

#include "common/valid_date.h"
#include "core/wtext.h"

namespace folio::common {
namespace {

TEST(DateDigits, TheFormsAPersonTypesBecomeTheEightDigitsOfARealDate) {
  struct Case {
    const char16_t* typed;
    const char16_t* digits;  // null: no date
  } const cases[] = {
      {u"20261224", u"20261224"},   {u"2026-12-24", u"20261224"}, {u"2026/1/5", u"20260105"},
      {u" 2026.12.24 ", u"20261224"}, {u"2024-02-29", u"20240229"},
      {u"2026-12-", nullptr},       {u"2026-12", nullptr},        {u"202612", nullptr},
      {u"2023-02-29", nullptr},     {u"20261340", nullptr},       {u"2026-12/24", nullptr},
      {u"26-12-24", nullptr},       {u"2026-012-24", nullptr},    {u"00000101", nullptr},
      {u"2026-12-24 10:00", nullptr}, {u"", nullptr},             {u"-2026-12-24", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.typed));
    const std::optional<std::u16string> digits = DateDigits(c.typed);
    if (c.digits) EXPECT_EQ(digits, std::optional<std::u16string>(c.digits));
    else EXPECT_EQ(digits, std::nullopt);
  }
}

}  // namespace
}  // namespace folio::common
