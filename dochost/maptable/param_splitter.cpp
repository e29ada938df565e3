#include "dochost/maptable/param_splitter.h"

#include "core/wtext.h"

namespace folio::dochost {

namespace {

bool IsDelimiter(WCHAR c) {
  return c == u'<' || c == u'>' || c == u'=' || c == u',' || c == u';' || c == u':' || c == u'/';
}

// Blanks: the wide space characters, CR and LF among them.
bool IsBlank(WCHAR c) {
  return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

WCHAR Closer(WCHAR c) {
  switch (c) {
    case u'(': return u')';
    case u'{': return u'}';
    case u'[': return u']';
    case u'"':
    case u'\'': return c;
    default: return 0;
  }
}

// The value of a name attribute without its quotes: double quotes when it
// holds one, else single quotes.
std::u16string Unquoted(std::u16string value) {
  const WCHAR quote = value.find(u'"') != std::u16string::npos ? u'"' : u'\'';
  std::u16string out;
  for (WCHAR c : value)
    if (c != quote) out += c;
  return out;
}

}  // namespace

int CompareWithCase(std::u16string_view a, std::u16string_view b) { return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; }

int CompareNoCase(std::u16string_view a, std::u16string_view b) { return core::WcsICmpAscii(a, b); }

int FindClosing(std::u16string_view text, size_t index) {
  if (index >= text.size()) return -1;
  const WCHAR open = text[index];
  const WCHAR close = Closer(open);
  if (!close) return -1;
  if (open == close) {  // a quote: backslashes take the next character
    for (size_t i = index + 1; i < text.size(); ++i) {
      if (text[i] == u'\\') {
        ++i;
        continue;
      }
      if (text[i] == close) return static_cast<int>(i);
    }
    return -1;
  }
  int depth = 0;
  for (size_t i = index; i < text.size(); ++i) {
    const WCHAR c = text[i];
    if (c == u'"' || c == u'\'') {
      const int end = FindClosing(text, i);
      if (end < 0) return -1;
      i = static_cast<size_t>(end);
    } else if (c == open) {
      ++depth;
    } else if (c == close && --depth == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool NextParamToken(std::u16string_view text, size_t* cursor, std::u16string* token) {
  size_t i = *cursor;
  token->clear();
  if (i >= text.size()) return false;
  const WCHAR c = text[i];
  if (IsBlank(c) || IsDelimiter(c)) {
    *token = c;
    *cursor = i + 1;
    return true;
  }
  if (c == u'{') {
    const int end = FindClosing(text, i);
    if (end < 0) return false;  // no end: the split ends here
    token->assign(text.substr(i, static_cast<size_t>(end) - i + 1));
    *cursor = static_cast<size_t>(end) + 1;
    return true;
  }
  size_t plain = 0;  // characters outside quotes
  while (i < text.size()) {
    const WCHAR w = text[i];
    if (IsBlank(w) || IsDelimiter(w)) break;
    if (w == u'"' || w == u'\'') {
      *token += text[i++];
      while (i < text.size() && text[i] != w) {
        if (text[i] == u'\\' && i + 1 < text.size()) *token += text[i++];
        *token += text[i++];
      }
      if (i < text.size()) *token += text[i++];
      continue;
    }
    if (w == u'\\' && i + 1 < text.size()) *token += text[i++];
    *token += text[i++];
    if (++plain > kParamWordLimit) return false;
  }
  if (i < text.size() && text[i] == u',') *token += text[i++];  // a comma ending a word goes with it
  *cursor = i;
  return true;
}

int SplitParamTags(std::u16string_view text, std::vector<ParamEntry>& entries) {
  enum State { kNone, kOpened, kClosing, kNamed, kAttribute, kValue, kAfterValue };
  State state = kNone;
  std::u16string attribute;  // the work record: the current attribute's name
  ParamEntry entry;
  int count = 0;
  size_t cursor = 0;
  std::u16string token;
  while (NextParamToken(text, &cursor, &token)) {
    if (token.empty() || token == u"\r" || token == u"\n") continue;
    entry.text += token;
    const WCHAR c = token.size() == 1 ? token[0] : 0;
    if (token.size() == 1 && (IsBlank(c) || c == u',')) continue;
    if (c == u'<') {
      if (state != kOpened && state != kClosing) {
        state = kOpened;
        attribute.clear();
      }
    } else if (c == u'/' && state != kValue) {
      if (state == kOpened) state = kClosing;  // elsewhere ignored; after "=" it is a value
    } else if (c == u'=') {
      if (state != kNone) state = kValue;
    } else if (c == u';' || c == u':') {
      if (state == kAttribute || state == kValue) {
        attribute.clear();
        state = kAfterValue;
      }
    } else if (c == u'>') {
      entry.text += u"\r\n";
      entries.push_back(std::move(entry));
      entry = ParamEntry{};
      ++count;
      state = kNone;
      attribute.clear();
    } else if (state == kOpened || state == kClosing) {
      state = kNamed;  // the tag's name
    } else if (state == kValue) {
      std::u16string value = token;
      if (!value.empty() && value.back() == u',') value.pop_back();
      if (core::WcsIEqualAscii(attribute, u"name")) entry.name = Unquoted(std::move(value));
      attribute.clear();
      state = kAfterValue;
    } else if (state != kNone) {
      attribute = token;
      if (!attribute.empty() && attribute.back() == u',') attribute.pop_back();
      state = kAttribute;
    }
  }
  return count;
}

}  // namespace folio::dochost
