#include "tokenizer.h"
#include "core/ascii_text.h"

#include <array>

namespace folio::script::detail {

namespace {

bool IsBlank(char16_t c) {
  switch (c) {
    case u' ':
    case u'\t':
    case u'\v':
    case u'\f':
    case u'\u00A0':
    case u'\uFEFF':
    case u'\u1680':
    case u'\u202F':
    case u'\u205F':
    case u'\u3000': return true;
    default: return c >= u'\u2000' && c <= u'\u200A';
  }
}


bool IsIdentifierPart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || core::IsAsciiDigit(c) || c == u'_' || c == u'$' ||
         c == u'\\' || (c >= 0x80 && !IsBlank(c) && !IsLineTerminator(c));
}

bool IsIdentifierStart(char16_t c) { return IsIdentifierPart(c) && !core::IsAsciiDigit(c); }

// After these words an expression begins, so a slash opens a regular expression.
bool WordPrecedesExpression(std::u16string_view word) {
  static constexpr std::array<std::u16string_view, 12> kWords = {
      u"return", u"typeof", u"instanceof", u"in", u"new", u"delete", u"void", u"throw", u"case", u"do", u"else",
      u"yield"};
  for (std::u16string_view w : kWords)
    if (w == word) return true;
  return false;
}

constexpr std::array<std::u16string_view, 26> kPunctuators = {
    u">>>=", u"===", u"!==", u">>>", u"<<=", u">>=", u"==", u"!=", u"<=", u">=", u"&&", u"||", u"++",
    u"--",   u"<<",  u">>",  u"+=",  u"-=",  u"*=",  u"/=", u"%=", u"&=", u"|=", u"^=", u"=>", u"..."};

}  // namespace

bool IsLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

bool IsKeyword(std::u16string_view word) {
  static constexpr std::array<std::u16string_view, 37> kKeywords = {
      u"break",  u"case",   u"catch",   u"class",   u"const",    u"continue", u"debugger", u"default",
      u"delete", u"do",     u"else",    u"enum",    u"export",   u"extends",  u"false",    u"finally",
      u"for",    u"function", u"if",    u"import",  u"in",       u"instanceof", u"new",    u"null",
      u"return", u"super",  u"switch",  u"this",    u"throw",    u"true",     u"try",      u"typeof",
      u"var",    u"void",   u"while",   u"with",    u"yield"};
  for (std::u16string_view k : kKeywords)
    if (k == word) return true;
  return false;
}

std::vector<Token> Tokenize(std::u16string& s) {
  std::vector<Token> tokens;
  const size_t n = s.size();
  size_t i = 0;
  bool newline = true;
  bool regexAllowed = true;
  auto skipLine = [&] {
    while (i < n && !IsLineTerminator(s[i])) ++i;
  };
  auto at = [&](size_t k, std::u16string_view text) { return s.compare(k, text.size(), text) == 0; };

  while (i < n) {
    const char16_t c = s[i];
    if (IsLineTerminator(c)) {
      newline = true;
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (at(i, u"//")) {
      skipLine();
      continue;
    }
    if (at(i, u"/*")) {
      size_t close = s.find(u"*/", i + 2);
      size_t end = close == std::u16string::npos ? n : close + 2;
      for (size_t k = i; k < end; ++k)
        if (IsLineTerminator(s[k])) newline = true;
      i = end;
      continue;
    }
    if (at(i, u"<!--")) {
      s.replace(i, 4, u"//--");
      skipLine();
      continue;
    }
    if (newline && at(i, u"-->")) {
      s.replace(i, 3, u"//>");
      skipLine();
      continue;
    }

    const size_t begin = i;
    TokenKind kind;
    if (IsIdentifierStart(c)) {
      kind = TokenKind::Identifier;
      while (i < n && IsIdentifierPart(s[i])) i += s[i] == u'\\' ? 2 : 1;
      i = std::min(i, n);
    } else if (core::IsAsciiDigit(c) || (c == u'.' && i + 1 < n && core::IsAsciiDigit(s[i + 1]))) {
      kind = TokenKind::Number;
      const bool hex = c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X');
      while (i < n) {
        char16_t d = s[i];
        if (IsIdentifierPart(d) || d == u'.') {
          ++i;
        } else if ((d == u'+' || d == u'-') && !hex && (s[i - 1] == u'e' || s[i - 1] == u'E')) {
          ++i;
        } else {
          break;
        }
      }
    } else if (c == u'"' || c == u'\'') {
      kind = TokenKind::String;
      ++i;
      while (i < n) {
        char16_t d = s[i];
        if (d == c) {
          ++i;
          break;
        }
        if (d == u'\\') {
          i += (i + 2 < n && s[i + 1] == u'\r' && s[i + 2] == u'\n') ? 3 : 2;
          continue;
        }
        if (IsLineTerminator(d)) break;  // unterminated: the compiler says so
        ++i;
      }
      i = std::min(i, n);
    } else if (c == u'/' && regexAllowed) {
      kind = TokenKind::Regex;
      ++i;
      bool inClass = false;
      while (i < n && !IsLineTerminator(s[i])) {
        char16_t d = s[i];
        if (d == u'\\') {
          i += 2;
          continue;
        }
        ++i;
        if (d == u'[') inClass = true;
        else if (d == u']') inClass = false;
        else if (d == u'/' && !inClass) break;
      }
      i = std::min(i, n);
      while (i < n && IsIdentifierPart(s[i])) ++i;  // flags
    } else {
      kind = TokenKind::Punctuator;
      size_t len = 1;
      for (std::u16string_view p : kPunctuators) {
        if (at(i, p)) {
          len = p.size();
          break;
        }
      }
      i += len;
    }
    tokens.push_back({kind, begin, i, newline});
    newline = false;

    std::u16string_view text(s.data() + begin, i - begin);
    switch (kind) {
      case TokenKind::Identifier: regexAllowed = WordPrecedesExpression(text); break;
      case TokenKind::Punctuator:
        // After a closing bracket or a postfix operator an operand has just
        // ended; a block's `}` is taken to end a statement.
        regexAllowed = !(text == u")" || text == u"]" || text == u"++" || text == u"--");
        break;
      default: regexAllowed = false; break;
    }
  }
  return tokens;
}

}  // namespace folio::script::detail
