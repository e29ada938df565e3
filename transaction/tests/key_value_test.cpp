// Binding texts against the services, entries and errors they give, and
// the binding entries' storage rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "transaction/key_value.h"

namespace folio::transaction {
namespace {

using Texts = std::vector<std::string>;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// "I:a=b" for an entry; "-" for a missing name.
std::string Describe(const CKeyValueInfo& e) {
  return std::string(e.direction == kInput ? "I:" : "O:") + e.serviceDataSet.value_or("-") + "=" +
         e.clientDataSet.value_or("-");
}

struct Parsed {
  std::optional<std::u16string> usage;
  KeyValueBinding binding;
  Texts services;  // "Name[first,end)"
  Texts entries;
  Texts pairs;
};

Parsed Parse(std::u16string_view keyValue, std::u16string_view keyName = u"keys") {
  Parsed p;
  p.usage = ParseKeyValue(p.binding, keyValue, keyName, 949);
  for (const CService& s : p.binding.services)
    p.services.push_back(U8(s.name) + "[" + std::to_string(s.first) + "," + std::to_string(s.end) + ")");
  for (const CKeyValueInfo& e : p.binding.entries) p.entries.push_back(Describe(e));
  for (int i = 0; i < p.binding.pairs.GetCount(); ++i) p.pairs.push_back(p.binding.pairs.GetAt(i));
  return p;
}

const char16_t kNewerUsage[] =
    u"Usage)\n ServiceName(I:ServiceDataSetID=ClientDataSetID[,{I|O}:ServiceDataSetID=ClientDataSetID])\nKeyValue=";

TEST(KeyValueBinding, TextsGiveServicesEntriesOrErrors) {
  struct Case {
    std::u16string keyValue;
    std::u16string keyName;
    int mode;
    bool parsed;
    std::u16string working;
    Texts services;
    Texts entries;
    Texts pairs;
  } cases[] = {
      {u"Svc(I:a=b)", u"keys", 1, true, u"Svc(I:a=b)", {"Svc[0,1)"}, {"I:a=b"}, {}},
      {u"Svc(I:a=b,O:c=d)", u"keys", 1, true, u"Svc(I:a=b,O:c=d)", {"Svc[0,2)"}, {"I:a=b", "O:c=d"}, {}},
      {u"Sales(I:master=dsMaster, I:detail=dsDetail, O:result=dsResult)", u"keys", 1, true,
       u"Sales(I:master=dsMaster, I:detail=dsDetail, O:result=dsResult)", {"Sales[0,3)"},
       {"I:master=dsMaster", "I:detail=dsDetail", "O:result=dsResult"}, {}},
      {u"A(I:x=ds1),B(O:y=ds2)", u"keys", 1, true, u"A(I:x=ds1),B(O:y=ds2)", {"A[0,1)", "B[1,2)"},
       {"I:x=ds1", "O:y=ds2"}, {}},
      // Only the first character of the direction counts; blanks and tabs around names go.
      {u" Svc ( Input :\ta = b )", u"keys", 1, true, u" Svc ( Input :\ta = b )", {"Svc[0,1)"}, {"I:a=b"}, {}},
      // A blank after the first ")" ends the list.
      {u"A(I:a=b) ,B(O:c=d)", u"keys", 1, true, u"A(I:a=b) ,B(O:c=d)", {"A[0,1)"}, {"I:a=b"}, {}},
      // A page data set left out at the very end is none.
      {u"Svc(I:a=ds1,O:c=)", u"keys", 1, true, u"Svc(I:a=ds1,O:c=)", {"Svc[0,2)"}, {"I:a=ds1", "O:c=-"}, {}},
      {u"Svc(I:a=NULL)", u"keys", 1, true, u"Svc(I:a=NULL)", {"Svc[0,1)"}, {"I:a=NULL"}, {}},
      // The older syntax: pairs, blanks kept.
      {u"Svc=ds1", u"keys", 0, true, u"Svc=ds1", {}, {}, {"Svc", "ds1"}},
      {u"S1 = D1", u"keys", 0, true, u"S1 = D1", {}, {}, {"S1 ", " D1"}},
      {u"", u"keys", 0, true, u"", {}, {}, {}},
      // Converted to groups under paxel_dataid4, in any case.
      {u"Svc=ds1", u"PAXEL_DATAID4", 1, true, u"Svc(I:input1=ds1)", {"Svc[0,1)"}, {"I:input1=ds1"}, {}},
      {u"S1=D1,S2=D2", u"Paxel_DataId4", 1, true, u"S1(I:input1=D1),S2(I:input1=D2)", {"S1[0,1)", "S2[1,2)"},
       {"I:input1=D1", "I:input1=D2"}, {}},
      // No ")" at all: no group, nothing to send (Post reports 50041).
      {u"Svc(I:a=b", u"keys", 1, true, u"Svc(I:a=b", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.keyValue));
    Parsed p = Parse(c.keyValue, c.keyName);
    EXPECT_FALSE(p.usage) << U8(*p.usage);
    EXPECT_EQ(p.binding.parsed, c.parsed);
    EXPECT_EQ(p.binding.syntaxMode, c.mode);
    EXPECT_EQ(p.binding.workingText, c.working);
    EXPECT_EQ(p.services, c.services);
    EXPECT_EQ(p.entries, c.entries);
    EXPECT_EQ(p.pairs, c.pairs);
  }
}

TEST(KeyValueBinding, MalformedTextsGiveTheirUsage) {
  const std::u16string newer(kNewerUsage);
  struct Case {
    std::u16string keyValue;
    std::u16string keyName;
    std::u16string usage;
  } cases[] = {
      {u"Svc(X:a=b)", u"keys", newer + u"Svc(X:a=b)"},
      {u"Svc(i:a=b)", u"keys", newer + u"Svc(i:a=b)"},  // lower case is no direction
      {u"Svc()", u"keys", newer + u"Svc()"},
      {u"Svc(I:a=b,)", u"keys", newer + u"Svc(I:a=b,)"},
      {u"Svc(I:a=b;O:c=d)", u"keys", newer + u"Svc(I:a=b;O:c=d)"},
      {u"Svc(I a=b)", u"keys", newer + u"Svc(I a=b)"},
      {u"Svc(I:a b)", u"keys", newer + u"Svc(I:a b)"},
      {u"Svc((I:a=b))", u"keys", newer + u"Svc((I:a=b))"},
      {u"Svc(I:=b)", u"keys", newer + u"Svc(I:=b)"},  // the "=" would be the service's name
      {u"Svc(I:a=b) x", u"keys", newer + u"Svc(I:a=b) x"},
      // The older syntax: its own usage, with the text in brackets.
      {u"Svc I:a=b", u"keys", u"Usage)\n ServiceName=DataSetID,[ServiceName=DataSetID]\nKeyValue=[Svc I:a=b]"},
      {u"Svc", u"keys", u"Usage)\n ServiceName=DataSetID,[ServiceName=DataSetID]\nKeyValue=[Svc]"},
      // Converted, then refused with the converted text.
      {u"S1==", u"paxel_dataid4", newer + u"S1(I:input1==)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.keyValue));
    Parsed p = Parse(c.keyValue, c.keyName);
    ASSERT_TRUE(p.usage);
    EXPECT_EQ(*p.usage, c.usage);
    EXPECT_FALSE(p.binding.parsed);
    EXPECT_TRUE(p.pairs.empty());
  }
  // The usage is cut at 1023 characters.
  Parsed longText = Parse(u"Svc(X:a=" + std::u16string(2000, u'b') + u")");
  ASSERT_TRUE(longText.usage);
  EXPECT_EQ(longText.usage->size(), 1023u);
  EXPECT_TRUE(longText.usage->starts_with(newer));
}

// Each parse rebuilds every list: an older binding after a newer one has no
// entries left, and the other way round no pairs.
TEST(KeyValueBinding, EveryParseStartsFromNothing) {
  KeyValueBinding binding;
  EXPECT_FALSE(ParseKeyValue(binding, u"Svc(I:a=ds1,O:b=ds2)", u"keys", 949));
  EXPECT_EQ(binding.entries.size(), 2u);
  EXPECT_TRUE(binding.HasInput());
  EXPECT_FALSE(ParseKeyValue(binding, u"Svc=ds1", u"keys", 949));
  EXPECT_TRUE(binding.entries.empty());
  EXPECT_TRUE(binding.services.empty());
  EXPECT_FALSE(binding.HasInput());
  EXPECT_EQ(binding.pairs.GetCount(), 2);
  EXPECT_TRUE(ParseKeyValue(binding, u"Svc(I:a=ds1", u"keys", 949) == std::nullopt);
  EXPECT_EQ(binding.pairs.GetCount(), 0);
  EXPECT_TRUE(ParseKeyValue(binding, u"bad", u"keys", 949));
  EXPECT_FALSE(binding.parsed);
}

// Long texts convert and parse whole.
TEST(KeyValueBinding, ManyPairsConvertWhole) {
  std::u16string pairs;
  for (int i = 0; i < 300; ++i) pairs += (i ? u"," : u"") + core::Utf8ToUtf16("Service" + std::to_string(i) + "=dsData" + std::to_string(i));
  KeyValueBinding binding;
  EXPECT_FALSE(ParseKeyValue(binding, pairs, u"paxel_dataid4", 949));
  EXPECT_GT(binding.workingText.size(), 2048u);
  ASSERT_EQ(binding.entries.size(), 300u);
  ASSERT_EQ(binding.services.size(), 300u);
  EXPECT_EQ(binding.entries[299].clientDataSet, "dsData299");
  EXPECT_EQ(U8(binding.services[299].name), "Service299");
}

TEST(KeyValueBinding, ClientsAreFoundByStateIgnoringCase) {
  KeyValueBinding binding;
  ASSERT_FALSE(ParseKeyValue(binding, u"Svc(I:a=dsMain,O:b=dsOut)", u"keys", 949));
  binding.entries[0].state = kStored;
  EXPECT_TRUE(binding.IsClientDone(kStored, "DSMAIN"));
  EXPECT_FALSE(binding.IsClientDone(kDelivered, "dsMain"));
  EXPECT_FALSE(binding.IsClientDone(kStored, "dsMai"));
  EXPECT_TRUE(binding.IsClientDone(kNothingStored, "dsout"));
}

TEST(CKeyValueInfo, AnswerPartsByTheirLetters) {
  struct Case {
    char position;
    char kind;
    int result;
    int partPosition;
    int partMode;
  } cases[] = {
      {'S', 'F', 1, 0, 1}, {'C', 'F', 1, 1, 1}, {'F', 'F', 1, 2, 1}, {'S', 'A', 1, 0, 0},
      {'F', 'A', 1, 2, 0}, {'C', 'A', 0, -1, 0}, {'X', 'F', 0, -1, 1}, {'S', 'Z', 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.position) + c.kind);
    CKeyValueInfo entry;
    entry.partPosition = -1;
    entry.partMode = -1;
    EXPECT_EQ(entry.StoreResponsePart("body", 4, c.position, c.kind), c.result);
    EXPECT_EQ(entry.partPosition, c.partPosition);
    EXPECT_EQ(entry.partMode, c.partMode);
    if (c.result) {
      EXPECT_EQ(entry.state, kStored);
      EXPECT_EQ(std::string(entry.GetData(), entry.GetSize()), "body");
      EXPECT_EQ(entry.rowCount, kAnswerPartRows);
    } else {
      EXPECT_EQ(entry.GetSize(), 0);
    }
  }
  CKeyValueInfo empty;
  EXPECT_EQ(empty.StoreResponsePart(nullptr, 0, 'S', 'F'), 1);  // an empty first part
  EXPECT_EQ(empty.state, kStored);
  EXPECT_EQ(empty.StoreResponsePart("x", -1, 'S', 'F'), 0);
}

// An answer part's bytes are lent while it is delivered: a part still
// waiting for its data set keeps a copy of its own once the lender's bytes
// go, a delivered one keeps nothing.
TEST(CKeyValueInfo, ALentAnswerPartIsCopiedOnlyWhenItWaits) {
  std::string lender = "rows";
  CKeyValueInfo waiting;
  ASSERT_EQ(waiting.StoreResponsePart(lender.data(), 4, 'S', 'F'), 1);
  EXPECT_EQ(waiting.GetData(), lender.data());  // not copied yet
  EXPECT_EQ(waiting.EndLending(), 1);
  lender.assign("xxxx");
  EXPECT_EQ(std::string(waiting.GetData(), waiting.GetSize()), "rows");

  CKeyValueInfo delivered;
  ASSERT_EQ(delivered.StoreResponsePart(lender.data(), 4, 'S', 'F'), 1);
  delivered.state = kDelivered;
  EXPECT_EQ(delivered.EndLending(), 1);
  EXPECT_EQ(delivered.GetSize(), 0);
  EXPECT_EQ(delivered.EndLending(), 1);  // nothing lent any more
}

TEST(CKeyValueInfo, StoringResettingAndCopying) {
  CKeyValueInfo entry;
  entry.clientDataSet = "ds1";
  entry.direction = kOutput;
  EXPECT_EQ(entry.StoreCopy("abc", 3, 5), 1);
  EXPECT_EQ(entry.state, kStored);
  EXPECT_EQ(entry.rowCount, 5);
  CKeyValueInfo copy(entry);  // no bytes copied
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_EQ(copy.state, kStored);
  EXPECT_EQ(copy.clientDataSet, "ds1");
  EXPECT_EQ(copy.direction, kOutput);
  // A size of 0 or less stores nothing but is recorded.
  EXPECT_EQ(entry.StoreCopy(nullptr, -1, 0), 1);
  EXPECT_EQ(entry.GetSize(), -1);
  entry.partPosition = 2;
  entry.partMode = 0;
  entry.Reset();
  EXPECT_EQ(entry.state, kNothingStored);
  EXPECT_EQ(entry.GetSize(), 0);
  EXPECT_EQ(entry.partPosition, 0);
  EXPECT_EQ(entry.partMode, 1);
  EXPECT_EQ(entry.clientDataSet, "ds1");
}

}  // namespace
}  // namespace folio::transaction
