#include "common/tag_parse.h"

#include <string>

#include "core/ascii_text.h"
#include "core/bstr.h"

namespace folio::common {
namespace {

bool IsSingleToken(WCHAR c) {
  return c == '<' || c == '>' || c == '=' || c == ',' || c == ';' || c == ':' || c == '/';
}

void Assign(BSTR* target, std::u16string_view text) {
  SysFreeString(*target);
  *target = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

enum class TokenKind { End, Empty, OverLong, Delimiter, Word };

// One token: a one-character delimiter, or a word (a block, a quoted text),
// its text in `out`; or one of the three endings of a token stream: the end
// of the text, an empty unquoted word, an over-long word.
TokenKind ReadToken(LPCWSTR* cursor, std::u16string& out) {
  if (!cursor || !*cursor) return TokenKind::End;
  LPCWSTR p = *cursor;
  while (*p && core::IsAsciiSpace(*p)) ++p;
  *cursor = p;
  if (!*p) return TokenKind::End;
  if (IsSingleToken(*p)) {
    out.assign(1, *p);
    *cursor = p + 1;
    return TokenKind::Delimiter;
  }
  if (*p == '{') {
    int close = TxtMatchBracketW(p, 0);
    // An unclosed block takes the rest of the text, so the reader moves on.
    size_t length = close >= 0 ? static_cast<size_t>(close) + 1 : std::char_traits<char16_t>::length(p);
    out.assign(p, length);
    *cursor = p + length;
    return TokenKind::Word;
  }

  out.clear();
  WCHAR quote = 0;
  bool quoted = false;
  int plainCount = 0;
  while (*p) {
    WCHAR c = *p;
    if (quote) {
      if (c == '\\') {
        if (!p[1]) {
          ++p;
          break;
        }
        out.push_back(p[1]);
        p += 2;
        continue;
      }
      if (c == quote) {
        quote = 0;
        quoted = true;
        ++p;
        continue;
      }
      out.push_back(c);
      ++p;
      continue;
    }
    if (IsSingleToken(c)) {
      if (c == ',') ++p;
      break;
    }
    if (c == '\\') {
      ++p;
      c = *p;
      if (!c) break;
      // The escaped character is read by the rules below: a quote still
      // opens a run and a blank still ends the word.
    }
    if (c == '"' || c == '\'') {
      quote = c;
      ++p;
      continue;
    }
    if (core::IsAsciiSpace(c)) break;
    if (++plainCount > kTagWordLimit) {
      *cursor = p;
      return TokenKind::OverLong;
    }
    out.push_back(c);
    ++p;
  }
  while (*p && (core::IsAsciiSpace(*p) || *p == ',')) ++p;
  *cursor = p;
  return !out.empty() || quoted ? TokenKind::Word : TokenKind::Empty;
}

}  // namespace

PARSE_ELEMENT::PARSE_ELEMENT(const PARSE_ELEMENT& other) { *this = other; }

PARSE_ELEMENT& PARSE_ELEMENT::operator=(const PARSE_ELEMENT& other) {
  if (this == &other) return *this;
  kind = other.kind;
  BSTR n = other.name ? SysAllocStringLen(other.name, SysStringLen(other.name)) : nullptr;
  BSTR v = other.value ? SysAllocStringLen(other.value, SysStringLen(other.value)) : nullptr;
  SysFreeString(name);
  SysFreeString(value);
  name = n;
  value = v;
  return *this;
}

PARSE_ELEMENT::~PARSE_ELEMENT() {
  SysFreeString(name);
  SysFreeString(value);
}

void PARSE_ELEMENT::Clear() {
  kind = kNone;
  Assign(&name, {});
  Assign(&value, {});
}

int CPaxelParse::NextToken(LPCWSTR* cursor, BSTR* token) {
  std::u16string text;
  TokenKind kind = ReadToken(cursor, text);
  if (kind == TokenKind::OverLong) return 0;
  if (kind == TokenKind::End) {
    if (token) {
      SysFreeString(*token);
      *token = nullptr;
    }
    return 0;
  }
  if (token) Assign(token, text);
  return kind == TokenKind::Empty ? 0 : 1;
}

CPaxelParse::CPaxelParse(LPCWSTR text) { Parse(text); }

void CPaxelParse::Parse(LPCWSTR text) {
  m_elements.RemoveAll();
  if (!text) return;
  PARSE_ELEMENT e;
  e.Clear();
  int state = 0;
  auto emit = [&] { m_elements.Add(e); };
  auto reset = [&] { e.Clear(); };
  auto setName = [&](const std::u16string& word) { Assign(&e.name, word); };

  LPCWSTR cursor = text;
  std::u16string token;
  for (;;) {
    TokenKind kind = ReadToken(&cursor, token);
    if (kind != TokenKind::Delimiter && kind != TokenKind::Word) break;
    WCHAR d = kind == TokenKind::Delimiter ? token[0] : 0;
    if (d == '<' && state == 0) {
      e.kind = PARSE_ELEMENT::kTag;
      state = 1;
    } else if (d == '<' && state > 10) {
      if (e.kind) emit();
      reset();
      e.kind = PARSE_ELEMENT::kTag;
      state = 1;
    } else if (d == '/' && state == 1) {
      e.kind = PARSE_ELEMENT::kClosingTag;
      state = 2;
    } else if (d == '>' && e.kind == PARSE_ELEMENT::kTag) {
      if (state == 3) emit();
      reset();
      state = 11;
    } else if (d == '>' && state == 3 && e.kind == PARSE_ELEMENT::kClosingTag) {
      emit();
      reset();
      state = 0;
    } else if (d == '>' && state == 3) {
      // a tag name under no kind: nothing
    } else if (d == '=' && state < 30) {
      state = 31;
    } else if (!d && state < 3) {
      setName(token);
      state = 3;
    } else if (!d && state >= 11 && state <= 19) {
      reset();
      e.kind = PARSE_ELEMENT::kAttribute;
      setName(token);
      state = 21;
    } else if (!d && state >= 21 && state <= 29) {
      if (e.kind) emit();
      reset();
      e.kind = PARSE_ELEMENT::kAttribute;
      setName(token);
      state = 21;
    } else if ((d == ',' || d == ';' || d == ':') && state > 20) {
      if (e.kind) emit();
      reset();
      state = 11;
    } else if (state > 30) {
      if (e.kind) {
        Assign(&e.value, token);
        emit();
        reset();
      }
      state = 11;
    }
  }
  if (e.kind) emit();
}

int TxtMatchBracketW(LPCWSTR text, int index) {
  if (!text || index < 0) return -1;
  for (int i = 0; i < index; ++i)
    if (!text[i]) return -1;
  WCHAR open = text[index], close;
  switch (open) {
    case '"': close = '"'; break;
    case '\'': close = '\''; break;
    case '(': close = ')'; break;
    case '[': close = ']'; break;
    case '{': close = '}'; break;
    default: return -1;
  }
  if (open == '"' || open == '\'') {
    for (int i = index + 1; text[i]; ++i) {
      if (text[i] == '\\') {
        if (!text[++i]) return -1;
      } else if (text[i] == close) {
        return i;
      }
    }
    return -1;
  }
  int depth = 0;
  WCHAR quote = 0;
  for (int i = index + 1; text[i]; ++i) {
    WCHAR c = text[i];
    if (quote) {
      if (c == '\\') {
        if (!text[++i]) return -1;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == open) {
      ++depth;
    } else if (c == close) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return -1;
}

}  // namespace folio::common
