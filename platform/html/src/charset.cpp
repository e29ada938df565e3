#include "html/charset.h"

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "util.h"

namespace folio::html {

using folio::core::StrIEqualAscii;
using folio::core::WcsIEqualAscii;

std::optional<UINT> CodePageOfCharset(std::u16string_view charset) {
  charset = core::TrimHtmlSpace(charset);
  struct Name {
    const char16_t* name;
    UINT codePage;
  };
  static constexpr Name kNames[] = {
      {u"euc-kr", 949},       {u"ks_c_5601-1987", 949}, {u"shift_jis", 932},
      {u"windows-1252", 1252}, {u"iso-8859-1", 1252},    {u"utf-8", CP_UTF8},
  };
  for (const Name& n : kNames)
    if (WcsIEqualAscii(charset, n.name)) return n.codePage;
  return std::nullopt;
}

namespace {

// The value of a charset parameter that starts at `text`: a quoted text,
// or the characters up to a blank, a quote, ';' or '>'.
template <class Char>
std::basic_string<Char> ParameterValue(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  Char quote = 0;
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) quote = text[i++];
  size_t start = i;
  while (i < text.size() && text[i] != quote &&
         (quote || (text[i] != ' ' && text[i] != '\t' && text[i] != ';' && text[i] != '>' && text[i] != '"' &&
                    text[i] != '\'' && text[i] != '/')))
    ++i;
  return std::basic_string<Char>(text.substr(start, i - start));
}

// Where "charset" followed by "=" begins its value, ASCII case ignored.
template <class Char>
size_t CharsetValueAt(std::basic_string_view<Char> text, size_t from) {
  static constexpr char kWord[] = "charset";
  for (size_t i = from; i + 7 <= text.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < 7 && match; ++k) {
      match = folio::core::ToLowerAscii(text[i + k]) == static_cast<Char>(kWord[k]);
    }
    if (!match) continue;
    size_t j = i + 7;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && text[j] == '=') return j + 1;
  }
  return std::basic_string_view<Char>::npos;
}

}  // namespace

std::optional<std::u16string> CharsetOfContentType(std::u16string_view contentType) {
  size_t semicolon = contentType.find(u';');
  if (semicolon == std::u16string_view::npos) return std::nullopt;
  size_t at = CharsetValueAt(contentType, semicolon);
  if (at == std::u16string_view::npos) return std::nullopt;
  std::u16string value = ParameterValue(contentType.substr(at));
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::u16string> FindMetaCharset(std::string_view bytes) {
  bytes = bytes.substr(0, 1024);
  for (size_t at = 0; (at = bytes.find('<', at)) != std::string_view::npos; ++at) {
    if (!StrIEqualAscii(bytes.substr(at + 1, 4), "meta")) continue;
    size_t end = bytes.find('>', at);
    std::string_view tag = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1);
    size_t value = CharsetValueAt(tag, 5);
    if (value == std::string_view::npos) continue;
    std::string name = ParameterValue(tag.substr(value));
    if (!name.empty()) return folio::core::Widen(name);
  }
  return std::nullopt;
}

}  // namespace folio::html
