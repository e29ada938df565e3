// VBScript's words: names, keywords, numbers, strings and operators, with
// the line and column each starts at. Comments and continued lines are gone
// from the list; line ends and `:` stay, since they end statements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::script::vbs {

enum class Tok {
  End,
  Newline,
  Colon,
  Comma,
  Dot,
  Open,
  Close,
  Integer,
  Double,
  String,
  Name,
  // operators
  Amp,
  Plus,
  Minus,
  Star,
  Slash,
  Backslash,
  Caret,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  // keywords
  And,
  ByRef,
  ByVal,
  Call,
  Const,
  Dim,
  Each,
  Else,
  ElseIf,
  Empty,
  EndKw,
  Exit,
  False,
  For,
  Function,
  If,
  In,
  Is,
  Mod,
  Next,
  Not,
  Nothing,
  Null,
  Option,
  Or,
  Set,
  Step,
  Sub,
  Then,
  To,
  True,
  Xor,
  // a word of the language that this engine does not run (Do, While,
  // Select, Class, New, On, ...): a syntax error wherever it stands
  Reserved,
};

struct Token {
  Tok kind = Tok::End;
  std::u16string text;  // a name or keyword as written; a string's value
  double number = 0;    // Integer and Double
  int line = 0;         // from 0
  int column = 0;       // from 0, in UTF-16 units
};

// The tokens of `text`, ending with Tok::End. Throws ScriptFailure for a
// character or number VBScript does not know, or an unterminated string.
std::vector<Token> Tokenize(std::u16string_view text);

// The line `line` (from 0) of `text`, without its line end.
std::u16string_view SourceLine(std::u16string_view text, int line);

}  // namespace folio::script::vbs
