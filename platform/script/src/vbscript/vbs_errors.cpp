#include "vbs_errors.h"

namespace folio::script::vbs {

std::u16string_view ErrorText(int number) {
  switch (number) {
    case kInvalidCall: return u"Invalid procedure call or argument";
    case kOverflow: return u"Overflow";
    case kOutOfMemory: return u"Out of memory";
    case kDivisionByZero: return u"Division by zero";
    case kTypeMismatch: return u"Type mismatch";
    case kOutOfStack: return u"Out of stack space";
    case kObjectNotSet: return u"Object variable not set";
    case kInvalidUseOfNull: return u"Invalid use of Null";
    case kObjectRequired: return u"Object required";
    case kNoSuchMember: return u"Object doesn't support this property or method";
    case kNoSuchAction: return u"Object doesn't support this action";
    case kWrongArguments: return u"Wrong number of arguments or invalid property assignment";
    case kNotACollection: return u"Object not a collection";
    case kUndefined: return u"Variable is undefined";
    case kIllegalAssignment: return u"Illegal assignment";
    case kSyntax: return u"Syntax error";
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
    case kExpectedNext: return u"Expected 'Next'";
    case kExpectedExpression: return u"Expected expression";
    case kExpectedStatement: return u"Expected statement";
    case kExpectedEndOfStatement: return u"Expected end of statement";
    case kInvalidNumber: return u"Invalid number";
    case kInvalidCharacter: return u"Invalid character";
    case kUnterminatedString: return u"Unterminated string constant";
    case kInvalidExit: return u"Invalid 'exit' statement";
    case kInvalidForVariable: return u"Invalid 'for' loop control variable";
    case kNameRedefined: return u"Name redefined";
    case kParenthesesOnSub: return u"Cannot use parentheses when calling a Sub";
    case kExpectedLiteral: return u"Expected literal constant";
    case kExpectedIn: return u"Expected 'In'";
    default: return {};
  }
}

}  // namespace folio::script::vbs
