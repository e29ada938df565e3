// Reading a resource script's tokens: words, punctuation, numbers and the
// expressions built of them, with the names the script and its headers
// define.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compile.h"
#include "source.h"

namespace folio::rc {

class TokenReader {
 public:
  TokenReader(Source& source, std::filesystem::path script, std::vector<Token> tokens, int depth = 0)
      : m_source(source), m_script(std::move(script)), m_tokens(std::move(tokens)), m_depth(depth) {}

  // Tokens
  bool AtEnd() const { return m_pos >= m_tokens.size(); }
  const Token& Peek() const {
    static Token end;
    return AtEnd() ? end : m_tokens[m_pos];
  }
  Token Take();
  std::string Where() const;
  bool IsWord(const char* word) const;
  bool AcceptWord(const char* word);
  bool IsPunct(const char* p) const { return Peek().kind == Token::Kind::Punct && Peek().text == p; }
  bool AcceptPunct(const char* p);
  void Expect(const char* p);
  bool AcceptBegin() { return AcceptWord("BEGIN") || AcceptPunct("{"); }
  bool AcceptEnd() { return AcceptWord("END") || AcceptPunct("}"); }
  void ExpectBegin();

  // Values: C expressions over numbers and defined names (| & + - * / ~ and
  // brackets).
  std::optional<long long> Symbol(const std::string& name, int depth = 0);
  long long Primary();
  long long Term();
  long long Sum();
  long long And();
  long long Expr();
  // Styles: terms joined by "|", a term after NOT taking its bits away.
  std::uint32_t Style(std::uint32_t value);
  Id NameOrId();
  std::string FileName();
  // A file the script names, found beside it or on the include path.
  std::filesystem::path Resolve(const std::string& name);

  void SkipMemoryFlags();
  // LANGUAGE, CHARACTERISTICS and VERSION, read and passed over.
  bool SkipOptionalStatement();
  void SkipOptionalStatements();

 protected:
  Source& m_source;
  std::filesystem::path m_script;

 private:
  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  int m_depth = 0;
};

}  // namespace folio::rc
