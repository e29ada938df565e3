// The language as tables of small scripts and what they write (Echo), area
// by area: statements, values and operators, errors, the library, classes,
// RegExp and the Dictionary, Execute and Eval, and bad input.
#include "vbscript_fixture.h"

namespace folio::script::testing {
namespace {

class VBScriptLanguage : public VBScriptFixture {};

TEST_F(VBScriptLanguage, Statements) {
  Check({
      // Dim, arrays, ReDim, Preserve, Erase
      {u"Dim a(2)\na(0) = 1 : a(2) = \"x\"\nEcho UBound(a), a(0), a(1), a(2), IsEmpty(a(1))", "2|1||x|True"},
      {u"Dim m(1, 2)\nm(1, 2) = 7\nEcho UBound(m, 1), UBound(m, 2), m(1, 2)", "1|2|7"},
      {u"Dim d()\nReDim d(3)\nd(3) = 4\nReDim Preserve d(5)\nEcho UBound(d), d(3)", "5|4"},
      {u"ReDim x(2)\nx(1) = 5\nReDim x(4)\nEcho UBound(x), IsEmpty(x(1))", "4|True"},
      {u"Dim f(2)\nf(1) = 3\nErase f\nEcho UBound(f), IsEmpty(f(1))", "2|True"},
      {u"ReDim g(2)\nErase g\nOn Error Resume Next\nx = UBound(g)\nEcho Err.Number, IsArray(g)", "9|True"},
      {u"ReDim p(1, 2)\np(1, 2) = 9\nReDim Preserve p(1, 4)\nEcho p(1, 2), UBound(p, 2)", "9|4"},
      {u"Dim q(2)\nOn Error Resume Next\nReDim q(5)\nEcho Err.Number, Err.Description", "10|This array is fixed or temporarily locked"},
      // ReDim declares what nothing else declares, in a procedure its own.
      {u"Option Explicit\nReDim z(3)\nEcho UBound(z)\nSub P\n ReDim w(2)\n Echo UBound(w)\nEnd Sub\nP", "3|2"},
      // loops
      {u"For i = 1 To 3 : Echo i : Next", "1|2|3"},
      {u"For i = 10 To 1 Step -4 : Echo i : Next : Echo i", "10|6|2|-2"},
      {u"For i = 0 To 1 Step 0.5 : Echo i : Next", "0|0.5|1"},
      {u"For i = 1 To 0 : Echo i : Next : Echo \"end\", i", "end|1"},
      {u"i = 0\nDo While i < 3\n i = i + 1\nLoop\nEcho i", "3"},
      {u"i = 0\nDo Until i = 3\n i = i + 1\nLoop\nEcho i", "3"},
      {u"i = 5\nDo\n i = i + 1\nLoop While i < 3\nEcho i", "6"},
      {u"i = 5\nDo\n i = i - 1\nLoop Until i < 3\nEcho i", "2"},
      {u"i = 0\nDo\n i = i + 1\n If i = 4 Then Exit Do\nLoop\nEcho i", "4"},
      {u"i = 0\nWhile i < 2\n i = i + 1\nWend\nEcho i", "2"},
      {u"Do\n n = n + 1\n While True\n  Exit Do\n Wend\nLoop\nEcho n", "1"},
      {u"For Each v In Array(1, \"b\", True) : Echo v : Next", "1|b|True"},
      {u"For i = 1 To 5\n If i = 2 Then Exit For\nNext\nEcho i", "2"},
      {u"For i = 1 To 2\n For j = 1 To 2\n  Echo i & j\n Next\nNext", "11|12|21|22"},
      // Select Case
      {u"Select Case 3\n Case 1, 2\n  Echo \"low\"\n Case 3, 4\n  Echo \"mid\"\n Case Else\n  Echo \"high\"\nEnd Select", "mid"},
      {u"k = \"b\"\nSelect Case k\n Case \"a\" : Echo 1\n Case \"b\" : Echo 2\nEnd Select", "2"},
      {u"Select Case 9\n Case 1\n  Echo 1\n Case Else\n  Echo \"else\"\nEnd Select", "else"},
      {u"Select Case Null\n Case Null\n  Echo \"null\"\n Case Else\n  Echo \"else\"\nEnd Select", "else"},
      // If forms
      {u"If 1 Then Echo \"a\" Else Echo \"b\"", "a"},
      {u"x = 2\nIf x = 1 Then\n Echo 1\nElseIf x = 2 Then\n Echo 2\nElse\n Echo 3\nEnd If", "2"},
      {u"If Null Then Echo \"t\" Else Echo \"f\"", "f"},
      {u"If Empty Then Echo \"t\" Else Echo \"f\"", "f"},
      // With
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nWith d\n .Add \"a\", 1\n .Item(\"b\") = 2\n Echo .Count, .Item(\"a\")\nEnd With", "2|1"},
      // Sub, Function, ByRef, ByVal, parentheses
      {u"Sub Bump(n)\n n = n + 1\nEnd Sub\nx = 1\nBump x\nEcho x\nBump (x)\nEcho x\nCall Bump(x)\nEcho x", "2|2|3"},
      {u"Sub Twice(ByVal n)\n n = n * 2\nEnd Sub\nx = 4\nTwice x\nEcho x", "4"},
      {u"Function Sq(n)\n Sq = n * n\nEnd Function\nEcho Sq(7), Sq(Sq(2))", "49|16"},
      {u"Function F()\n F = 1\n Exit Function\n F = 2\nEnd Function\nEcho F()", "1"},
      {u"Function Fact(n)\n If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\nEcho Fact(10)", "3628800"},
      {u"Dim arr(2)\nSub SetIt(v)\n v = 9\nEnd Sub\nSetIt arr(1)\nEcho arr(1)", "9"},
      {u"Sub Local\n hidden = 5\nEnd Sub\nLocal\nEcho IsEmpty(hidden)", "True"},
      {u"Dim total\nSub Touch\n total = 5\nEnd Sub\nTouch\nEcho total", "5"},
      // Const, literals
      {u"Const A = 10, B = \"s\", C = -2\nEcho A + C, B", "8|s"},
      {u"Echo &HFF, &HFFFF, &HFFFF&, &O17, TypeName(&HFFFF&)", "255|-1|65535|15|Long"},
      {u"Echo #3/15/2001# = DateSerial(2001, 3, 15), Year(#1/2/1999 10:30 PM#), Hour(#1/2/1999 10:30 PM#)", "True|1999|22"},
      {u"Echo 1E3, 1.5e-2, .5, 1.", "1000|0.015|0.5|1"},
      {u"Echo \"a\"\"b\"", "a\"b"},
      {u"x = 1 : y = 2 : Echo x + y ' comment\nRem another\nEcho _\n  \"joined\"", "3|joined"},
      {u"Echo [my name] & \"\"\n[my name] = 3\nEcho [my name]", "|3"},
      {u"Stop\nEcho \"after stop\"", "after stop"},
  });
}

TEST_F(VBScriptLanguage, ValuesAndOperators) {
  Check({
      {u"Echo -2 ^ 2, 2 ^ -1, 2 ^ 3 ^ 2", "4|0.5|64"},
      {u"Echo 1 / 3, 2 / 3, 1E+20, 1E-05, 123456789012345678", "0.333333333333333|0.666666666666667|1E+20|1E-05|1.23456789012346E+17"},
      {u"Echo 7 \\ 2, -7 \\ 2, 7 Mod 3, -7 Mod 3, 7.5 \\ 2, 2.5 \\ 1, 3.5 \\ 1", "3|-3|1|-1|4|2|4"},
      {u"Echo TypeName(1), TypeName(32768), TypeName(2147483648), TypeName(1.5), TypeName(\"\")", "Integer|Long|Double|Double|String"},
      {u"Echo TypeName(32767 + 1), TypeName(2147483647 + 1), TypeName(CByte(1) + CByte(1)), TypeName(CByte(200) + CByte(100))", "Long|Double|Byte|Integer"},
      {u"Echo TypeName(CSng(1) + 1), TypeName(CSng(1) + 40000), TypeName(CCur(1) + 1.5), CCur(1) + 1.5", "Single|Double|Currency|2.5"},
      {u"Echo TypeName(True + True), True + True, TypeName(Empty + Empty), -True", "Integer|-2|Integer|1"},
      {u"Echo \"1\" + 1, TypeName(\"1\" + 1), \"1\" + \"1\", \"a\" + Empty, 1 & 2", "2|Double|11|a|12"},
      {u"Echo #1/1/2001# + 1, TypeName(#1/1/2001# + 1), #1/3/2001# - #1/1/2001#, TypeName(#1/3/2001# - #1/1/2001#)", "1/2/2001|Date|2|Double"},
      {u"Echo Null + 1, Null & \"x\", IsNull(Null & Null), IsNull(Null = 1), IsNull(Not Null)", "Null|x|True|True|True"},
      {u"Echo Null And False, Null Or True, IsNull(Null And True), IsNull(Null Or False)", "False|True|True|True"},
      {u"Echo True Eqv True, True Eqv False, False Imp True, True Imp False, 5 Xor 3, Not 0, 6 And 3, 6 Or 3", "True|False|True|False|6|-1|2|7"},
      {u"Echo \"abc\" < \"abd\", \"B\" < \"a\", 2 < \"10\", \"10\" = 10", "True|True|True|True"},
      {u"x = \"10\" : y = 10 : Echo x = y, x > y, x = 10, y = \"10\"", "False|True|True|True"},
      {u"Echo Empty = 0, Empty = \"\", Empty < 1", "True|True|True"},
      {u"Set a = CreateObject(\"Scripting.Dictionary\") : Set b = a\nEcho a Is b, a Is Nothing, Nothing Is Nothing", "True|False|True"},
      {u"Echo CInt(2.5), CInt(3.5), CInt(-2.5), CLng(\"12.5\"), CByte(255), CBool(\"true\"), CBool(0)", "2|4|-2|12|255|True|False"},
      {u"Echo CStr(True), CStr(1.0), CStr(0.1 + 0.2), CStr(-0.0), CStr(1 / 3 * 3)", "True|1|0.3|0|1"},
      {u"Echo 5 = 5.0, 1 <> 2, 3 >= 3, \"a\" <= \"a\"", "True|True|True|True"},
  });
}

TEST_F(VBScriptLanguage, RuntimeErrorsAndErr) {
  Check({
      {u"On Error Resume Next\nx = 1 / 0\nEcho Err.Number, Err.Description, Err.Source", "11|Division by zero|VBScript runtime error"},
      {u"On Error Resume Next\nx = 0 / 0\nEcho Err.Number, Err.Description", "6|Overflow"},
      {u"On Error Resume Next\nx = CInt(40000)\nEcho Err.Number, Err.Description", "6|Overflow"},
      {u"On Error Resume Next\nx = 32767 * 2147483647 * 2147483647 * 1E300 * 1E300\nEcho Err.Number", "6"},
      {u"On Error Resume Next\nx = \"a\" * 2\nEcho Err.Number, Err.Description", "13|Type mismatch"},
      {u"On Error Resume Next\nx = Array(1)(5)\nEcho Err.Number", "9"},
      {u"On Error Resume Next\nx = CStr(Null)\nEcho Err.Number, Err.Description", "94|Invalid use of Null"},
      {u"On Error Resume Next\nErr.Raise 1000, \"Mine\", \"my text\"\nEcho Err.Number, Err.Source, Err.Description\nErr.Clear\nEcho Err.Number, Err.Description = \"\"", "1000|Mine|my text|0|True"},
      {u"On Error Resume Next\nErr.Raise 5\nEcho Err.Number, Err.Description\nOn Error GoTo 0\nEcho Err.Number", "5|Invalid procedure call or argument|0"},
      {u"On Error Resume Next\nErr.Raise vbObjectError + 7\nEcho Err.Number, Err.Number - vbObjectError", "-2147221497|7"},
      {u"On Error Resume Next\nx = Sqr(-1)\nEcho Err.Number\nSet n = Nothing\nx = n.Foo\nEcho Err.Number", "5|424"},
      {u"On Error Resume Next\nIf 1 / 0 Then Echo \"then\" Else Echo \"else\"\nEcho Err.Number", "then|11"},
      {u"Sub Inner\n x = 1 / 0\n Echo \"not here\"\nEnd Sub\nOn Error Resume Next\nInner\nEcho \"after\", Err.Number", "after|11"},
      {u"Sub Guarded\n On Error Resume Next\n x = 1 / 0\n Echo \"inside\", Err.Number\nEnd Sub\nGuarded\nEcho \"back\"", "inside|11|back"},
      {u"x = 1\ny = 1 / 0\nEcho \"never\"", "!11 Division by zero @1:0"},
      {u"Err.Raise 513, \"Src\", \"custom\"", "!513 custom @0:0"},
      {u"Option Explicit\nDim a\na = 1\nb = 2", "!500 Variable is undefined: 'b' @3:0"},
      {u"Echo 1\nNoSuchSub 1, 2", "1|!13 Type mismatch: 'NoSuchSub' @1:0"},
      {u"Const K = 1\nK = 2", "!501 Illegal assignment: 'K' @1:0"},
      {u"Set x = 5", "!424 Object required: 'x' @0:0"},
      {u"Dim a(1)\na(3) = 1", "!9 Subscript out of range: 'a' @1:0"},
      {u"x = CreateObject(\"Scripting.Dictionary\").Nope", "!438 Object doesn't support this property or method: 'CreateObject.Nope' @0:0"},
  });
}

TEST_F(VBScriptLanguage, StringFunctions) {
  Check({
      {u"Echo Len(\"abc\"), Len(123), Len(Empty), IsNull(Len(Null)), LenB(\"abc\")", "3|3|0|True|6"},
      {u"Echo Left(\"abcdef\", 2), Right(\"abcdef\", 2), Mid(\"abcdef\", 2, 3), Mid(\"abcdef\", 4), Mid(\"abc\", 9)", "ab|ef|bcd|def|"},
      {u"Echo InStr(\"abcabc\", \"c\"), InStr(4, \"abcabc\", \"c\"), InStr(1, \"ABC\", \"b\", 1), InStr(\"abc\", \"\"), InStr(\"\", \"a\")", "3|6|2|1|0"},
      {u"Echo InStrRev(\"abcabc\", \"b\"), InStrRev(\"abcabc\", \"b\", 4), InStrRev(\"abc\", \"z\")", "5|2|0"},
      {u"Echo StrComp(\"a\", \"b\"), StrComp(\"b\", \"a\"), StrComp(\"A\", \"a\"), StrComp(\"A\", \"a\", 1)", "-1|1|-1|0"},
      {u"Echo StrReverse(\"abc\"), \"[\" & Space(3) & \"]\", String(3, \"xy\"), String(2, 65)", "cba|[   ]|xxx|AA"},
      {u"Echo \"[\" & LTrim(\"  a  \") & \"]\", \"[\" & RTrim(\"  a  \") & \"]\", \"[\" & Trim(\"  a  \") & \"]\"", "[a  ]|[  a]|[a]"},
      {u"Echo UCase(\"abc\xe9\"), LCase(\"ABC\xc9\")", "ABC\xc3\x89|abc\xc3\xa9"},
      {u"Echo Replace(\"a-b-c\", \"-\", \"+\"), Replace(\"a-b-c\", \"-\", \"+\", 3), Replace(\"a-b-c\", \"-\", \"+\", 1, 1), Replace(\"aAa\", \"a\", \"x\", 1, -1, 1)", "a+b+c|b+c|a+b-c|xxx"},
      {u"s = Split(\"a,b,,c\", \",\")\nEcho UBound(s), s(0), s(2), s(3)", "3|a||c"},
      {u"s = Split(\"a b c\")\nEcho UBound(s), Join(s, \"-\"), Join(Split(\"x,y,z\", \",\", 2), \"/\")", "2|a-b-c|x/y,z"},
      {u"Echo UBound(Split(\"\")), Join(Array(1, 2, 3)), Join(Array(), \",\") = \"\"", "-1|1 2 3|True"},
      {u"Echo Join(Filter(Array(\"apple\", \"pear\", \"grape\"), \"ap\"), \",\"), Join(Filter(Array(\"a1\", \"b2\"), \"a\", False), \",\")", "apple,grape|b2"},
      {u"Echo Asc(\"A\"), AscW(\"A\"), Chr(65), ChrW(44032) = \"\uAC00\", AscB(\"A\"), LenB(ChrB(65))", "65|65|A|True|65|1"},
      {u"Echo Escape(\"a b&\uAC00\"), Unescape(\"a%20b%26%uAC00\") = \"a b&\uAC00\"", "a%20b%26%uAC00|True"},
      {u"Echo LenB(LeftB(\"abc\", 3)), LenB(MidB(\"abc\", 3, 2)), InStrB(\"abc\", ChrB(98)), LenB(RightB(\"abc\", 2))", "3|2|3|2"},
      {u"On Error Resume Next\nx = Left(\"abc\", -1)\nEcho Err.Number\nx = Mid(\"abc\", 0)\nEcho Err.Number", "5|5"},
  });
}

TEST_F(VBScriptLanguage, AscAndChrFollowTheSystemCodePage) {
  folio::core::SetSystemAnsiCodePage(949);
  Check({
      {u"Echo Asc(\"\uAC00\"), Chr(-20319) = \"\uAC00\", Chr(45217) = \"\uAC00\", Asc(\"a\")", "-20319|True|True|97"},
      {u"Echo LenB(\"\uD55C\uAE00\"), Len(\"\uD55C\uAE00\")", "4|2"},
  });
  folio::core::SetSystemAnsiCodePage(1252);
  Check({{u"Echo Asc(\"\u00E9\"), Chr(233) = \"\u00E9\"", "233|True"}});
}

TEST_F(VBScriptLanguage, ConversionsAndTypes) {
  Check({
      {u"Echo TypeName(CBool(1)), TypeName(CByte(1)), TypeName(CCur(1)), TypeName(CDate(1)), TypeName(CDbl(1))", "Boolean|Byte|Currency|Date|Double"},
      {u"Echo TypeName(CInt(1)), TypeName(CLng(1)), TypeName(CSng(1)), TypeName(CStr(1)), TypeName(Null), TypeName(Empty)", "Integer|Long|Single|String|Null|Empty"},
      {u"Echo VarType(1), VarType(\"\"), VarType(Array()), VarType(Nothing), VarType(Null), VarType(True)", "2|8|8204|9|1|11"},
      {u"Echo Hex(255), Hex(-1), Hex(CLng(-1)), Hex(65536), Oct(8), IsNull(Hex(Null))", "FF|FFFF|FFFFFFFF|10000|10|True"},
      {u"Echo IsNumeric(\"12\"), IsNumeric(\"1,234.5\"), IsNumeric(\"abc\"), IsNumeric(Empty), IsNumeric(Null), IsNumeric(\"&H10\")", "True|True|False|True|False|True"},
      {u"Echo IsDate(\"3/15/2001\"), IsDate(\"March 15, 2001\"), IsDate(\"nope\"), IsDate(#1/1/2000#), IsDate(5)", "True|True|False|True|False"},
      {u"Echo IsArray(Array()), IsEmpty(x), IsObject(Nothing), IsObject(1), IsNull(Null)", "True|True|True|False|True"},
      {u"Echo CDbl(\"1,234.5\"), CLng(\"&H10\"), CCur(\"$12.50\"), CDate(\"March 15, 2001\")", "1234.5|16|12.5|3/15/2001"},
      {u"On Error Resume Next\nx = CInt(\"abc\")\nEcho Err.Number\nx = CByte(256)\nEcho Err.Number\nx = CBool(\"maybe\")\nEcho Err.Number", "13|6|13"},
  });
}

TEST_F(VBScriptLanguage, DatesAndFormats) {
  Check({
      {u"Echo Now, Date, Time, TypeName(Now)", "3/15/2001 1:45:30 PM|3/15/2001|1:45:30 PM|Date"},
      {u"d = #3/15/2001 1:45:30 PM#\nEcho Year(d), Month(d), Day(d), Hour(d), Minute(d), Second(d), Weekday(d)", "2001|3|15|13|45|30|5"},
      {u"Echo Weekday(#3/15/2001#, vbMonday), WeekdayName(5), WeekdayName(1, True), MonthName(3), MonthName(12, True)", "4|Thursday|Sun|March|Dec"},
      {u"Echo DateAdd(\"m\", 1, #1/31/2001#), DateAdd(\"yyyy\", -1, #2/29/2000#), DateAdd(\"d\", 10, #3/25/2001#), DateAdd(\"h\", 25, #3/15/2001#)", "2/28/2001|2/28/1999|4/4/2001|3/16/2001 1:00:00 AM"},
      {u"Echo DateAdd(\"n\", -30, #3/15/2001#), DateAdd(\"q\", 1, #11/30/2000#), DateAdd(\"ww\", 2, #3/1/2001#)", "3/14/2001 11:30:00 PM|2/28/2001|3/15/2001"},
      {u"Echo DateDiff(\"d\", #3/1/2001#, #3/15/2001#), DateDiff(\"m\", #12/31/2000#, #1/1/2001#), DateDiff(\"yyyy\", #12/31/2000#, #1/1/2001#), DateDiff(\"h\", #1:59#, #2:01#)", "14|1|1|1"},
      {u"Echo DateDiff(\"ww\", #3/10/2001#, #3/11/2001#), DateDiff(\"w\", #3/1/2001#, #3/15/2001#), DateDiff(\"s\", #1:00:00#, #1:01:30#)", "1|2|90"},
      {u"Echo DatePart(\"q\", #5/1/2001#), DatePart(\"y\", #2/1/2001#), DatePart(\"ww\", #1/1/2001#), DatePart(\"w\", #3/15/2001#)", "2|32|1|5"},
      {u"Echo DateSerial(2001, 14, 1), DateSerial(2001, 3, 0), DateSerial(99, 1, 1), TimeSerial(25, 0, 0), TimeSerial(1, -1, 0)", "2/1/2002|2/28/2001|1/1/1999|12/31/1899 1:00:00 AM|12:59:00 AM"},
      {u"Echo DateValue(\"3/15/2001 1:00 PM\"), TimeValue(\"3/15/2001 1:00 PM\"), DateValue(#1/2/2003#)", "3/15/2001|1:00:00 PM|1/2/2003"},
      {u"d = #3/15/2001 1:45:30 PM#\nEcho FormatDateTime(d), FormatDateTime(d, vbLongDate), FormatDateTime(d, vbShortDate), FormatDateTime(d, vbLongTime), FormatDateTime(d, vbShortTime)", "3/15/2001 1:45:30 PM|Thursday, March 15, 2001|3/15/2001|1:45:30 PM|13:45"},
      {u"Echo FormatNumber(1234.567), FormatNumber(1234.567, 1), FormatNumber(-0.5, 0), FormatNumber(0.5, 2, 0), FormatNumber(-1234, 0, , -1), FormatNumber(1234, 0, , , 0)", "1,234.57|1,234.6|-1|.50|(1,234)|1234"},
      {u"Echo FormatCurrency(1234.5), FormatCurrency(-3), FormatPercent(0.256), FormatPercent(0.5, 0)", "$1,234.50|($3.00)|25.60%|50%"},
      {u"Echo CStr(#1/2/2001#), CStr(#10:05:00 AM#), CStr(#1/2/2001 10:05:00 PM#), #12/30/1899#", "1/2/2001|10:05:00 AM|1/2/2001 10:05:00 PM|12:00:00 AM"},
  });
}

TEST_F(VBScriptLanguage, DatesInTheKoreanLocale) {
  folio::core::SetSystemAnsiCodePage(949);
  Check({
      {u"d = #3/15/2001 1:45:30 PM#\nEcho CStr(d), FormatDateTime(d, vbLongDate), FormatCurrency(1234), GetLocale()",
       "2001-03-15 \xec\x98\xa4\xed\x9b\x84 1:45:30|2001\xeb\x85\x84 3\xec\x9b\x94 15\xec\x9d\xbc \xeb\xaa\xa9\xec\x9a\x94\xec\x9d\xbc|\xe2\x82\xa9" "1,234|1042"},
      {u"Echo CDate(\"2001-03-15\") = #3/15/2001#, IsDate(\"2001-03-15 \uC624\uD6C4 1:00:00\"), SetLocale(\"en-us\"), CStr(#3/15/2001#)", "True|True|1042|3/15/2001"},
  });
}

TEST_F(VBScriptLanguage, MathFunctions) {
  Check({
      {u"Echo Abs(-3), Abs(-2.5), TypeName(Abs(-32768)), Sgn(-4), Sgn(0), Sgn(2.5)", "3|2.5|Long|-1|0|1"},
      {u"Echo Int(8.4), Int(-8.4), Fix(-8.4), TypeName(Int(2)), TypeName(Int(2.5)), IsNull(Int(Null))", "8|-9|-8|Integer|Double|True"},
      {u"Echo Round(2.5), Round(3.5), Round(-2.5), Round(1.2345, 2), Round(12.5, 0), TypeName(Round(2)), Round(-0.4)", "2|4|-2|1.23|12|Integer|0"},
      {u"Echo Sqr(16), Exp(0), Log(1), Sin(0), Cos(0), Atn(1) * 4", "4|1|0|0|1|3.14159265358979"},
      {u"Rnd -1 : Randomize 1\na = Rnd : b = Rnd\nRnd -1 : Randomize 1\nEcho a = Rnd, b = Rnd, a >= 0 And a < 1, Rnd(0) = b", "True|True|True|True"},
      {u"x = Rnd(-1) : y = Rnd(-1)\nEcho x = y, TypeName(x)", "True|Single"},
      {u"Echo RGB(255, 0, 0), RGB(0, 0, 255), RGB(300, 1, 1)", "255|16711680|66047"},
  });
}

TEST_F(VBScriptLanguage, Arrays) {
  Check({
      {u"a = Array(1, Array(2, 3))\nEcho a(1)(0), UBound(a(1)), LBound(a)", "2|1|0"},
      {u"a = Array(1, 2)\nb = a\nb(0) = 9\nEcho a(0), b(0)", "1|9"},
      {u"Function Make()\n Make = Array(4, 5)\nEnd Function\nEcho Make()(1)", "5"},
      {u"Sub Fill(arr)\n arr(0) = \"set\"\nEnd Sub\nDim x(1)\nFill x\nEcho x(0)", "set"},
      {u"Dim rows(1, 1)\nFor r = 0 To 1 : For c = 0 To 1 : rows(r, c) = r * 10 + c : Next : Next\nFor Each v In rows : Echo v : Next", "0|10|1|11"},
      {u"On Error Resume Next\nx = UBound(5)\nEcho Err.Number\nx = UBound(Array(), 2)\nEcho Err.Number", "13|9"},
      {u"Sub Keep(ByRef e)\n ReDim a(3)\nEnd Sub\nReDim a(1)\nOn Error Resume Next\nKeep a(0)\nEcho Err.Number, UBound(a)", "10|1"},
  });
}

TEST_F(VBScriptLanguage, Classes) {
  Check({
      {u"Class Counter\n Private m\n Public Name\n Private Sub Class_Initialize\n  m = 10\n End Sub\n"
       u" Public Property Get Value\n  Value = m\n End Property\n Public Property Let Value(v)\n  m = v\n End Property\n"
       u" Public Function Bump(by)\n  m = m + by\n  Bump = m\n End Function\nEnd Class\n"
       u"Set c = New Counter\nc.Name = \"n\"\nEcho c.Value, c.Bump(5), c.Name\nc.Value = 1\nEcho c.Value, TypeName(c)",
       "10|15|n|1|Counter"},
      {u"Class T\n Private Sub Class_Terminate\n  Echo \"bye\"\n End Sub\nEnd Class\nSet a = New T\nSet b = a\nSet a = Nothing\nEcho \"still\"\nSet b = Nothing\nEcho \"gone\"",
       "still|bye|gone"},
      // The script's end lets its variables go: their objects' Class_Terminate runs.
      {u"Class T\n Public n\n Private Sub Class_Terminate\n  Echo \"end \" & n\n End Sub\nEnd Class\nSet a = New T\na.n = 1\nSet b = New T\nb.n = 2\nEcho \"done\"",
       "done|end 1|end 2"},
      {u"Class Link\n Public v\nEnd Class\nSet o = New Link\nSet o.v = New Link\no.v.v = 5\nWith o.v\n .v = .v + 1\n Echo .v\nEnd With", "6"},
      {u"Class Doubler\n Public Default Function Item(i)\n  Item = i * 2\n End Function\nEnd Class\nSet d = New Doubler\nEcho d(21), d.Item(1)", "42|2"},
      {u"Class Prop\n Public Default Property Get V\n  V = \"def\"\n End Property\nEnd Class\nSet p = New Prop\nEcho p & \"!\", p = \"def\"", "def!|True"},
      {u"Class Holder\n Private obj\n Public Property Set Target(o)\n  Set obj = o\n End Property\n Public Property Get Target\n  Set Target = obj\n End Property\nEnd Class\n"
       u"Set s = New Holder\nSet s.Target = CreateObject(\"Scripting.Dictionary\")\nEcho TypeName(s.Target)", "Dictionary"},
      {u"Class Me2\n Public x\n Public Function Self\n  Set Self = Me\n End Function\n Sub SetX(v)\n  x = v\n  Me.x = Me.x + 1\n End Sub\nEnd Class\n"
       u"Set m = New Me2\nm.SetX 4\nEcho m.x, m.Self Is m", "5|True"},
      {u"Class Hidden\n Private secret\nEnd Class\nSet h = New Hidden\nOn Error Resume Next\nx = h.secret\nEcho Err.Number", "438"},
      {u"Class Arr\n Public items(2)\n Public list()\nEnd Class\nSet a = New Arr\na.items(1) = \"x\"\nEcho a.items(1), UBound(a.items)", "x|2"},
      {u"On Error Resume Next\nSet x = New Missing\nEcho Err.Number, Err.Description", "506|Class not defined"},
      {u"Class Node\n Public NextNode\nEnd Class\nSet a = New Node\nSet a.NextNode = New Node\nEcho TypeName(a.NextNode), IsEmpty(a.NextNode.NextNode)", "Node|True"},
  });
}

TEST_F(VBScriptLanguage, RegExpAndDictionary) {
  Check({
      {u"Set re = New RegExp\nre.Pattern = \"^\\d{3}-\\d{4}$\"\nEcho re.Test(\"555-1234\"), re.Test(\"5551234\"), TypeName(re)", "True|False|IRegExp2"},
      {u"Set re = New RegExp\nre.Pattern = \"(\\w+)@(\\w+)\\.com\"\nre.Global = True\nSet ms = re.Execute(\"a@b.com, c@d.com\")\n"
       u"Echo ms.Count\nFor Each m In ms : Echo m.Value, m.FirstIndex, m.Length, m.SubMatches(1) : Next",
       "2|a@b.com|0|7|b|c@d.com|9|7|d"},
      {u"Set re = New RegExp\nre.Pattern = \"(\\d+)-(\\d+)\"\nEcho re.Replace(\"1-2 3-4\", \"$2+$1\")\nre.Global = True\nEcho re.Replace(\"1-2 3-4\", \"[$&]\")", "2+1 3-4|[1-2] [3-4]"},
      {u"Set re = New RegExp\nre.Pattern = \"abc\"\nre.IgnoreCase = True\nEcho re.Test(\"xABCx\")\nre.Pattern = \"^b\"\nre.Multiline = True\nEcho re.Test(\"a\" & vbLf & \"b\")", "True|True"},
      {u"Set re = CreateObject(\"VBScript.RegExp\")\nre.Pattern = \"(\"\nOn Error Resume Next\nx = re.Test(\"a\")\nEcho Err.Number", "5020"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nd.Add \"b\", 2\nd(\"c\") = 3\nEcho d.Count, d(\"b\"), d.Exists(\"a\"), d.Exists(\"z\"), Join(d.Keys, \",\"), Join(d.Items, \",\")",
       "3|2|True|False|a,b,c|1,2,3"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add 1, \"one\"\nEcho d.Exists(1), d.Exists(\"1\"), d.Item(1)\nx = d(\"missing\")\nEcho d.Count, IsEmpty(x)", "True|False|one|2|True"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.CompareMode = vbTextCompare\nd.Add \"Key\", 1\nEcho d.Exists(\"KEY\")\nd.Key(\"key\") = \"New\"\nd.Remove \"new\"\nEcho d.Count", "True|0"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nOn Error Resume Next\nd.Add \"a\", 2\nEcho Err.Number\nErr.Clear\nd.Remove \"zz\"\nEcho Err.Number", "457|32811"},
      {u"Set d = CreateObject(\"Scripting.Dictionary\")\nd(\"x\") = 1 : d(\"y\") = 2\nFor Each k In d : Echo k & \"=\" & d(k) : Next\nd.RemoveAll\nEcho d.Count", "x=1|y=2|0"},
  });
}

TEST_F(VBScriptLanguage, ExecuteEvalAndGetRef) {
  Check({
      {u"Execute \"x = 5\"\nEcho x, Eval(\"x * 2\"), Eval(\"1 = 1\")", "5|10|True"},
      {u"ExecuteGlobal \"Function Tripled(n) : Tripled = n * 3 : End Function\"\nEcho Tripled(3)", "9"},
      {u"Sub Test\n Dim local\n local = 2\n Execute \"local = local + 1\"\n Echo local, Eval(\"local * 10\")\nEnd Sub\nTest", "3|30"},
      {u"Function Hello(n)\n Hello = \"hi \" & n\nEnd Function\nSet f = GetRef(\"Hello\")\nEcho f(\"there\"), TypeName(f)", "hi there|Object"},
      {u"Echo ScriptEngine, ScriptEngineMajorVersion >= 5", "VBScript|True"},
      {u"On Error Resume Next\nExecute \"x = \"\nEcho Err.Number, Err.Description", "1023|Expected expression"},
  });
}

TEST_F(VBScriptLanguage, DialogsGoThroughTheHost) {
  answers = {6};
  typed = {"typed"};
  EXPECT_EQ(Run(u"r = MsgBox(\"Save?\", vbYesNo + vbQuestion, \"Orders\")\nEcho r = vbYes, InputBox(\"Name\", , \"def\"), InputBox(\"Again\")"),
            "True|typed|");
  EXPECT_EQ(site->dialogs, (std::vector<std::string>{"MsgBox(Save?, Orders, 36)", "InputBox(Name, VBScript, def)",
                                                     "InputBox(Again, VBScript, )"}));
}

TEST_F(VBScriptLanguage, CreateObjectAsksTheHost) {
  EXPECT_EQ(Run(u"Set d = CreateObject(\"Scripting.Dictionary\")\nEcho TypeName(d)"), "Dictionary");
  allowObjects = false;
  EXPECT_EQ(Run(u"Set d = CreateObject(\"Scripting.Dictionary\")"),
            "!429 ActiveX component can't create object: 'Scripting.Dictionary' @0:0");
}

TEST_F(VBScriptLanguage, BadInputEndsAsAnError) {
  Check({
      {u"Sub Down(n)\n Down n + 1\nEnd Sub\nDown 1", "!28 Out of stack space @1:1"},
      {u"Function Deep(n)\n Deep = Deep(n + 1)\nEnd Function\nOn Error Resume Next\nx = Deep(1)\nEcho Err.Number", "28"},
      {u"ReDim a(100000000)", "!7 Out of memory @0:0"},
      {u"ReDim a(10000, 10000)", "!7 Out of memory @0:0"},
      {u"x = Space(2000000000)", "!14 Out of string space @0:0"},
      {u"On Error Resume Next\nReDim a(-2)\nEcho Err.Number", "9"},
  });
}

}  // namespace
}  // namespace folio::script::testing
