#include <gtest/gtest.h>

#include "binder/column_text.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::binder {
namespace {

TEST(ColumnText, WhatAColumnHoldsIsTakenAndTheRestRefusedWithTheReason) {
  struct Case {
    const char16_t* typed;
    LONG type, size;
    UINT codePage;
    const char16_t* stored;  // null: refused with `reason`
    const char16_t* reason;
  } const cases[] = {
      {u"2026-12-24", 4, 8, 1252, u"20261224", nullptr},
      {u"20261224", 4, 8, 1252, u"20261224", nullptr},
      {u"", 4, 8, 1252, u"", nullptr},
      {u"2026-12-", 4, 8, 1252, nullptr, u"\"2026-12-\" is not a date. Type it as 20261224 or 2026-12-24."},
      {u"20261340", 4, 8, 949, nullptr,
       u"\"20261340\"은(는) 날짜가 아닙니다. 20261224 또는 2026-12-24 형식으로 입력하세요."},
      {u" 1234 ", 2, 20, 1252, u"1234", nullptr},
      {u"-2147483648", 2, 20, 1252, u"-2147483648", nullptr},
      {u"2147483648", 2, 20, 1252, nullptr, u"\"2147483648\" is not a whole number this field holds."},
      {u"2147483648", 9, 20, 1252, u"2147483648", nullptr},
      {u"1,234", 2, 20, 1252, nullptr, u"\"1,234\" is not a whole number this field holds."},
      {u"12abc", 2, 20, 1252, nullptr, u"\"12abc\" is not a whole number this field holds."},
      {u"1770.75", 3, 20, 1252, u"1770.75", nullptr},
      {u"-.5", 3, 20, 1252, u"-.5", nullptr},
      {u"1.2.3", 3, 20, 1252, nullptr, u"\"1.2.3\" is not a number."},
      {u"Late delivery", 1, 13, 1252, u"Late delivery", nullptr},
      {u"Late delivery!", 1, 13, 1252, nullptr, u"This text takes 14 bytes; the field holds 13."},
      {u"\uAE40\uBBFC\uC218", 1, 6, 949, u"\uAE40\uBBFC\uC218", nullptr},
      {u"\uAE40\uBBFC\uC218", 1, 6, CP_UTF8, nullptr, u"This text takes 9 bytes; the field holds 6."},
      {u"\uAE40", 1, 20, 1252, nullptr, u"This text has characters the page's character set cannot keep."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.typed) + " in type " + std::to_string(c.type));
    const ColumnText held = ColumnTextOf(c.typed, c.type, c.size, c.codePage);
    EXPECT_EQ(held.held, c.stored != nullptr);
    if (c.stored) EXPECT_EQ(held.text, c.stored);
    else EXPECT_EQ(held.reason, c.reason);
  }
}

}  // namespace
}  // namespace folio::binder
