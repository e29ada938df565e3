#include "script/event.h"
#include "core/ascii_text.h"

namespace folio::script {

namespace {

bool IsIdentifierStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
}

bool IsIdentifier(std::u16string_view s) {
  if (s.empty() || !IsIdentifierStart(s[0])) return false;
  for (char16_t c : s)
    if (!IsIdentifierStart(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

}  // namespace

bool ParseEventSignature(std::u16string_view text, EventSignature* out) {
  if (!out) return false;
  text = core::TrimHtmlSpace(text);
  EventSignature signature;
  const size_t open = text.find(u'(');
  if (open == std::u16string_view::npos) {
    if (!IsIdentifier(text)) return false;
    signature.name = std::u16string(text);
  } else {
    if (text.back() != u')') return false;
    std::u16string_view name = core::TrimHtmlSpace(text.substr(0, open));
    if (!IsIdentifier(name)) return false;
    signature.name = std::u16string(name);
    std::u16string_view list = core::TrimHtmlSpace(text.substr(open + 1, text.size() - open - 2));
    while (!list.empty()) {
      const size_t comma = list.find(u',');
      std::u16string_view param = core::TrimHtmlSpace(list.substr(0, comma));
      if (!IsIdentifier(param)) return false;
      signature.params.emplace_back(param);
      if (comma == std::u16string_view::npos) break;
      list = list.substr(comma + 1);
      if (core::TrimHtmlSpace(list).empty()) return false;  // "Name(a,)"
    }
  }
  *out = std::move(signature);
  return true;
}

}  // namespace folio::script
