#include "vbs_lexer.h"

#include <cmath>
#include <optional>

#include "core/ascii_text.h"
#include "core/locale.h"
#include "core/wtext.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

namespace {

struct Keyword {
  const char16_t* word;
  Kw kw;
  bool reserved;
};

constexpr Keyword kKeywords[] = {
    {u"and", Kw::And, true},           {u"as", Kw::As, true},
    {u"boolean", Kw::Boolean, true},   {u"byref", Kw::ByRef, true},
    {u"byte", Kw::Byte, true},         {u"byval", Kw::ByVal, true},
    {u"call", Kw::Call, true},         {u"case", Kw::Case, true},
    {u"class", Kw::Class, true},       {u"const", Kw::Const, true},
    {u"currency", Kw::Currency, true}, {u"debug", Kw::Debug, true},
    {u"dim", Kw::Dim, true},           {u"do", Kw::Do, true},
    {u"double", Kw::Double, true},     {u"each", Kw::Each, true},
    {u"else", Kw::Else, true},         {u"elseif", Kw::ElseIf, true},
    {u"empty", Kw::Empty, true},       {u"end", Kw::End, true},
    {u"endif", Kw::EndIf, true},       {u"enum", Kw::Enum, true},
    {u"eqv", Kw::Eqv, true},           {u"event", Kw::Event, true},
    {u"exit", Kw::Exit, true},         {u"false", Kw::False, true},
    {u"for", Kw::For, true},           {u"function", Kw::Function, true},
    {u"get", Kw::Get, true},           {u"goto", Kw::GoTo, true},
    {u"if", Kw::If, true},             {u"imp", Kw::Imp, true},
    {u"implements", Kw::Implements, true}, {u"in", Kw::In, true},
    {u"integer", Kw::Integer, true},   {u"is", Kw::Is, true},
    {u"let", Kw::Let, true},           {u"like", Kw::Like, true},
    {u"long", Kw::Long, true},         {u"loop", Kw::Loop, true},
    {u"lset", Kw::LSet, true},         {u"me", Kw::Me, true},
    {u"mod", Kw::Mod, true},           {u"new", Kw::New, true},
    {u"next", Kw::Next, true},         {u"not", Kw::Not, true},
    {u"nothing", Kw::Nothing, true},   {u"null", Kw::Null, true},
    {u"on", Kw::On, true},             {u"option", Kw::Option, true},
    {u"optional", Kw::Optional, true}, {u"or", Kw::Or, true},
    {u"paramarray", Kw::ParamArray, true}, {u"preserve", Kw::Preserve, true},
    {u"private", Kw::Private, true},   {u"public", Kw::Public, true},
    {u"raiseevent", Kw::RaiseEvent, true}, {u"redim", Kw::ReDim, true},
    {u"resume", Kw::Resume, true},     {u"rset", Kw::RSet, true},
    {u"select", Kw::Select, true},     {u"set", Kw::Set, true},
    {u"shared", Kw::Shared, true},     {u"single", Kw::Single, true},
    {u"static", Kw::Static, true},     {u"stop", Kw::Stop, true},
    {u"sub", Kw::Sub, true},           {u"then", Kw::Then, true},
    {u"to", Kw::To, true},             {u"true", Kw::True, true},
    {u"type", Kw::Type, true},         {u"typeof", Kw::TypeOf, true},
    {u"until", Kw::Until, true},       {u"variant", Kw::Variant, true},
    {u"wend", Kw::Wend, true},         {u"while", Kw::While, true},
    {u"with", Kw::With, true},         {u"xor", Kw::Xor, true},
    {u"default", Kw::Default, false},  {u"erase", Kw::Erase, false},
    {u"error", Kw::Error, false},      {u"explicit", Kw::Explicit, false},
    {u"property", Kw::Property, false}, {u"step", Kw::Step, false},
};

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x3000 && c != 0xFEFF && !(c >= 0x2000 && c <= 0x206F));
}
bool IsNameChar(char16_t c) { return IsLetter(c) || core::IsAsciiDigit(c) || c == u'_'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0xA0 || c == 0x3000 || c == 0xFEFF; }

class Lexer {
 public:
  explicit Lexer(std::u16string_view text) : m_text(text) {}

  std::vector<Token> Run() {
    while (m_at < m_text.size()) {
      const char16_t c = m_text[m_at];
      if (IsBlank(c)) {
        ++m_at;
        m_blank = true;
      } else if (c == u'\r' || c == u'\n') {
        Push(Tok::Newline, 0);  // NewLine moves past it, CR LF as one
        NewLine();
      } else if (c == u'\'') {
        SkipComment();
      } else if (c == u'_' && ContinuesLine()) {
        // skipped with its line end by ContinuesLine
      } else if (IsLetter(c)) {
        Word();
      } else if (c == u'[') {
        Bracketed();
      } else if (core::IsAsciiDigit(c) ||
                 (c == u'.' && m_at + 1 < m_text.size() && core::IsAsciiDigit(m_text[m_at + 1]) && !AfterValue())) {
        Number();
      } else if (c == u'"') {
        String();
      } else if (c == u'#') {
        DateLiteral();
      } else if (c == u'&' && m_at + 1 < m_text.size() &&
                 (m_text[m_at + 1] == u'h' || m_text[m_at + 1] == u'H' || m_text[m_at + 1] == u'o' ||
                  m_text[m_at + 1] == u'O') &&
                 m_at + 2 < m_text.size() && core::HexDigitValue(m_text[m_at + 2]) >= 0) {
        Radix();
      } else {
        Operator(c);
      }
    }
    Token end;
    end.line = m_line;
    end.column = Column();
    m_tokens.push_back(std::move(end));
    return std::move(m_tokens);
  }

