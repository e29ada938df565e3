#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "core/property_answer.h"

using folio::core::Answer;
using folio::core::Bstr;
using folio::core::BstrView;

TEST(PropertyAnswer, ANullResultPointerIsRefusedWhateverTheValue) {
  const Bstr kept(u"kept");
  EXPECT_EQ(Answer(static_cast<BSTR*>(nullptr), kept), E_POINTER);
  EXPECT_EQ(Answer(static_cast<BSTR*>(nullptr), Bstr(u"made")), E_POINTER);
  EXPECT_EQ(Answer(static_cast<BSTR*>(nullptr), std::u16string_view(u"view")), E_POINTER);
  EXPECT_EQ(Answer(static_cast<LONG*>(nullptr), 7), E_POINTER);
  EXPECT_EQ(Answer(static_cast<VARIANT_BOOL*>(nullptr), true), E_POINTER);
  EXPECT_EQ(Answer(static_cast<BOOL*>(nullptr), true), E_POINTER);
}

TEST(PropertyAnswer, AKeptTextGoesOutAsACopyAndANullOneAsNull) {
  const Bstr kept(u"kept text");
  BSTR out = nullptr;
  ASSERT_EQ(Answer(&out, kept), S_OK);
  EXPECT_NE(out, kept.get());
  EXPECT_EQ(BstrView(out), kept.view());
  SysFreeString(out);

  const Bstr none;
  out = reinterpret_cast<BSTR>(1);
  ASSERT_EQ(Answer(&out, none), S_OK);
  EXPECT_EQ(out, nullptr);
}

TEST(PropertyAnswer, ATextMadeForTheAnswerIsHandedOverUncopied) {
  Bstr made(u"made");
  const BSTR inside = made.get();
  BSTR out = nullptr;
  ASSERT_EQ(Answer(&out, std::move(made)), S_OK);
  EXPECT_EQ(out, inside);
  EXPECT_EQ(made.get(), nullptr);
  SysFreeString(out);
}

TEST(PropertyAnswer, AViewGoesOutWholeAndAnEmptyOneAsAnEmptyText) {
  const char16_t text[] = {u'a', 0, u'b'};
  BSTR out = nullptr;
  ASSERT_EQ(Answer(&out, std::u16string_view(text, 3)), S_OK);
  EXPECT_EQ(SysStringLen(out), 3u);
  EXPECT_EQ(BstrView(out), std::u16string_view(text, 3));
  SysFreeString(out);

  out = nullptr;
  ASSERT_EQ(Answer(&out, std::u16string_view()), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(SysStringLen(out), 0u);
  SysFreeString(out);
}

TEST(PropertyAnswer, FlagsReadAsTheirTypesTrueAndValuesAsTheOutType) {
  VARIANT_BOOL flag = 0;
  ASSERT_EQ(Answer(&flag, true), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  ASSERT_EQ(Answer(&flag, false), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  // A VARIANT_BOOL kept as the script gave it is answered as kept.
  ASSERT_EQ(Answer(&flag, VARIANT_BOOL{1}), S_OK);
  EXPECT_EQ(flag, 1);

  BOOL windowsFlag = 0;
  ASSERT_EQ(Answer(&windowsFlag, true), S_OK);
  EXPECT_EQ(windowsFlag, TRUE);

  LONG count = 0;
  ASSERT_EQ(Answer(&count, SHORT{-42}), S_OK);
  EXPECT_EQ(count, -42);
}

// A value answers only where the out-parameter's type holds every value of
// its own: one that could be cut does not compile.
template <class Out, class Value>
concept Answers = requires(Out* out, Value value) { Answer(out, value); };
static_assert(Answers<LONG, int> && Answers<LONG, SHORT> && Answers<double, float>);
static_assert(Answers<VARIANT_BOOL, bool> && Answers<VARIANT_BOOL, VARIANT_BOOL> && Answers<BOOL, bool>);
static_assert(!Answers<LONG, std::size_t> && !Answers<LONG, double> && !Answers<ULONG, LONG>);
static_assert(!Answers<VARIANT_BOOL, int> && !Answers<SHORT, LONG> && !Answers<float, double>);
