// VBScript's words: names, keywords, numbers, dates, strings and
// operators, with the line and column each starts at. Comments and
// continued lines are gone from the list; line ends and `:` stay, since they
// end statements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::script::vbs {

enum class Tok : unsigned char {
  End,
  Newline,
  Colon,
  Comma,
  Dot,  // `.` right after a name, `)` or another member: a member of what stands before
  WithDot,  // `.` after a blank or at a statement's start: a member of the With object
  Open,
  Close,
  Integer,  // number holds the value; text says "&" for a Long written &H...&
  Double,
  Date,  // number holds the OLE date
  String,
  Name,  // a name, or a keyword (kw)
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
};

// The words the parser knows; a Name token is one of them or an identifier
// (Kw::None). Reserved words cannot name anything; the others
// (Default, Property, Step, Erase, Error, Explicit, ...) are names too
// where no statement needs them.
enum class Kw : unsigned char {
  None,
  // reserved
  And, As, Boolean, ByRef, Byte, ByVal, Call, Case, Class, Const, Currency, Debug, Dim, Do, Double, Each, Else,
  ElseIf, Empty, End, EndIf, Enum, Eqv, Event, Exit, False, For, Function, Get, GoTo, If, Imp, Implements, In,
  Integer, Is, Let, Like, Long, Loop, LSet, Me, Mod, New, Next, Not, Nothing, Null, On, Option, Optional, Or,
  ParamArray, Preserve, Private, Public, RaiseEvent, ReDim, Resume, RSet, Select, Set, Shared, Single, Static,
  Stop, Sub, Then, To, True, Type, TypeOf, Until, Variant, Wend, While, With, Xor,
  // not reserved
  Default, Erase, Error, Explicit, Property, Step,
};

struct Token {
  Tok kind = Tok::End;
  Kw kw = Kw::None;
  bool reserved = false;  // a reserved word: never a name
  bool spaceBefore = false;  // a blank stands before it on its line
  std::u16string text;  // a name or keyword as written; a string's value
  double number = 0;    // Integer, Double and Date
  int line = 0;         // from 0
  int column = 0;       // from 0, in UTF-16 units
};

// The tokens of `text`, ending with Tok::End. Throws ScriptFailure for a
// character or number VBScript does not know, or an unterminated string.
std::vector<Token> Tokenize(std::u16string_view text);

// The line `line` (from 0) of `text`, without its line end.
std::u16string_view SourceLine(std::u16string_view text, int line);

// The longest name VBScript takes.
inline constexpr size_t kMaxNameLength = 255;

}  // namespace folio::script::vbs