 private:
  int Column() const { return static_cast<int>(m_at - m_lineStart); }

  [[noreturn]] void Fail(int number) { throw ScriptFailure::Of(number).At(m_line, Column()); }

  Token& Push(Tok kind, size_t length, std::u16string text = {}, double number = 0) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.number = number;
    t.line = m_line;
    t.column = Column();
    t.spaceBefore = m_blank;
    m_blank = false;
    m_tokens.push_back(std::move(t));
    m_at += length;
    return m_tokens.back();
  }

  void NewLine() {
    if (m_text[m_at] == u'\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'\n') ++m_at;
    ++m_at;
    ++m_line;
    m_lineStart = m_at;
    m_blank = false;
  }

  // What stands before may be followed by a member: a name, a `)`, a member.
  bool AfterValue() const {
    if (m_tokens.empty()) return false;
    const Token& last = m_tokens.back();
    if (last.line != m_line && last.kind != Tok::Name && last.kind != Tok::Close) return false;
    return (last.kind == Tok::Name && (last.kw == Kw::None || last.kw == Kw::Me || !last.reserved)) ||
           last.kind == Tok::Close;
  }

  void SkipComment() {
    while (m_at < m_text.size() && m_text[m_at] != u'\r' && m_text[m_at] != u'\n') ++m_at;
  }

  // ` _` at the end of a line joins the next line to this one.
  bool ContinuesLine() {
    if (m_at > 0 && !IsBlank(m_text[m_at - 1]) && m_text[m_at - 1] != u'\n' && m_text[m_at - 1] != u'\r')
      return false;
    size_t after = m_at + 1;
    while (after < m_text.size() && IsBlank(m_text[after])) ++after;
    if (after < m_text.size() && m_text[after] != u'\r' && m_text[after] != u'\n') return false;
    m_at = after;
    if (m_at < m_text.size()) NewLine();
    m_blank = true;
    return true;
  }

  bool AfterDot() const {
    return !m_tokens.empty() && (m_tokens.back().kind == Tok::Dot || m_tokens.back().kind == Tok::WithDot) &&
           !m_blank;
  }

  void Word() {
    size_t end = m_at;
    while (end < m_text.size() && IsNameChar(m_text[end])) ++end;
    if (end - m_at > kMaxNameLength) Fail(kIdentifierTooLong);
    std::u16string word(m_text.substr(m_at, end - m_at));
    if (!AfterDot()) {
      const std::u16string lower = folio::core::ToLowerAscii(word);
      if (lower == u"rem") {
        SkipComment();
        return;
      }
      for (const Keyword& k : kKeywords) {
        if (lower == k.word) {
          Token& t = Push(Tok::Name, end - m_at, std::move(word));
          t.kw = k.kw;
          t.reserved = k.reserved;
          return;
        }
      }
    }
    Push(Tok::Name, end - m_at, std::move(word));
  }

  // [any name]: a name of any characters but `]` and line ends.
  void Bracketed() {
    size_t end = m_at + 1;
    while (end < m_text.size() && m_text[end] != u']' && m_text[end] != u'\r' && m_text[end] != u'\n') ++end;
    if (end >= m_text.size() || m_text[end] != u']') Fail(kExpectedIdentifier);
    if (end - m_at - 1 > kMaxNameLength) Fail(kIdentifierTooLong);
    Push(Tok::Name, end + 1 - m_at, std::u16string(m_text.substr(m_at + 1, end - m_at - 1)));
  }

  void Number() {
    size_t end = m_at;
    bool integral = true;
    while (end < m_text.size() && core::IsAsciiDigit(m_text[end])) ++end;
    if (end < m_text.size() && m_text[end] == u'.') {
      integral = false;
      ++end;
      while (end < m_text.size() && core::IsAsciiDigit(m_text[end])) ++end;
    }
    if (end < m_text.size() && (m_text[end] == u'e' || m_text[end] == u'E')) {
      size_t exponent = end + 1;
      if (exponent < m_text.size() && (m_text[exponent] == u'+' || m_text[exponent] == u'-')) ++exponent;
      if (exponent >= m_text.size() || !core::IsAsciiDigit(m_text[exponent])) Fail(kInvalidNumber);
      while (exponent < m_text.size() && core::IsAsciiDigit(m_text[exponent])) ++exponent;
      end = exponent;
      integral = false;
    }
    if (end < m_text.size() && IsLetter(m_text[end])) {
      m_at = end;
      Fail(kExpectedEndOfStatement);
    }
    const std::u16string digits(m_text.substr(m_at, end - m_at));
    const double value = folio::core::ParseDouble(digits).value_or(HUGE_VAL);
    if (!std::isfinite(value)) Fail(kInvalidNumber);
    // A whole number that does not fit a Long is a Double, as VBScript reads it.
    Push(integral && value <= 2147483647.0 ? Tok::Integer : Tok::Double, end - m_at, digits, value);
  }

  // &H and &O numbers: four hexadecimal digits or fewer (six octal) are an
  // Integer, more a Long, both signed (&HFFFF is -1); a trailing & makes a
  // Long of any (&HFFFF& is 65535).
  void Radix() {
    const unsigned base = (m_text[m_at + 1] == u'h' || m_text[m_at + 1] == u'H') ? 16 : 8;
    size_t end = m_at + 2;
    unsigned long long value = 0;
    for (int digit; end < m_text.size() && (digit = core::HexDigitValue(m_text[end])) >= 0; ++end) {
      if (static_cast<unsigned>(digit) >= base) break;
      value = value * base + static_cast<unsigned>(digit);
      if (value > 0xFFFFFFFFull) Fail(kInvalidNumber);
    }
    bool asLong = false;
    if (end < m_text.size() && m_text[end] == u'&') {
      asLong = true;
      ++end;
    }
    double number;
    if (!asLong && value <= 0xFFFF) number = static_cast<double>(static_cast<short>(static_cast<unsigned short>(value)));
    else number = static_cast<double>(static_cast<int>(static_cast<unsigned>(value)));
    Push(Tok::Integer, end - m_at, std::u16string(m_text.substr(m_at, end - m_at)), number);
  }

  void String() {
    std::u16string value;
    size_t at = m_at + 1;
    for (;;) {
      if (at >= m_text.size() || m_text[at] == u'\r' || m_text[at] == u'\n') Fail(kUnterminatedString);
      if (m_text[at] == u'"') {
        if (at + 1 < m_text.size() && m_text[at + 1] == u'"') {
          value += u'"';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      value += m_text[at++];
    }
    Push(Tok::String, at - m_at, std::move(value));
  }

  // #3/15/2001#, #15 March 2001 1:30 PM#: dates as the language reads
  // them, in the United States' order whatever the locale.
  void DateLiteral() {
    size_t end = m_at + 1;
    while (end < m_text.size() && m_text[end] != u'#' && m_text[end] != u'\r' && m_text[end] != u'\n') ++end;
    if (end >= m_text.size() || m_text[end] != u'#') Fail(kSyntax);
    const std::u16string_view inside = folio::core::Trim(m_text.substr(m_at + 1, end - m_at - 1));
    std::optional<double> date = folio::core::ParseLocaleDate(inside, LOCALE_EN_US);
    if (!date) Fail(kSyntax);
    Push(Tok::Date, end + 1 - m_at, std::u16string(inside), *date);
  }

  void Operator(char16_t c) {
    const char16_t next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : 0;
    switch (c) {
      case u':': Push(Tok::Colon, 1); return;
      case u',': Push(Tok::Comma, 1); return;
      case u'.': Push(AfterValue() && !m_blank ? Tok::Dot : Tok::WithDot, 1); return;
      case u'(': Push(Tok::Open, 1); return;
      case u')': Push(Tok::Close, 1); return;
      case u'&': Push(Tok::Amp, 1); return;
      case u'+': Push(Tok::Plus, 1); return;
      case u'-': Push(Tok::Minus, 1); return;
      case u'*': Push(Tok::Star, 1); return;
      case u'/': Push(Tok::Slash, 1); return;
      case u'\\': Push(Tok::Backslash, 1); return;
      case u'^': Push(Tok::Caret, 1); return;
      case u'=': Push(Tok::Eq, 1); return;
      case u'<':
        if (next == u'>') Push(Tok::Ne, 2);
        else if (next == u'=') Push(Tok::Le, 2);
        else Push(Tok::Lt, 1);
        return;
      case u'>':
        if (next == u'=') Push(Tok::Ge, 2);
        else Push(Tok::Gt, 1);
        return;
      default: Fail(kInvalidCharacter);
    }
  }

  std::u16string_view m_text;
  size_t m_at = 0;
  size_t m_lineStart = 0;
  int m_line = 0;
  bool m_blank = false;
  std::vector<Token> m_tokens;
};

}  // namespace

std::vector<Token> Tokenize(std::u16string_view text) { return Lexer(text).Run(); }

std::u16string_view SourceLine(std::u16string_view text, int line) {
  size_t at = 0;
  for (int n = 0; n < line && at < text.size();) {
    const char16_t c = text[at++];
    if (c == u'\r' && at < text.size() && text[at] == u'\n') ++at;
    if (c == u'\r' || c == u'\n') ++n;
  }
  size_t end = at;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
  return text.substr(at, end - at);
}

}  // namespace folio::script::vbs
