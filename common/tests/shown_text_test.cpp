// The form of a text a code page is given: the first it writes whole, else
// the first as it is; never one turned into question marks.
#include "common/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/codepage.h"

namespace folio::common {
namespace {

constexpr std::u16string_view kKorean = u"Bind할 변수나 컬럼이 없습니다.";
constexpr std::u16string_view kEnglish = u"There is no variable or column to bind.";
constexpr std::u16string_view kJapanese = u"変数がありません。";
constexpr std::u16string_view kAccented = u"Vérifiez la colonne.";

TEST(ShownTextTest, TheFirstFormTheCodePageWritesWholeElseTheFirstAsItIs) {
  struct Case {
    std::u16string_view chosen;
    std::u16string_view other;
    UINT codePage;
    std::u16string_view shown;
  } const cases[] = {
      {kKorean, kEnglish, 949, kKorean},      // the chosen language fits
      {kKorean, kEnglish, 1252, kEnglish},    // it does not: the other does
      {kKorean, kEnglish, 932, kEnglish},     // Hangul is no Japanese character
      {kKorean, kEnglish, CP_UTF8, kKorean},  // UTF-8 writes anything
      {kJapanese, kKorean, 1252, kJapanese},  // neither fits: the chosen as it is
      {kJapanese, kKorean, 932, kJapanese},
      {kAccented, kEnglish, 1252, kAccented},  // Latin-1 letters are 1252's
      {kAccented, kEnglish, 949, kEnglish},    // 949 has no é
      {u"", kEnglish, 1252, u""},              // an empty text is written whole
      {kKorean, kEnglish, 12345, kKorean},     // a code page the platform does not know writes nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownText({c.chosen, c.other}, c.codePage), c.shown) << "code page " << c.codePage;
}

}  // namespace
}  // namespace folio::common
