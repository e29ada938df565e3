// The filter expression of the file-backed store: tokens, precedence,
// operators and their failures, and the pattern match.
#include <gtest/gtest.h>

#include <map>

#include "core/wtext.h"
#include "dataset/filter_parser.h"

namespace folio::dataset {
namespace {

// A row of named columns: texts and numbers.
class Row : public FilterSource {
 public:
  Row(std::map<std::u16string, std::u16string> texts, std::map<std::u16string, double> numbers)
      : m_texts(std::move(texts)), m_numbers(std::move(numbers)) {
    for (auto& t : m_texts) m_names.push_back(t.first);
    for (auto& n : m_numbers) m_names.push_back(n.first);
  }
  int FindColumn(std::u16string_view name) override {
    for (size_t i = 0; i < m_names.size(); ++i)
      if (m_names[i].size() >= name.size() && core::WcsIEqualAscii(m_names[i].substr(0, name.size()), name))
        return static_cast<int>(i);
    return -1;
  }
  bool IsTextColumn(int column) override { return m_texts.count(m_names[column]) > 0; }
  bool ReadText(int column, std::u16string& text) override {
    text = m_texts.at(m_names[column]);
    return true;
  }
  bool ReadNumber(int column, double& number) override {
    if (m_names[column] == u"BAD") return false;
    number = m_numbers.at(m_names[column]);
    return true;
  }

 private:
  std::map<std::u16string, std::u16string> m_texts;
  std::map<std::u16string, double> m_numbers;
  std::vector<std::u16string> m_names;
};

TEST(FilterExpression, EvaluatesAsTheLanguageSays) {
  Row row({{u"NAME", u"KIM Yuna"}, {u"CITY", u"Seoul"}}, {{u"AMT", 1500}, {u"A", 4}, {u"BAD", 0}});
  struct Case {
    const char16_t* expression;
    double value;  // when it succeeds
    const char* error;  // nullptr: succeeds; "": fails without a message
  } cases[] = {
      {u"$AMT > 1000 && $NAME @ 'KIM%'", 1, nullptr},
      {u"$AMT > 2000 && $NAME @ 'KIM%'", 0, nullptr},
      {u"$AMT > 1000 && $NAME @ 'LEE%'", 0, nullptr},
      {u"$A + 2 * 3", 10, nullptr},
      {u"$A | 1 * 2", 10, nullptr},  // (4 | 1) * 2: the bitwise operators bind tighter
      {u"($A + 2) * 3", 18, nullptr},
      {u"10 - 4 - 3", 3, nullptr},  // from the left
      {u"7 % 4 ^ 1", 2, nullptr},
      {u"6 & 3", 2, nullptr},
      {u"$NAME == 5", 0, nullptr},  // a text never equals a number
      {u"$NAME > 5", 1, nullptr},
      {u"$NAME == 'kim yuna'", 1, nullptr},  // texts compare ignoring case
      {u"$NAME != \"KIM YUNA\"", 0, nullptr},
      {u"$CITY @ '%oul'", 1, nullptr},
      {u"$CITY @ 'eo'", 1, nullptr},
      {u"$CITY @ '%SEO%'", 0, nullptr},  // the pattern match counts case
      {u"'it\\'s' == \"IT'S\"", 1, nullptr},
      {u"$am >= 1500 || 0", 1, nullptr},  // a column named by the beginning of its id
      {u"1 = 1", 1, nullptr},  // "=" alone is no operator
      {u"(1 + 2", 0, "[Filter] It is an expression which goes wrong"},
      {u"1 + 2)", 3, nullptr},  // an unmatched ")" is passed over
      {u"1 2", 12, nullptr},  // blanks are passed over, even inside a number
      {u"1 (2)", 0, "[Filter] 스택에 아직처리 되지 않은 데이타가 존재합니다."},
      {u"10 / 0", 0, "[Filter] Division by zero"},
      {u"10 % 0", 0, "[Filter] Division by zero"},
      {u"- 1", 0, "[Filter] An operator lacks an operand"},
      {u"$BAD > 1", 0, "[Filter]처리 할 수 없는 NULL문자가 존재 합니다."},
      {u"$NOPE > 1", 0, "[Filter] No column of that name"},
      {u"$NAME + 1", 0, ""},
      {u"$NAME / 0", 0, ""},
      {u"5 @ '5'", 0, ""},
  };
  for (const Case& c : cases) {
    CFilterParser parser;
    parser.Parse(c.expression);
    double value = -99;
    HRESULT hr = parser.Evaluate(row, value);
    std::string name = core::Utf16ToUtf8(c.expression);
    if (!c.error) {
      EXPECT_EQ(hr, S_OK) << name << ": " << core::Utf16ToUtf8(parser.Error());
      EXPECT_EQ(value, c.value) << name;
    } else {
      EXPECT_EQ(hr, E_FAIL) << name;
      EXPECT_EQ(core::Utf16ToUtf8(parser.Error()), c.error) << name;
    }
  }
  CFilterParser empty;
  empty.Parse(u"  ");
  double value = 0;
  EXPECT_EQ(empty.Evaluate(row, value), E_FAIL);
  EXPECT_EQ(value, -1);
}

TEST(FilterExpression, PostfixOrder) {
  CFilterParser parser;
  parser.Parse(u"$A + 2 * 3 > 'x y'");
  std::vector<int> codes;
  for (const auto& t : parser.Postfix()) codes.push_back(t.code);
  using P = CFilterParser;
  EXPECT_EQ(codes, (std::vector<int>{P::kValue, P::kValue, P::kValue, P::kTimes, P::kPlus, P::kValue, P::kGreater}));
  EXPECT_EQ(parser.Postfix()[0].kind, P::kColumn);
  EXPECT_EQ(parser.Postfix()[0].text, u"A");
  EXPECT_EQ(parser.Postfix()[5].kind, P::kText);
  EXPECT_EQ(parser.Postfix()[5].text, u"x y");  // blanks inside quotes stay
}

TEST(FilterExpression, PatternMatch) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {u"KIMBAP", u"KIM%", true},     {u"BAPKIM", u"KIM%", false},   {u"BAPKIM", u"%KIM", true},
      {u"xKIMx", u"%KIM%", true},     {u"xKIMx", u"KIM", true},      {u"K%M", u"K%M%", true},
      {u"KM", u"%K%M%", true},        {u"KIM", u"%K%M", false},      {u"anything", u"%", true},
      {u"", u"%", false},             {u"abc", u"ABC%", false},      {u"ab", u"abc%", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterPatternMatch(c.text, c.pattern), c.match)
        << core::Utf16ToUtf8(c.text) << " @ " << core::Utf16ToUtf8(c.pattern);
}

}  // namespace
}  // namespace folio::dataset
