#include "vbs_lexer.h"

#include <cmath>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

namespace {

struct Keyword {
  const char16_t* word;
  Tok kind;
};

constexpr Keyword kKeywords[] = {
    {u"and", Tok::And},         {u"byref", Tok::ByRef},     {u"byval", Tok::ByVal},   {u"call", Tok::Call},
    {u"const", Tok::Const},     {u"dim", Tok::Dim},         {u"else", Tok::Else},     {u"elseif", Tok::ElseIf},
    {u"empty", Tok::Empty},     {u"end", Tok::EndKw},       {u"exit", Tok::Exit},     {u"false", Tok::False},
    {u"for", Tok::For},         {u"function", Tok::Function}, {u"if", Tok::If},       {u"is", Tok::Is},
    {u"mod", Tok::Mod},         {u"next", Tok::Next},       {u"not", Tok::Not},       {u"nothing", Tok::Nothing},
    {u"null", Tok::Null},       {u"option", Tok::Option},   {u"or", Tok::Or},         {u"set", Tok::Set},
    {u"step", Tok::Step},       {u"sub", Tok::Sub},         {u"then", Tok::Then},     {u"to", Tok::To},
    {u"true", Tok::True},       {u"xor", Tok::Xor},
    // The rest of the language's reserved words.
    {u"case", Tok::Reserved},   {u"class", Tok::Reserved},  {u"default", Tok::Reserved}, {u"do", Tok::Reserved},
    {u"each", Tok::Each},   {u"eqv", Tok::Reserved},    {u"erase", Tok::Reserved},   {u"get", Tok::Reserved},
    {u"goto", Tok::Reserved},   {u"imp", Tok::Reserved},    {u"in", Tok::In},      {u"let", Tok::Reserved},
    {u"loop", Tok::Reserved},   {u"me", Tok::Reserved},     {u"new", Tok::Reserved},     {u"on", Tok::Reserved},
    {u"preserve", Tok::Reserved}, {u"private", Tok::Reserved}, {u"property", Tok::Reserved},
    {u"public", Tok::Reserved}, {u"redim", Tok::Reserved},  {u"resume", Tok::Reserved},  {u"select", Tok::Reserved},
    {u"stop", Tok::Reserved},   {u"until", Tok::Reserved},  {u"wend", Tok::Reserved},    {u"while", Tok::Reserved},
    {u"with", Tok::Reserved},
};

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x3000 && c != 0xFEFF && !(c >= 0x2000 && c <= 0x206F));
}
bool IsNameChar(char16_t c) { return IsLetter(c) || core::IsAsciiDigit(c) || c == u'_'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0xA0 || c == 0x3000; }

class Lexer {
 public:
  explicit Lexer(std::u16string_view text) : m_text(text) {}

  std::vector<Token> Run() {
    while (m_at < m_text.size()) {
      const char16_t c = m_text[m_at];
      if (IsBlank(c)) {
        ++m_at;
      } else if (c == u'\r' || c == u'\n') {
        Push(Tok::Newline, 0);  // NewLine moves past it, CR LF as one
        NewLine();
      } else if (c == u'\'') {
        SkipComment();
      } else if (c == u'_' && ContinuesLine()) {
        // skipped with its line end by ContinuesLine
      } else if (IsLetter(c)) {
        Word();
      } else if (core::IsAsciiDigit(c) || (c == u'.' && m_at + 1 < m_text.size() && core::IsAsciiDigit(m_text[m_at + 1]) && !AfterValue())) {
        Number();
      } else if (c == u'"') {
        String();
      } else if (c == u'&' && m_at + 1 < m_text.size() && (m_text[m_at + 1] == u'h' || m_text[m_at + 1] == u'H')) {
        Hex();
      } else {
        Operator(c);
      }
    }
    m_tokens.push_back(Token{Tok::End, {}, 0, m_line, Column()});
    return std::move(m_tokens);
  }

 private:
  int Column() const { return static_cast<int>(m_at - m_lineStart); }

  [[noreturn]] void Fail(int number) { throw ScriptFailure::Of(number).At(m_line, Column()); }

  void Push(Tok kind, size_t length, std::u16string text = {}, double number = 0) {
    m_tokens.push_back(Token{kind, std::move(text), number, m_line, Column()});
    m_at += length;
  }

  void NewLine() {
    if (m_text[m_at] == u'\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'\n') ++m_at;
    ++m_at;
    ++m_line;
    m_lineStart = m_at;
  }

  bool AfterValue() const {
    if (m_tokens.empty()) return false;
    const Tok last = m_tokens.back().kind;
    return last == Tok::Name || last == Tok::Close || last == Tok::Integer || last == Tok::Double ||
           last == Tok::String;
  }

  void SkipComment() {
    while (m_at < m_text.size() && m_text[m_at] != u'\r' && m_text[m_at] != u'\n') ++m_at;
  }

  // ` _` at the end of a line joins the next line to this one.
  bool ContinuesLine() {
    if (m_at == 0 || !IsBlank(m_text[m_at - 1])) return false;
    size_t after = m_at + 1;
    while (after < m_text.size() && IsBlank(m_text[after])) ++after;
    if (after >= m_text.size() || (m_text[after] != u'\r' && m_text[after] != u'\n')) return false;
    m_at = after;
    NewLine();
    return true;
  }

  void Word() {
    size_t end = m_at;
    while (end < m_text.size() && IsNameChar(m_text[end])) ++end;
    std::u16string word(m_text.substr(m_at, end - m_at));
    const bool member = !m_tokens.empty() && m_tokens.back().kind == Tok::Dot;
    if (!member) {
      const std::u16string lower = folio::core::ToLowerAscii(word);
      if (lower == u"rem" && (end >= m_text.size() || !IsNameChar(m_text[end]))) {
        SkipComment();
        return;
      }
      for (const Keyword& k : kKeywords) {
        if (lower == k.word) {
          Push(k.kind, end - m_at, std::move(word));
          return;
        }
      }
    }
    Push(Tok::Name, end - m_at, std::move(word));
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
    if (end < m_text.size() && IsLetter(m_text[end])) Fail(kExpectedEndOfStatement);
    const std::u16string digits(m_text.substr(m_at, end - m_at));
    const double value = folio::core::ParseDouble(digits).value_or(HUGE_VAL);
    if (!std::isfinite(value)) Fail(kInvalidNumber);
    // A whole number that does not fit a Long is a Double, as VBScript reads it.
    Push(integral && value <= 2147483647.0 ? Tok::Integer : Tok::Double, end - m_at, digits, value);
  }

  void Hex() {
    size_t end = m_at + 2;
    unsigned long long value = 0;
    int count = 0;
    for (int digit; end < m_text.size() && (digit = core::HexDigitValue(m_text[end])) >= 0; ++end, ++count)
      value = value * 16 + static_cast<unsigned>(digit);
    if (count == 0 || count > 8) Fail(kInvalidNumber);
    if (end < m_text.size() && m_text[end] == u'&') ++end;  // &HFF& marks a Long
    // Four digits or fewer are an Integer, more a Long, both signed: &HFFFF is -1.
    double number = count <= 4 ? static_cast<double>(static_cast<short>(value))
                               : static_cast<double>(static_cast<int>(static_cast<unsigned>(value)));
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

  void Operator(char16_t c) {
    const char16_t next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : 0;
    switch (c) {
      case u':': Push(Tok::Colon, 1); return;
      case u',': Push(Tok::Comma, 1); return;
      case u'.': Push(Tok::Dot, 1); return;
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
