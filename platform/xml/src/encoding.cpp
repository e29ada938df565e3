#include "encoding.h"

#include <algorithm>
#include <array>

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::xml {

namespace {

struct EncodingName {
  const char16_t* name;
  UINT codePage;
};

constexpr std::array kEncodings{
    EncodingName{u"utf-8", CP_UTF8},           EncodingName{u"utf8", CP_UTF8},
    EncodingName{u"utf-16", kUtf16CodePage},   EncodingName{u"ucs-2", kUtf16CodePage},
    EncodingName{u"unicode", kUtf16CodePage},  EncodingName{u"euc-kr", 949},
    EncodingName{u"ks_c_5601-1987", 949},      EncodingName{u"ks_c_5601", 949},
    EncodingName{u"korean", 949},              EncodingName{u"cp949", 949},
    EncodingName{u"windows-949", 949},         EncodingName{u"uhc", 949},
    EncodingName{u"shift_jis", 932},           EncodingName{u"shift-jis", 932},
    EncodingName{u"sjis", 932},                EncodingName{u"x-sjis", 932},
    EncodingName{u"windows-31j", 932},         EncodingName{u"cp932", 932},
    EncodingName{u"windows-1252", 1252},       EncodingName{u"cp1252", 1252},
    EncodingName{u"iso-8859-1", 1252},         EncodingName{u"latin1", 1252},
    EncodingName{u"us-ascii", 1252},           EncodingName{u"ascii", 1252},
};

// The span [begin, end) of a pseudo-attribute "name = 'value'" of a
// declaration, and the span of its value.
struct PseudoAttribute {
  size_t begin = std::u16string_view::npos, end = 0, valueBegin = 0, valueEnd = 0;
};

PseudoAttribute FindPseudoAttribute(std::u16string_view decl, std::u16string_view name) {
  size_t i = 0;
  while (i < decl.size()) {
    while (i < decl.size() && core::IsLineBlank(decl[i])) ++i;
    size_t nameBegin = i;
    while (i < decl.size() && !core::IsLineBlank(decl[i]) && decl[i] != u'=') ++i;
    std::u16string_view found = decl.substr(nameBegin, i - nameBegin);
    while (i < decl.size() && core::IsLineBlank(decl[i])) ++i;
    if (i >= decl.size() || decl[i] != u'=') return {};
    ++i;
    while (i < decl.size() && core::IsLineBlank(decl[i])) ++i;
    if (i >= decl.size() || (decl[i] != u'"' && decl[i] != u'\'')) return {};
    char16_t quote = decl[i++];
    size_t valueBegin = i;
    while (i < decl.size() && decl[i] != quote) ++i;
    if (i >= decl.size()) return {};
    size_t valueEnd = i++;
    if (found == name) return {nameBegin, i, valueBegin, valueEnd};
  }
  return {};
}

// "<?xml" followed by a blank starts a declaration; its data runs to "?>".
bool SplitDeclaration(std::u16string_view text, std::u16string* data) {
  if (text.size() < 6 || text.substr(0, 5) != u"<?xml" || !core::IsLineBlank(text[5])) return false;
  size_t end = text.find(u"?>");
  if (end == std::u16string_view::npos) return false;
  std::u16string_view inner = text.substr(5, end - 5);
  size_t first = 0, last = inner.size();
  while (first < last && core::IsLineBlank(inner[first])) ++first;
  while (last > first && core::IsLineBlank(inner[last - 1])) --last;
  *data = std::u16string(inner.substr(first, last - first));
  return true;
}

}  // namespace

std::optional<UINT> CodePageOfEncoding(std::u16string_view name) {
  for (const auto& e : kEncodings)
    if (folio::core::WcsIEqualAscii(name, e.name)) return e.codePage;
  return std::nullopt;
}

std::u16string DeclaredEncoding(std::u16string_view declaration) {
  PseudoAttribute a = FindPseudoAttribute(declaration, u"encoding");
  if (a.begin == std::u16string_view::npos) return {};
  return std::u16string(declaration.substr(a.valueBegin, a.valueEnd - a.valueBegin));
}

std::u16string WithoutEncoding(std::u16string_view declaration) {
  PseudoAttribute a = FindPseudoAttribute(declaration, u"encoding");
  if (a.begin == std::u16string_view::npos) return std::u16string(declaration);
  size_t begin = a.begin, end = a.end;
  while (begin > 0 && core::IsLineBlank(declaration[begin - 1])) --begin;
  return std::u16string(declaration.substr(0, begin)) + std::u16string(declaration.substr(end));
}

DecodedDocument DecodeDocumentText(std::u16string_view text) {
  DecodedDocument out;
  if (!text.empty() && text.front() == u'\xFEFF') text.remove_prefix(1);
  out.hasDeclaration = SplitDeclaration(text, &out.declaration);
  out.utf8 = folio::core::Utf16ToUtf8(text);
  out.ok = true;
  return out;
}

DecodedDocument DecodeDocument(std::string_view bytes) {
  auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
  bool utf16 = false, bigEndian = false;
  if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
    bytes.remove_prefix(3);
  } else if (b(0) == 0xFF && b(1) == 0xFE) {
    bytes.remove_prefix(2);
    utf16 = true;
  } else if (b(0) == 0xFE && b(1) == 0xFF) {
    bytes.remove_prefix(2);
    utf16 = bigEndian = true;
  } else if (b(0) == 0x3C && b(1) == 0x00) {
    utf16 = true;
  } else if (b(0) == 0x00 && b(1) == 0x3C) {
    utf16 = bigEndian = true;
  }
  if (utf16) {
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      unsigned lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
      unsigned hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
      wide[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return DecodeDocumentText(wide);
  }
  // An ASCII-compatible encoding: the declaration, if any, names it.
  DecodedDocument out;
  std::u16string head = folio::core::Widen(bytes.substr(0, std::min<size_t>(bytes.size(), 512)));
  out.hasDeclaration = SplitDeclaration(head, &out.declaration);
  std::u16string name = out.hasDeclaration ? DeclaredEncoding(out.declaration) : u"";
  std::optional<UINT> codePage = name.empty() ? std::optional<UINT>(CP_UTF8) : CodePageOfEncoding(name);
  if (!codePage || *codePage == kUtf16CodePage) {
    out.error = u"The system does not support the specified encoding: " + name;
    return out;
  }
  if (*codePage == CP_UTF8) out.utf8 = std::string(bytes);  // the parser checks it
  else out.utf8 = folio::core::Utf16ToUtf8(folio::core::ToWide(bytes, *codePage));
  out.ok = true;
  return out;
}

std::optional<std::string> EncodeDocument(std::u16string_view text, std::u16string_view encoding) {
  std::optional<UINT> codePage = encoding.empty() ? std::optional<UINT>(CP_UTF8) : CodePageOfEncoding(encoding);
  if (!codePage) return std::nullopt;
  if (*codePage == CP_UTF8) return folio::core::Utf16ToUtf8(text);
  if (*codePage == kUtf16CodePage) {
    std::string out("\xFF\xFE");
    out.reserve(2 + text.size() * 2);
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  BOOL lossy = FALSE;
  WideCharToMultiByte(*codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
  if (!lossy) return folio::core::ToNarrow(text, *codePage);
  // Some characters have no form in the page: write those as references.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
    std::u16string_view one = text.substr(i, n);
    char buffer[8];
    BOOL missing = FALSE;
    int written = WideCharToMultiByte(*codePage, 0, one.data(), static_cast<int>(n), buffer, sizeof buffer, nullptr,
                                      &missing);
    if (written > 0 && !missing) {
      out.append(buffer, static_cast<size_t>(written));
    } else {
      char32_t cp = n == 2 ? 0x10000 + ((char32_t(one[0]) - 0xD800) << 10) + (char32_t(one[1]) - 0xDC00) : one[0];
      out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    i += n - 1;
  }
  return out;
}

}  // namespace folio::xml
