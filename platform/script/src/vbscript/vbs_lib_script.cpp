// The functions of the script's own world: arrays (Array, UBound, LBound),
// running text (Eval, Execute, ExecuteGlobal, GetRef), objects
// (CreateObject, GetObject, Err), the host's dialogs (MsgBox, InputBox),
// the engine (ScriptEngine and its versions, SetLocale, GetLocale); and the
// language's constants. The lookup of a name's function or constant.
#include <unordered_map>

#include "core/locale.h"
#include "core/wtext.h"
#include "script/vbscript.h"
#include "vbs_arrays.h"
#include "vbs_library.h"

namespace folio::script::vbs {

namespace {

using namespace lib;

void ArrayF(Runtime&, Args a, Variant& out) {
  std::vector<Variant> items;
  items.reserve(a.size());
  for (const VARIANT* item : a) items.emplace_back(*item);
  out = ArrayOf(std::move(items));
}

template <bool Upper>
void Bound(Runtime& rt, Args a, Variant& out) {
  const VARIANT& v = *a[0];
  if (!IsArray(v)) Throw(kTypeMismatch);
  const long dimension = Given(a, 1) ? Long(rt, a, 1) : 1;
  long lower = 0, upper = -1;
  if (!v.parray) Throw(kSubscript);
  if (!Bounds(v, dimension, &lower, &upper)) Throw(kSubscript);
  SetLong(out, Upper ? upper : lower);
}

void EvalF(Runtime& rt, Args a, Variant& out) { rt.Eval(Text(rt, a, 0), out); }

void ExecuteF(Runtime& rt, Args a, Variant& out) {
  rt.Execute(Text(rt, a, 0), false);
  out.Clear();
}

void ExecuteGlobalF(Runtime& rt, Args a, Variant& out) {
  rt.Execute(Text(rt, a, 0), true);
  out.Clear();
}

void GetRef(Runtime& rt, Args a, Variant& out) {
  const std::u16string name = Text(rt, a, 0);
  folio::com::ComPtr<IDispatch> procedure = rt.ProcedureObject(name);
  if (!procedure) Throw(kInvalidCall);
  out = Variant(procedure.get());
}

void CreateObjectF(Runtime& rt, Args a, Variant& out) { rt.CreateObject(Text(rt, a, 0), out); }

// GetObject reaches running objects and files: nothing a script of these
// hosts may have.
void GetObjectF(Runtime& rt, Args a, Variant&) {
  Throw(kCannotCreate, Given(a, 0) ? Text(rt, a, 0) : std::u16string());
}

void ErrF(Runtime& rt, Args, Variant& out) { out = Variant(rt.ErrDispatch()); }

// MsgBox(prompt[, buttons[, title[, helpfile, context]]]): the button
// chosen, through the host's dialogs.
void MsgBox(Runtime& rt, Args a, Variant& out) {
  const std::u16string prompt = Text(rt, a, 0);
  const long buttons = Given(a, 1) ? Long(rt, a, 1) : 0;
  const std::u16string title = Given(a, 2) ? Text(rt, a, 2) : std::u16string(u"VBScript");
  IVBScriptSite* site = rt.Site();
  if (!site) Throw(kCannotPerform);
  int answer = 0;
  const HRESULT hr = site->MessageBox(prompt.c_str(), title.c_str(), static_cast<UINT>(buttons), &answer);
  if (FAILED(hr)) Throw(kCannotPerform);
  rt.TouchClock();
  SetInteger(out, answer);
}

// InputBox(prompt[, title[, default[, xpos, ypos[, helpfile, context]]]]):
// the text given, the empty text when cancelled.
void InputBox(Runtime& rt, Args a, Variant& out) {
  const std::u16string prompt = Text(rt, a, 0);
  const std::u16string title = Given(a, 1) ? Text(rt, a, 1) : std::u16string(u"VBScript");
  const std::u16string proposal = Given(a, 2) ? Text(rt, a, 2) : std::u16string();
  IVBScriptSite* site = rt.Site();
  if (!site) Throw(kCannotPerform);
  BSTR text = nullptr;
  const HRESULT hr = site->InputBox(prompt.c_str(), title.c_str(), proposal.c_str(), &text);
  rt.TouchClock();
  if (FAILED(hr)) Throw(kCannotPerform);
  SetText(out, folio::core::BstrView(text));
  SysFreeString(text);
}

void ScriptEngine(Runtime&, Args, Variant& out) { SetText(out, u"VBScript"); }
void MajorVersion(Runtime&, Args, Variant& out) { SetLong(out, 5); }
void MinorVersion(Runtime&, Args, Variant& out) { SetLong(out, 6); }
void BuildVersion(Runtime&, Args, Variant& out) { SetLong(out, 8827); }

void GetLocaleF(Runtime& rt, Args, Variant& out) { SetLong(out, static_cast<long>(rt.Locale())); }

// SetLocale(lcid or name): the previous locale; 0 is the system's.
void SetLocaleF(Runtime& rt, Args a, Variant& out) {
  const LCID previous = rt.Locale();
  LCID next = GetUserDefaultLCID();
  if (Given(a, 0)) {
    Variant scratch;
    const VARIANT& v = Plain(rt, a, 0, scratch);
    if (v.vt == VT_BSTR) {
      const std::u16string name(folio::core::BstrView(v.bstrVal));
      next = name.empty() ? GetUserDefaultLCID() : LocaleNameToLCID(name.c_str(), 0);
    } else {
      const long id = LongOf(v, rt.Locale());
      next = id == 0 ? GetUserDefaultLCID() : static_cast<LCID>(id);
    }
    if (!next || !IsValidLocale(next, 0)) Throw(kInvalidCall);
  }
  rt.SetLocale(next);
  SetLong(out, static_cast<long>(previous));
}

constexpr Builtin kArrays[] = {
    {u"Array", 0, 127, ArrayF},
    {u"UBound", 1, 2, Bound<true>},
    {u"LBound", 1, 2, Bound<false>},
};

constexpr Builtin kScript[] = {
    {u"Eval", 1, 1, EvalF},
    {u"Execute", 1, 1, ExecuteF},
    {u"ExecuteGlobal", 1, 1, ExecuteGlobalF},
    {u"GetRef", 1, 1, GetRef},
    {u"CreateObject", 1, 2, CreateObjectF},
    {u"GetObject", 0, 2, GetObjectF},
    {u"Err", 0, 0, ErrF},
    {u"MsgBox", 1, 5, MsgBox},
    {u"InputBox", 1, 7, InputBox},
    {u"ScriptEngine", 0, 0, ScriptEngine},
    {u"ScriptEngineMajorVersion", 0, 0, MajorVersion},
    {u"ScriptEngineMinorVersion", 0, 0, MinorVersion},
    {u"ScriptEngineBuildVersion", 0, 0, BuildVersion},
    {u"GetLocale", 0, 0, GetLocaleF},
    {u"SetLocale", 0, 1, SetLocaleF},
};

struct NumberConstant {
  const char16_t* name;
  long value;
};

constexpr NumberConstant kNumbers[] = {
    // colors
    {u"vbBlack", 0x000000}, {u"vbRed", 0x0000FF}, {u"vbGreen", 0x00FF00}, {u"vbYellow", 0x00FFFF},
    {u"vbBlue", 0xFF0000}, {u"vbMagenta", 0xFF00FF}, {u"vbCyan", 0xFFFF00}, {u"vbWhite", 0xFFFFFF},
    // comparisons
    {u"vbBinaryCompare", 0}, {u"vbTextCompare", 1}, {u"vbDatabaseCompare", 2},
    // days and weeks
    {u"vbUseSystemDayOfWeek", 0}, {u"vbSunday", 1}, {u"vbMonday", 2}, {u"vbTuesday", 3}, {u"vbWednesday", 4},
    {u"vbThursday", 5}, {u"vbFriday", 6}, {u"vbSaturday", 7}, {u"vbUseSystem", 0}, {u"vbFirstJan1", 1},
    {u"vbFirstFourDays", 2}, {u"vbFirstFullWeek", 3},
    // date formats
    {u"vbGeneralDate", 0}, {u"vbLongDate", 1}, {u"vbShortDate", 2}, {u"vbLongTime", 3}, {u"vbShortTime", 4},
    // MsgBox's buttons, icons and answers
    {u"vbOKOnly", 0}, {u"vbOKCancel", 1}, {u"vbAbortRetryIgnore", 2}, {u"vbYesNoCancel", 3}, {u"vbYesNo", 4},
    {u"vbRetryCancel", 5}, {u"vbCritical", 16}, {u"vbQuestion", 32}, {u"vbExclamation", 48},
    {u"vbInformation", 64}, {u"vbDefaultButton1", 0}, {u"vbDefaultButton2", 256}, {u"vbDefaultButton3", 512},
    {u"vbDefaultButton4", 768}, {u"vbApplicationModal", 0}, {u"vbSystemModal", 4096},
    {u"vbMsgBoxHelpButton", 16384}, {u"vbMsgBoxSetForeground", 65536}, {u"vbMsgBoxRight", 524288},
    {u"vbMsgBoxRtlReading", 1048576}, {u"vbOK", 1}, {u"vbCancel", 2}, {u"vbAbort", 3}, {u"vbRetry", 4},
    {u"vbIgnore", 5}, {u"vbYes", 6}, {u"vbNo", 7},
    // tristates
    {u"vbUseDefault", -2}, {u"vbTrue", -1}, {u"vbFalse", 0},
    // VarType's answers
    {u"vbEmpty", 0}, {u"vbNull", 1}, {u"vbInteger", 2}, {u"vbLong", 3}, {u"vbSingle", 4}, {u"vbDouble", 5},
    {u"vbCurrency", 6}, {u"vbDate", 7}, {u"vbString", 8}, {u"vbObject", 9}, {u"vbError", 10}, {u"vbBoolean", 11},
    {u"vbVariant", 12}, {u"vbDataObject", 13}, {u"vbDecimal", 14}, {u"vbByte", 17}, {u"vbArray", 8192},
    // errors of objects start here
    {u"vbObjectError", -2147221504L},
};

struct TextConstant {
  const char16_t* name;
  std::u16string_view value;
};

constexpr TextConstant kTexts[] = {
    {u"vbCr", u"\r"},           {u"vbLf", u"\n"},         {u"vbCrLf", u"\r\n"},
    {u"vbNewLine", u"\r\n"},    {u"vbTab", u"\t"},        {u"vbNullString", u""},
    {u"vbFormFeed", u"\f"},     {u"vbVerticalTab", u"\v"}, {u"vbNullChar", std::u16string_view(u"\0", 1)},
};

}  // namespace

std::span<const Builtin> ArrayFunctions() { return kArrays; }
std::span<const Builtin> ScriptFunctions() { return kScript; }

const Builtin* FindBuiltin(std::u16string_view lower) {
  static const std::unordered_map<std::u16string, const Builtin*> functions = [] {
    std::unordered_map<std::u16string, const Builtin*> map;
    for (auto table : {StringFunctions(), ConversionFunctions(), DateFunctions(), MathFunctions(), ArrayFunctions(),
                       ScriptFunctions()})
      for (const Builtin& b : table) map.emplace(folio::core::ToLowerAscii(b.name), &b);
    return map;
  }();
  auto found = functions.find(std::u16string(lower));
  return found == functions.end() ? nullptr : found->second;
}

const Variant* FindConstant(std::u16string_view lower) {
  static const std::unordered_map<std::u16string, Variant> constants = [] {
    std::unordered_map<std::u16string, Variant> map;
    for (const NumberConstant& c : kNumbers) {
      Variant v;
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(c.value);
      map.emplace(folio::core::ToLowerAscii(c.name), std::move(v));
    }
    for (const TextConstant& c : kTexts) map.emplace(folio::core::ToLowerAscii(c.name), Variant(c.value));
    return map;
  }();
  auto found = constants.find(std::u16string(lower));
  return found == constants.end() ? nullptr : &found->second;
}

}  // namespace folio::script::vbs
