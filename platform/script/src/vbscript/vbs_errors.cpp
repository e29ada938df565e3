#include "vbs_errors.h"

namespace folio::script::vbs {

std::u16string_view ErrorText(int number) {
  switch (number) {
    case kInvalidCall: return u"Invalid procedure call or argument";
    case kOverflow: return u"Overflow";
    case kOutOfMemory: return u"Out of memory";
    case kSubscript: return u"Subscript out of range";
    case kArrayLocked: return u"This array is fixed or temporarily locked";
    case kDivisionByZero: return u"Division by zero";
    case kTypeMismatch: return u"Type mismatch";
    case kOutOfStringSpace: return u"Out of string space";
    case kCannotPerform: return u"Can't perform requested operation";
    case kOutOfStack: return u"Out of stack space";
    case kNotDefined: return u"Sub or Function not defined";
    case kObjectNotSet: return u"Object variable not set";
    case kForNotInitialized: return u"For loop not initialized";
    case kInvalidUseOfNull: return u"Invalid use of Null";
    case kObjectRequired: return u"Object required";
    case kCannotCreate: return u"ActiveX component can't create object";
    case kNoAutomation: return u"Class doesn't support Automation";
    case kNoSuchMember: return u"Object doesn't support this property or method";
    case kAutomationError: return u"Automation error";
    case kNoSuchAction: return u"Object doesn't support this action";
    case kNoNamedArguments: return u"Object doesn't support named arguments";
    case kArgumentNotOptional: return u"Argument not optional";
    case kWrongArguments: return u"Wrong number of arguments or invalid property assignment";
    case kNotACollection: return u"Object not a collection";
    case kKeyExists: return u"This key is already associated with an element of this collection";
    case kUnsupportedType: return u"Variable uses an Automation type not supported in VBScript";
    case kUndefined: return u"Variable is undefined";
    case kIllegalAssignment: return u"Illegal assignment";
    case kNotSafeForScripting: return u"Object not safe for scripting";
    case kInvalidReference: return u"Invalid or unqualified reference";
    case kClassNotDefined: return u"Class not defined";
    case kException: return u"An exception occurred";
    case kRegExpExpected: return u"Regular Expression object expected";
    case kRegExpSyntax: return u"Syntax error in regular expression";
    case kRegExpQuantifier: return u"Unexpected quantifier";
    case kRegExpBracket: return u"Expected ']' in regular expression";
    case kRegExpParen: return u"Expected ')' in regular expression";
    case kRegExpRange: return u"Invalid range in character set";
    case kElementNotFound: return u"Element not found";
    case kSyntaxOutOfMemory: return u"Out of memory";
    case kSyntax: return u"Syntax error";
    case kExpectedColon: return u"Expected ':'";
    case kExpectedOpen: return u"Expected '('";
    case kExpectedClose: return u"Expected ')'";
    case kExpectedIdentifier: return u"Expected identifier";
    case kExpectedEquals: return u"Expected '='";
    case kExpectedIf: return u"Expected 'If'";
    case kExpectedTo: return u"Expected 'To'";
    case kExpectedEnd: return u"Expected 'End'";
    case kExpectedFunction: return u"Expected 'Function'";
    case kExpectedSub: return u"Expected 'Sub'";
    case kExpectedThen: return u"Expected 'Then'";
    case kExpectedWend: return u"Expected 'Wend'";
    case kExpectedLoop: return u"Expected 'Loop'";
    case kExpectedNext: return u"Expected 'Next'";
    case kExpectedCase: return u"Expected 'Case'";
    case kExpectedSelect: return u"Expected 'Select'";
    case kExpectedExpression: return u"Expected expression";
    case kExpectedStatement: return u"Expected statement";
    case kExpectedEndOfStatement: return u"Expected end of statement";
    case kExpectedInteger: return u"Expected integer constant";
    case kExpectedWhileUntil: return u"Expected 'While' or 'Until'";
    case kExpectedWhileUntilEnd: return u"Expected 'While', 'Until' or end of statement";
    case kExpectedWith: return u"Expected 'With'";
    case kIdentifierTooLong: return u"Identifier too long";
    case kInvalidNumber: return u"Invalid number";
    case kInvalidCharacter: return u"Invalid character";
    case kUnterminatedString: return u"Unterminated string constant";
    case kInvalidMe: return u"Invalid use of 'Me' keyword";
    case kLoopWithoutDo: return u"'loop' without 'do'";
    case kInvalidExit: return u"Invalid 'exit' statement";
    case kInvalidForVariable: return u"Invalid 'for' loop control variable";
    case kNameRedefined: return u"Name redefined";
    case kMustBeFirst: return u"Must be first statement on the line";
    case kParenthesesOnSub: return u"Cannot use parentheses when calling a Sub";
    case kExpectedLiteral: return u"Expected literal constant";
    case kExpectedIn: return u"Expected 'In'";
    case kExpectedClass: return u"Expected 'Class'";
    case kInsideClass: return u"Must be defined inside a Class";
    case kExpectedLetSetGet: return u"Expected Let or Set or Get in property declaration";
    case kExpectedProperty: return u"Expected 'Property'";
    case kPropertyArguments: return u"Number of arguments must be consistent across properties specification";
    case kMultipleDefault: return u"Cannot have multiple default property/method in a Class";
    case kInitializeArguments: return u"Class initialize or terminate do not have arguments";
    case kPropertyLetArgument: return u"Property set or let must have at least one argument";
    case kUnexpectedNext: return u"Unexpected 'Next'";
    case kDefaultPlacement: return u"'Default' can be specified only on 'Property' or 'Function' or 'Sub'";
    case kDefaultPublic: return u"'Default' specification must also specify 'Public'";
    case kDefaultGet: return u"'Default' specification can only be on Property Get";
    default: return {};
  }
}

long ErrNumberOf(HRESULT code) {
  const auto bits = static_cast<unsigned>(code);
  if ((bits & 0xFFFF0000u) == 0x800A0000u) return static_cast<long>(bits & 0xFFFFu);
  return static_cast<long>(code);
}

}  // namespace folio::script::vbs
