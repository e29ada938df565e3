#include "reader.h"

#include "binary.h"
#include "core/ascii_text.h"
#include "symbols.h"

namespace folio::rc {

Token TokenReader::Take() {
  if (AtEnd()) throw Error(Where() + "the script ends too early");
  return m_tokens[m_pos++];
}

std::string TokenReader::Where() const {
  const Token& t = AtEnd() ? m_tokens.back() : Peek();
  return t.where + ": ";
}

bool TokenReader::IsWord(const char* word) const {
  return Peek().kind == Token::Kind::Word && core::ToUpperAscii(Peek().text) == word;
}

bool TokenReader::AcceptWord(const char* word) {
  if (!IsWord(word)) return false;
  ++m_pos;
  return true;
}

bool TokenReader::AcceptPunct(const char* p) {
  if (!IsPunct(p)) return false;
  ++m_pos;
  return true;
}

void TokenReader::Expect(const char* p) {
  if (!AcceptPunct(p)) throw Error(Where() + "\"" + p + "\" expected");
}

void TokenReader::ExpectBegin() {
  if (!AcceptBegin()) throw Error(Where() + "BEGIN expected");
}

std::optional<long long> TokenReader::Symbol(const std::string& name, int depth) {
  if (depth > 16) throw Error(Where() + "definitions refer to each other endlessly: " + name);
  auto it = m_source.Defines().find(name);
  if (it != m_source.Defines().end()) {
    std::vector<Token> tokens;
    Source::Tokenize(it->second, Peek().where, tokens);
    if (tokens.empty()) return std::nullopt;
    TokenReader inner(m_source, m_script, std::move(tokens), depth + 1);
    long long v = inner.Expr();
    if (!inner.AtEnd()) return std::nullopt;
    return v;
  }
  auto builtin = BuiltinSymbols().find(name);
  if (builtin != BuiltinSymbols().end()) return builtin->second;
  return std::nullopt;
}

long long TokenReader::Primary() {
  if (AcceptPunct("(")) {
    long long v = Expr();
    Expect(")");
    return v;
  }
  if (AcceptPunct("-")) return -Primary();
  if (AcceptPunct("~")) return ~Primary();
  if (AcceptPunct("+")) return Primary();
  Token t = Take();
  if (t.kind == Token::Kind::Number) return t.value;
  if (t.kind == Token::Kind::Word) {
    if (auto v = Symbol(t.text, m_depth)) return *v;
    throw Error(t.where + ": unknown name " + t.text);
  }
  throw Error(t.where + ": a number expected");
}

long long TokenReader::Term() {
  long long v = Primary();
  for (;;) {
    if (AcceptPunct("*")) v *= Primary();
    else if (AcceptPunct("/")) {
      long long d = Primary();
      if (!d) throw Error(Where() + "division by zero");
      v /= d;
    } else return v;
  }
}

long long TokenReader::Sum() {
  long long v = Term();
  for (;;) {
    if (AcceptPunct("+")) v += Term();
    else if (AcceptPunct("-")) v -= Term();
    else return v;
  }
}

long long TokenReader::And() {
  long long v = Sum();
  while (AcceptPunct("&")) v &= Sum();
  return v;
}

long long TokenReader::Expr() {
  long long v = And();
  while (AcceptPunct("|")) v |= And();
  return v;
}

std::uint32_t TokenReader::Style(std::uint32_t value) {
  do {
    if (AcceptWord("NOT")) value &= ~static_cast<std::uint32_t>(And());
    else value |= static_cast<std::uint32_t>(And());
  } while (AcceptPunct("|"));
  return value;
}

Id TokenReader::NameOrId() {
  Token t = Take();
  Id id;
  if (t.kind == Token::Kind::Number) {
    id.number = static_cast<std::uint16_t>(t.value);
  } else if (t.kind == Token::Kind::Word) {
    if (auto v = Symbol(t.text)) id.number = static_cast<std::uint16_t>(*v);
    else
      id.isNumber = false, id.name = core::ToUpperAscii(t.text);
  } else if (t.kind == Token::Kind::String) {
    id.isNumber = false;
    id.name = core::ToUpperAscii(t.text);
  } else {
    throw Error(t.where + ": a resource name expected");
  }
  return id;
}

std::string TokenReader::FileName() {
  Token t = Take();
  if (t.kind != Token::Kind::String && t.kind != Token::Kind::Word) throw Error(t.where + ": a file name expected");
  return t.text;
}

std::filesystem::path TokenReader::Resolve(const std::string& name) {
  try {
    auto path = m_source.Find(name, m_script);
    m_source.AddFile(path);
    return path;
  } catch (const Error& e) {
    throw Error(Where() + e.what());
  }
}

void TokenReader::SkipMemoryFlags() {
  while (IsWord("PRELOAD") || IsWord("LOADONCALL") || IsWord("FIXED") || IsWord("MOVEABLE") ||
         IsWord("DISCARDABLE") || IsWord("PURE") || IsWord("IMPURE") || IsWord("SHARED") || IsWord("NONSHARED"))
    ++m_pos;
}

bool TokenReader::SkipOptionalStatement() {
  if (AcceptWord("LANGUAGE")) {
    Expr();
    Expect(",");
    Expr();
    return true;
  }
  if (AcceptWord("CHARACTERISTICS") || AcceptWord("VERSION")) {
    Expr();
    return true;
  }
  return false;
}

void TokenReader::SkipOptionalStatements() {
  while (SkipOptionalStatement()) {
  }
}

}  // namespace folio::rc
