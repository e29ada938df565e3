// A tokenizer for ECMAScript 5 sources, enough to find statements in them:
// it knows strings, comments, regular expression literals and punctuators,
// so that brackets and operators inside them are never taken for code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::script::detail {

enum class TokenKind { Identifier, Number, String, Regex, Punctuator };

struct Token {
  TokenKind kind;
  size_t begin;  // character offsets in the source
  size_t end;
  bool newlineBefore;  // a line break (or the start of the source) precedes it
};

// Splits `source` into tokens, skipping blanks and comments. The HTML comment
// markers that browsers take for line comments in scripts (`<!--`
// anywhere, `-->` first on a line) are rewritten in place into `//` comments
// of the same length.
std::vector<Token> Tokenize(std::u16string& source);

bool IsLineTerminator(char16_t c);
// Reserved words, including the literals `this`, `null`, `true`, `false`.
bool IsKeyword(std::u16string_view word);

}  // namespace folio::script::detail
