// Helpers shared by the record store tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/variant.h"
#include "core/wtext.h"
#include "dataset/record_store.h"

namespace folio::dataset::testing {

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// Text of a live cell as the store shows it ("<null>" when refused).
inline std::string Text(CPaxelRecord& store, int row, int column, bool hidden = false) {
  auto view = store.CellTextAt(row, column, hidden);
  return view.data() ? U8(view) : "<null>";
}

inline std::string OrgText(CPaxelRecord& store, int row, int column) {
  core::Bstr text;
  return store.GetOrgString(row, column, &text) ? text.utf8() : "<none>";
}

// A table of a string, an int, a decimal (2 places), a date, a bigint, a url
// and a char column, ids "s", "i", "d", "dt", "b", "u", "c".
class StoreTest : public ::testing::Test {
 protected:
  void AddStandardColumns() {
    store.AddColumn(u"s", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"i", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"d", kTypeDecimal, kPropNormal, 10, 2);
    store.AddColumn(u"dt", kTypeDate, kPropNormal, 0, 0);
    store.AddColumn(u"b", kTypeBigint, kPropNormal, 0, 0);
    store.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
    store.AddColumn(u"c", kTypeChar, kPropNormal, 4, 0);
  }
  // Appends a normal row from a line of values.
  int Row(const char16_t* line, int status = kRowNormal) { return store.AppendRowTextW(line, status, 0); }

  CPaxelRecord store;
};

}  // namespace folio::dataset::testing
