// VBScript's errors: numbers, their texts, and the exception that carries
// one from where it happens to the statement that handles it (On Error
// Resume Next) or to the engine, which hands it to the site.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/hresult.h"

namespace folio::script::vbs {

struct Source;

// Error numbers, as VBScript numbers them (the HRESULT is 0x800A0000 + n).
enum ErrorNumber : int {
  // run-time
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscript = 9,
  kArrayLocked = 10,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kCannotPerform = 17,
  kOutOfStack = 28,
  kNotDefined = 35,
  kObjectNotSet = 91,
  kForNotInitialized = 92,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kCannotCreate = 429,
  kNoAutomation = 430,
  kNoSuchMember = 438,
  kAutomationError = 440,
  kNoSuchAction = 445,
  kNoNamedArguments = 446,
  kArgumentNotOptional = 449,
  kWrongArguments = 450,
  kNotACollection = 451,
  kKeyExists = 457,
  kUnsupportedType = 458,
  kUndefined = 500,
  kIllegalAssignment = 501,
  kNotSafeForScripting = 502,
  kInvalidReference = 505,
  kClassNotDefined = 506,
  kException = 507,
  kRegExpExpected = 5016,
  kRegExpSyntax = 5017,
  kRegExpQuantifier = 5018,
  kRegExpBracket = 5019,
  kRegExpParen = 5020,
  kRegExpRange = 5021,
  kElementNotFound = 32811,
  // compilation
  kSyntaxOutOfMemory = 1001,
  kSyntax = 1002,
  kExpectedColon = 1003,
  kExpectedOpen = 1005,
  kExpectedClose = 1006,
  kExpectedIdentifier = 1010,
  kExpectedEquals = 1011,
  kExpectedIf = 1012,
  kExpectedTo = 1013,
  kExpectedEnd = 1014,
  kExpectedFunction = 1015,
  kExpectedSub = 1016,
  kExpectedThen = 1017,
  kExpectedWend = 1018,
  kExpectedLoop = 1019,
  kExpectedNext = 1020,
  kExpectedCase = 1021,
  kExpectedSelect = 1022,
  kExpectedExpression = 1023,
  kExpectedStatement = 1024,
  kExpectedEndOfStatement = 1025,
  kExpectedInteger = 1026,
  kExpectedWhileUntil = 1027,
  kExpectedWhileUntilEnd = 1028,
  kExpectedWith = 1029,
  kIdentifierTooLong = 1030,
  kInvalidNumber = 1031,
  kInvalidCharacter = 1032,
  kUnterminatedString = 1033,
  kInvalidMe = 1037,
  kLoopWithoutDo = 1038,
  kInvalidExit = 1039,
  kInvalidForVariable = 1040,
  kNameRedefined = 1041,
  kMustBeFirst = 1042,
  kParenthesesOnSub = 1044,
  kExpectedLiteral = 1045,
  kExpectedIn = 1046,
  kExpectedClass = 1047,
  kInsideClass = 1048,
  kExpectedLetSetGet = 1049,
  kExpectedProperty = 1050,
  kPropertyArguments = 1051,
  kMultipleDefault = 1052,
  kInitializeArguments = 1053,
  kPropertyLetArgument = 1054,
  kUnexpectedNext = 1055,
  kDefaultPlacement = 1056,
  kDefaultPublic = 1057,
  kDefaultGet = 1058,
};

// VBScript's text of an error number; empty for a number it has none for.
std::u16string_view ErrorText(int number);
inline HRESULT ErrorCode(int number) {
  return static_cast<HRESULT>(0x800A0000u | (static_cast<unsigned>(number) & 0xFFFFu));
}
// The number Err.Number shows for an HRESULT: VBScript's own codes by their
// number, any other as the (negative) HRESULT itself.
long ErrNumberOf(HRESULT code);

// The error that ends a statement. `line` counts from 0 within the text,
// `column` from 0 within the line.
struct ScriptFailure {
  HRESULT code = E_FAIL;
  std::u16string description;  // Err.Description
  std::u16string name;         // what the message names after the description ("Type mismatch: 'x'")
  std::u16string source;       // Err.Source: who raised it (empty: the engine)
  bool syntax = false;
  int line = 0;
  int column = 0;
  bool placed = false;                   // line and column are known
  std::shared_ptr<const Source> text;    // the text they are in
  bool reported = false;                 // a script of another engine failed and was reported there
  bool fatal = false;                    // a stop (time limit, interruption): no handler takes it

  // An error of VBScript's own, with a name after its text ("Type mismatch: 'x'").
  static ScriptFailure Of(int number, std::u16string_view name = {}) {
    ScriptFailure f;
    f.code = ErrorCode(number);
    f.description = std::u16string(ErrorText(number));
    f.name = std::u16string(name);
    f.syntax = number >= 1000 && number < 1100;
    return f;
  }
  // The message a person reads: the description and the name it is about.
  std::u16string Message() const { return name.empty() ? description : description + u": '" + name + u"'"; }
  ScriptFailure& At(int atLine, int atColumn) {
    if (!placed) line = atLine, column = atColumn, placed = true;
    return *this;
  }
};

[[noreturn]] inline void Throw(int number, std::u16string_view name = {}) { throw ScriptFailure::Of(number, name); }

}  // namespace folio::script::vbs
