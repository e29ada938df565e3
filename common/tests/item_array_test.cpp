#include <gtest/gtest.h>

#include <string>

#include "common/bstr_pair.h"
#include "common/guid_text.h"
#include "common/item_array.h"
#include "common/server_error.h"
#include "common/text_array.h"

using namespace folio::common;

namespace {

TEST(CItemArray, GrowsByTheRule) {
  CItemArray a;
  int expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 28};
  int items[13];
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(a.Add(&items[i]), i);
    EXPECT_EQ(a.GetCapacity(), expected[i]) << "after " << i + 1 << " additions";
  }
  int capacity = 28;
  for (int next : {44, 60, 76, 95, 118}) {
    capacity = NextItemCapacity(capacity);
    EXPECT_EQ(capacity, next);
  }
}

TEST(CItemArray, InsertRemoveFindAndSetSize) {
  CItemArray a;
  int x, y, z;
  a.Add(&x);
  a.Add(&z);
  EXPECT_EQ(a.InsertAt(1, &y), 1);
  EXPECT_EQ(a.InsertAt(-1, &y), -1);
  EXPECT_EQ(a.InsertAt(99, &x), 3);
  EXPECT_EQ(a.Find(&z), 2);
  EXPECT_EQ(a.RemoveItem(&y), 1);
  EXPECT_EQ(a.GetAt(1), &z);
  EXPECT_EQ(a.GetAt(5), nullptr);
  EXPECT_EQ(a.RemoveAt(7), 0);
  EXPECT_EQ(a.SetAt(3, &x), 0);
  EXPECT_EQ(a.SetSize(-1), -1);
  EXPECT_EQ(a.SetSize(10), 10);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.SetSize(1), 1);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetAt(0), &x);
  a.RemoveAll();
  EXPECT_EQ(a.GetCapacity(), 0);
}

TEST(CTextArray, OwnsCopiesAndKeepsSortedOrder) {
  CTextArray a;
  EXPECT_EQ(a.Add(u""), 0);
  EXPECT_EQ(a.GetAt(0), nullptr);
  a.RemoveAll();
  for (const char16_t* t : {u"m", u"c", u"x", u"c"}) a.AddSorted(t);
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(std::u16string(a.GetAt(0)), u"c");
  EXPECT_EQ(std::u16string(a.GetAt(2)), u"x");
  EXPECT_EQ(a.FindText(u"m"), 1);
  EXPECT_EQ(a.SetAtCopy(1, u"n"), 1);
  EXPECT_EQ(std::u16string(a.GetAt(1)), u"n");
  EXPECT_EQ(a.SetSize(1), 1);  // frees "n" and "x"
}

TEST(COwningItemArray, CopiesRecordsAndReusesSlots) {
  COwningItemArray<CBstrPair> pairs;
  CBstrPair p{folio::core::Bstr(u"name"), folio::core::Bstr(u"value")};
  pairs.Add(p);
  pairs.SetAtCopy(0, CBstrPair{folio::core::Bstr(u"n2"), folio::core::Bstr(u"v2")});
  EXPECT_EQ(pairs.GetAt(0)->name.view(), u"n2");
  EXPECT_EQ(p.name.view(), u"name");

  COwningItemArray<CIntQuad> quads;
  quads.Add(CIntQuad{{1, 2, 3, 4}});
  EXPECT_EQ(quads.GetAt(0)->values[3], 4);
}

TEST(CServerError, SettersKeepCopiesAndReportFailures) {
  CServerError e;
  EXPECT_EQ(e.SetFirstText(3, "ERROR"), 0);
  EXPECT_STREQ(e.Type(), "ERR");
  EXPECT_EQ(e.SetSecondText(0, "x"), -3);
  EXPECT_EQ(e.SetThirdText(""), -3);
  EXPECT_EQ(e.SetThirdText("message"), 0);
  CServerError copy(e);
  e.Free();
  EXPECT_STREQ(copy.Message(), "message");
  EXPECT_EQ(copy.Code(), nullptr);
}

// "X" stands for an upper-case hexadecimal digit.
bool MatchesShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F');
    if (shape[i] == 'X' ? !hex : text[i] != shape[i]) return false;
  }
  return true;
}

TEST(MakeGuidText, KindsGiveTheirForms) {
  EXPECT_TRUE(MatchesShape(MakeGuidText(1), "XXXXXXXXXXXXXXXX"));
  EXPECT_TRUE(MatchesShape(MakeGuidText(2), "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"));
}

}  // namespace
