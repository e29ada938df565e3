// VBScript's errors: numbers, their texts, and the exception that carries
// one from where it happens to the engine, which hands it to the site.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/hresult.h"

namespace folio::script::vbs {

struct Source;

// Error numbers, as VBScript numbers them (the HRESULT is 0x800A0000 + n).
enum ErrorNumber : int {
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStack = 28,
  kObjectNotSet = 91,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kNoSuchMember = 438,
  kNoSuchAction = 445,
  kWrongArguments = 450,
  kNotACollection = 451,
  kUndefined = 500,
  kIllegalAssignment = 501,
  kSyntax = 1002,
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
  kExpectedNext = 1020,
  kExpectedExpression = 1023,
  kExpectedStatement = 1024,
  kExpectedEndOfStatement = 1025,
  kInvalidNumber = 1031,
  kInvalidCharacter = 1032,
  kUnterminatedString = 1033,
  kInvalidExit = 1039,
  kInvalidForVariable = 1040,
  kNameRedefined = 1041,
  kParenthesesOnSub = 1044,
  kExpectedLiteral = 1045,
  kExpectedIn = 1046,
};

// VBScript's text of an error number.
std::u16string_view ErrorText(int number);
inline HRESULT ErrorCode(int number) { return static_cast<HRESULT>(0x800A0000u | static_cast<unsigned>(number)); }

// The error that ends a script. `line` counts from 0 within the text,
// `column` from 0 within the line; `offset` is where the line starts.
struct ScriptFailure {
  HRESULT code = E_FAIL;
  std::u16string description;
  bool syntax = false;
  int line = 0;
  int column = 0;
  bool placed = false;  // line and column are known
  std::shared_ptr<const Source> source;  // the text they are in
  bool reported = false;  // a script of another engine failed and was reported there

  // An error of VBScript's own, with a name after its text ("Type mismatch: 'x'").
  static ScriptFailure Of(int number, std::u16string_view name = {}) {
    ScriptFailure f;
    f.code = ErrorCode(number);
    f.description = std::u16string(ErrorText(number));
    if (!name.empty()) f.description += u": '" + std::u16string(name) + u"'";
    f.syntax = number >= 1000;
    return f;
  }
  ScriptFailure& At(int atLine, int atColumn) {
    if (!placed) line = atLine, column = atColumn, placed = true;
    return *this;
  }
};

}  // namespace folio::script::vbs
