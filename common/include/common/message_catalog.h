// The message catalogue: every user-visible error of a control is a number
// with a text in the language of its page. A catalogue maps the page's code
// page to a message table (949 Korean, 932 Japanese, 1252 English; any
// other code page, 0 included, gets the first row's table, English), and a
// table maps a number to a narrow text in the table's code page; the first
// entry with a number wins. Each control carries its own catalogue.
//
//   const MessageCatalog& catalog = DataMessageCatalog();
//   char text[64];
//   LoadMessageText(catalog, 949, 50080, text, sizeof text);
//   std::u16string msg = ComposeErrorText(catalog, "DSET", pageCodePage, 50025, u"RowIndex=0,ColumnID=NAME");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common {

// A table as written in a source file, readable: number and text, ended by
// an entry whose number is 0.
struct MessageSource {
  int number;
  const char16_t* text;
};

// A message table: the source's texts in the table's code page, made once.
class MessageTable {
 public:
  MessageTable(UINT codePage, const MessageSource* source);
  UINT CodePage() const { return m_codePage; }
  // The narrow text of the first entry with the number; null when absent.
  const std::string* Find(int number) const;
  // Every number, in table order (repeats included).
  std::vector<int> Numbers() const;

 private:
  UINT m_codePage;
  std::vector<std::pair<int, std::string>> m_entries;
};

struct MessageCatalog {
  struct Row {
    UINT codePage;
    int charset;                // the character set of fonts for the language
    const MessageTable* table;  // null: the language has no texts
  };
  // The first row is the fallback for code pages without a row of their own.
  std::vector<Row> rows;
};

// Character sets of the catalogue rows.
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kShiftJisCharset = 128;
inline constexpr int kHangulCharset = 129;

// The catalogue of a control's languages, made from their sources: English
// (1252, also every other code page's), Korean (949) and, when the control
// has Japanese texts, Japanese (932). Kept by the control for the process:
//
//   const MessageCatalog& TabMessageCatalog() {
//     static const LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
//     return catalog.Catalog();
//   }
class LanguageCatalog {
 public:
  LanguageCatalog(const MessageSource* english, const MessageSource* korean, const MessageSource* japanese = nullptr);
  LanguageCatalog(const LanguageCatalog&) = delete;
  LanguageCatalog& operator=(const LanguageCatalog&) = delete;

  const MessageCatalog& Catalog() const { return m_catalog; }

 private:
  MessageTable m_english;
  MessageTable m_korean;
  std::optional<MessageTable> m_japanese;
  MessageCatalog m_catalog;
};

// Copies the text of the number in the language of the code page into
// target: at most size - 1 bytes, never ending inside a character, and a
// NUL. 1 when found; 0 with an empty target when the language's table has
// no such number (or the language no table).
int LoadMessageText(const MessageCatalog& catalog, UINT codePage, int number, LPSTR target, int size);
// The text of the number in the language of the code page as wide text;
// empty when the language's table has no such number.
std::u16string LoadMessageTextW(const MessageCatalog& catalog, UINT codePage, int number);
// The character set of the language of the code page.
int GetCatalogCharset(const MessageCatalog& catalog, UINT codePage);

// A control's error text: "[<tag>-<number>] " and the catalogue text, cut so
// that both fit in 2048 bytes, turned into wide text with the page's code
// page (0: the system ANSI code page), then, when a detail is given, a line
// feed and the detail, never cut.
std::u16string ComposeErrorText(const MessageCatalog& catalog, std::string_view tag, UINT codePage, int number,
                                std::optional<std::u16string_view> detail = std::nullopt);
// The same with the catalogue text of another number than the one shown
// ("[TRAN-0] " and the text of 50000, say).
std::u16string ComposeTaggedText(const MessageCatalog& catalog, std::string_view tag, UINT codePage, int shownNumber,
                                 int textNumber, std::optional<std::u16string_view> detail = std::nullopt);

// The page's code page as controls keep it: 50949 and 51949 count as 949.
UINT NormalizePageCodePage(UINT codePage);
// The code page the data components refuse, and the error they report for it.
inline constexpr UINT kRefusedCodePage = 50001;
inline constexpr int kErrorWrongCodePage = 50080;  // "Wrong CodePage."

}  // namespace folio::common
