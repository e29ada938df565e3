// The VBScript engine as the project manager drives it: created by class id,
// a site, one named item with global members, a text parsed and run once,
// closed and released. The named item records each call with its
// arguments and their VARIANT types.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/dispatchex.h"
#include "com/registry.h"
#include "com/enum_variant.h"
#include "com/object.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "script/vbscript.h"
#include "test_object.h"
#include "test_support.h"

namespace folio::script::testing {
namespace {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

std::string Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_R8: return "R8:" + Utf16ToUtf8(folio::core::FormatDoubleG(v.dblVal, 15));
    case VT_BOOL: return v.boolVal ? "BOOL:true" : "BOOL:false";
    case VT_BSTR: return "BSTR:" + Utf16ToUtf8(folio::core::BstrView(v.bstrVal));
    case VT_DISPATCH: return "DISPATCH";
    default: return "VT" + std::to_string(v.vt);
  }
}

// The item the scripts call: ImportResource, AddRParam, RParam (a property
// with a name), alert, Status, Child (another recorder), Echo, Tick (moves
// the virtual clock a second), Told (fails as a script whose error was told).
class Recorder final : public folio::com::Object<IDispatch> {
 public:
  Recorder(std::vector<std::string>* log, folio::core::VirtualClock* clock) : m_log(log), m_clock(clock) {}

  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (folio::core::WcsIEqualAscii(kNames[i], names[0])) {
        *id = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT*) override {
    const std::string name = id >= 1 && id <= static_cast<DISPID>(std::size(kNames))
                                 ? Utf16ToUtf8(kNames[id - 1])
                                 : "#" + std::to_string(id);
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    std::vector<const VARIANT*> args;
    for (UINT i = params->cArgs; i-- > 0;) args.push_back(&params->rgvarg[i]);
    std::string entry = name + (put ? "=" : "") + "(";
    for (size_t i = 0; i < args.size(); ++i) entry += (i ? ", " : "") + Describe(*args[i]);
    m_log->push_back(entry + ")");
    auto text = [](const VARIANT* v) {
      Variant t;
      VariantChangeType(&t, v, 0, VT_BSTR);
      return std::u16string(folio::core::BstrView(t.bstrVal));
    };
    auto answer = [&](Variant value) {
      if (result) value.Detach(result);
      return S_OK;
    };
    switch (id) {
      case 2:  // AddRParam
        if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
        m_params[text(args[0])] = text(args[1]);
        return S_OK;
      case 3:  // RParam
        if (put) {
          if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
          if (!m_params.count(text(args[0]))) return S_FALSE;
          m_params[text(args[0])] = text(args[1]);
          return S_OK;
        }
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        return answer(Variant(std::u16string_view(m_params[text(args[0])])));
      case 5:  // Status
        if (put) {
          m_status = args.empty() ? 0 : static_cast<int>(args[0]->iVal);
          return S_OK;
        }
        return answer(Variant(m_status));
      case 6:  // Child
        if (!m_child) m_child = folio::com::Make<Recorder>(m_log, m_clock);
        return answer(Variant(static_cast<IDispatch*>(m_child.get())));
      case 7:  // Echo
        return answer(args.empty() ? Variant() : Variant(*args[0]));
      case 8:  // Tick
        m_clock->Advance(std::chrono::seconds(1));
        return S_OK;
      case 9:  // Told: a script it called failed and told its error
        if (info) {
          *info = EXCEPINFO{};
          info->scode = SCRIPT_E_REPORTED;
          info->bstrDescription = SysAllocString(u"told already");
        }
        return DISP_E_EXCEPTION;
      case DISPID_NEWENUM: {  // the recorder is a collection of 1, "two" and its child
        Variant child;
        Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYGET, params, &child, nullptr, nullptr);
        std::vector<Variant> items;
        items.emplace_back(1);
        items.emplace_back(u"two");
        items.push_back(std::move(child));
        ComPtr<IEnumVARIANT> list = folio::com::MakeVariantEnum(std::move(items));
        return answer(Variant(static_cast<IUnknown*>(list.get())));
      }
      default: return S_OK;
    }
  }

 private:
  static constexpr const char16_t* kNames[] = {u"ImportResource", u"AddRParam", u"RParam", u"alert", u"Status",
                                               u"Child",          u"Echo",      u"Tick",   u"Told"};
  std::vector<std::string>* m_log;
  folio::core::VirtualClock* m_clock;
  std::map<std::u16string, std::u16string> m_params{{u"mode", u"2"}};
  int m_status = 0;
  ComPtr<Recorder> m_child;
};

struct ReportedError {
  HRESULT code = S_OK;
  std::string source, description, lineText;
  ULONG line = 0;
  LONG column = 0;
  DWORD cookie = 0;
};

// The site: "ProjectManager" (the recorder) and "item" (a typed object) for
// IUnknown requests only; errors are kept.
class Site final : public folio::com::Object<IActiveScriptSite, IActiveScriptSiteWindow> {
 public:
  Site(IDispatch* manager, IDispatch* item) : m_manager(manager), m_item(item) {}

  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    if (unknown) *unknown = nullptr;
    requests.push_back(Utf16ToUtf8(name) + ":" + std::to_string(mask));
    IDispatch* object = std::u16string_view(name) == u"ProjectManager" ? m_manager.get()
                        : std::u16string_view(name) == u"item"         ? m_item.get()
                                                                       : nullptr;
    if (!object || !(mask & SCRIPTINFO_IUNKNOWN) || !unknown) return TYPE_E_ELEMENTNOTFOUND;
    *unknown = object;
    object->AddRef();
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* error) override {
    ReportedError e;
    EXCEPINFO info{};
    EXPECT_EQ(error->GetExceptionInfo(&info), S_OK);
    e.code = info.scode;
    e.source = Utf16ToUtf8(folio::core::BstrView(info.bstrSource));
    e.description = Utf16ToUtf8(folio::core::BstrView(info.bstrDescription));
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    EXPECT_EQ(error->GetSourcePosition(&e.cookie, &e.line, &e.column), S_OK);
    BSTR line = nullptr;
    if (SUCCEEDED(error->GetSourceLineText(&line))) e.lineText = Utf16ToUtf8(folio::core::BstrView(line));
    SysFreeString(line);
    errors.push_back(e);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  HRESULT GetWindow(HWND* window) override { return *window = nullptr, S_FALSE; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  std::vector<ReportedError> errors;
  std::vector<std::string> requests;

 private:
  ComPtr<IDispatch> m_manager, m_item;
};

class VBScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterVBScript(), S_OK);
    m_previousLimit = SetVBScriptTimeLimit(std::chrono::seconds(10));
  }
  void TearDown() override { SetVBScriptTimeLimit(m_previousLimit); }

  struct Outcome {
    HRESULT parsed = E_FAIL;
    std::string calls;  // "; " between calls
    std::vector<ReportedError> errors;
  };

  // As the project manager's RunScript does it: a new engine, the
  // recorder as "ProjectManager" with global members, one text, run once,
  // closed and released.
  Outcome Run(std::u16string_view text, ULONG startLine = 0) {
    Outcome outcome;
    log.clear();
    auto site = folio::com::Make<Site>(manager.get(), item.get());
    {
      ComPtr<IActiveScript> engine;
      EXPECT_EQ(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid, engine.put_void()),
                S_OK);
      if (!engine) return outcome;
      EXPECT_EQ(engine->SetScriptSite(site.get()), S_OK);
      ComPtr<IActiveScriptParse> parse;
      EXPECT_EQ(engine->QueryInterface(IActiveScriptParse::iid, parse.put_void()), S_OK);
      EXPECT_EQ(parse->InitNew(), S_OK);
      EXPECT_EQ(engine->AddNamedItem(u"ProjectManager",
                                     SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS),
                S_OK);
      EXPECT_EQ(engine->AddNamedItem(u"item", SCRIPTITEM_ISVISIBLE), S_OK);
      const std::u16string code(text);
      outcome.parsed =
          parse->ParseScriptText(code.c_str(), u"ProjectManager", nullptr, nullptr, 7, startLine, 0, nullptr, nullptr);
      EXPECT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
      EXPECT_EQ(engine->Close(), S_OK);
    }
    for (size_t i = 0; i < log.size(); ++i) outcome.calls += (i ? "; " : "") + log[i];
    outcome.errors = site->errors;
    return outcome;
  }

  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  std::shared_ptr<folio::core::VirtualClock> clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock useClock{clock};
  std::vector<std::string> log;
  ComPtr<Recorder> manager = folio::com::Make<Recorder>(&log, clock.get());
  ComPtr<TestItem> item = folio::com::Make<TestItem>();

 private:
  std::chrono::milliseconds m_previousLimit{};
};

TEST_F(VBScriptTest, ScriptsCallTheNamedItem) {
  const struct {
    const char16_t* script;
    const char* calls;
  } cases[] = {
      {u"ImportResource \"u\", \"true\"", "ImportResource(BSTR:u, BSTR:true)"},
      {u"AddRParam \"a\", \"b\"", "AddRParam(BSTR:a, BSTR:b)"},
      {u"Call alert(\"x\")", "alert(BSTR:x)"},
      {u"alert(\"x\")", "alert(BSTR:x)"},
      {u"x = RParam(\"mode\") : If x = \"2\" Then AddRParam \"m\", x",
       "RParam(BSTR:mode); AddRParam(BSTR:m, BSTR:2)"},
      {u"RParam(\"mode\") = \"b\"", "RParam=(BSTR:mode, BSTR:b)"},
      {u"ProjectManager.RParam(\"mode\") = 3", "RParam=(BSTR:mode, I2:3)"},
      {u"Status = 4 : AddRParam \"s\", Status + 1", "Status=(I2:4); Status(); AddRParam(BSTR:s, I4:5)"},
      {u"For i = 1 To 3\n  AddRParam \"n\", i\nNext", "AddRParam(BSTR:n, I2:1); AddRParam(BSTR:n, I2:2); AddRParam(BSTR:n, I2:3)"},
      {u"For i = 5 To 1 Step -2 : AddRParam i, i * 1.5 : Next",
       "AddRParam(I2:5, R8:7.5); AddRParam(I2:3, R8:4.5); AddRParam(I2:1, R8:1.5)"},
      {u"For i = 1 To 9\n If i = 3 Then Exit For\n AddRParam \"i\", i\nNext\nAddRParam \"after\", i",
       "AddRParam(BSTR:i, I2:1); AddRParam(BSTR:i, I2:2); AddRParam(BSTR:after, I2:3)"},
      {u"Function Twice(v)\n  Twice = v * 2\nEnd Function\nAddRParam \"t\", Twice(21) & \"\"", "AddRParam(BSTR:t, BSTR:42)"},
      {u"Function F(n)\n If n <= 1 Then\n  F = 1\n Else\n  F = n * F(n - 1)\n End If\nEnd Function\nalert F(10)",
       "alert(I4:3628800)"},
      {u"Sub Bump(n)\n  n = n + 1\nEnd Sub\nx = 1 : Bump x : Bump (x) : AddRParam \"r\", x", "AddRParam(BSTR:r, I2:2)"},
      {u"Sub Early(ByVal n)\n  n = 9 : Exit Sub\n  alert \"not here\"\nEnd Sub\nx = 1 : Early x : alert x", "alert(I2:1)"},
      {u"AddRParam \"j\", 1 & \"a\" & 2.5 & True & Empty & Null", "AddRParam(BSTR:j, BSTR:1a2.5True)"},
      {u"addrparam \"c\", \"d\" : ADDRPARAM \"e\", _\n  \"f\"", "AddRParam(BSTR:c, BSTR:d); AddRParam(BSTR:e, BSTR:f)"},
      {u"If 1 > 2 Then\n alert 1\nElseIf \"b\" > \"a\" Then\n alert 2\nElse\n alert 3\nEnd If", "alert(I2:2)"},
      {u"If False Then alert 1 Else alert 2 : alert 3", "alert(I2:2); alert(I2:3)"},
      {u"alert 7 \\ 2 & \",\" & 7 Mod 3 & \",\" & 2 ^ 3 & \",\" & -2 ^ 2 & \",\" & 10 / 4 & \",\" & 32767 + 1",
       "alert(BSTR:3,1,8,4,2.5,32768)"},
      {u"alert (1 = 1) And Not (2 < 1) : alert 6 And 3 Or 8 : alert True Xor True : alert \"10\" = 10",
       "alert(BOOL:true); alert(I2:10); alert(BOOL:false); alert(BOOL:true)"},
      // Mixed kinds: a text beside a literal number read as a number, Empty
      // as the empty text or 0, True as -1, Null unknown.
      {u"alert \"abc\" > \"5\" : alert Empty = \"\" : alert Empty < 1 : alert True < 0 : alert 2 < \"10\" : alert Null = 1",
       "alert(BOOL:true); alert(BOOL:true); alert(BOOL:true); alert(BOOL:true); alert(BOOL:true); alert(NULL)"},
      {u"alert Left(\"abc\", 2) & Mid(\"abcdef\", 2, 3) & InStr(\"abc\", \"c\") & InStr(2, \"abab\", \"A\", 1)"
       u" & Replace(\"a-b-c\", \"-\", \"+\") & UCase(\"x\") & LCase(\"Y\") & \"[\" & Trim(\"  t  \") & \"]\" & Len(\"four\")",
       "alert(BSTR:abbcd33a+b+cXy[t]4)"},
      {u"alert CLng(\"12.5\") + CLng(13.5) : alert CBool(\"true\") : alert CStr(1.25) : alert Len(Null)",
       "alert(I4:26); alert(BOOL:true); alert(BSTR:1.25); alert(NULL)"},
      {u"Const A = \"k\", B = -2\nDim v\nv = A & B\nAddRParam v, A", "AddRParam(BSTR:k-2, BSTR:k)"},
      {u"Set c = Child\nc.Echo \"z\"\nIf Not c Is Nothing Then alert c.Echo(4) + 1", "Child(); Echo(BSTR:z); Echo(I2:4); alert(I2:5)"},
      // For Each takes the collection's items in turn, objects as objects.
      {u"For Each v In ProjectManager\n  Echo v\nNext\nv.Echo 3",
       "#-4(); Child(); Echo(I4:1); Echo(BSTR:two); Echo(DISPATCH); Echo(I2:3)"},
      {u"For Each v In ProjectManager : alert v : If v = \"two\" Then Exit For\nNext\nalert \"after \" & v",
       "#-4(); Child(); alert(I4:1); alert(BSTR:two); alert(BSTR:after two)"},
      {u"ProjectManager.Child.Echo 1 ' the rest is a comment\nRem so is this line\nalert \"it's\"",
       "Child(); Echo(I2:1); alert(BSTR:it's)"},
      {u"alert \"say \"\"hi\"\"\" : alert &HFF + &H10& : alert x", "alert(BSTR:say \"hi\"); alert(I4:271); alert(EMPTY)"},
      // The language's constants: MsgBox's buttons and answers, the texts.
      {u"alert vbYesNo + vbQuestion & vbCrLf & vbTab & \"|\" & vbNo & vbNullString & VBDEFAULTBUTTON2",
       "alert(BSTR:36\r\n\t|7256)"},
      // A text reaches a typed parameter through the object's own conversion.
      {u"item.Flag = \"true\" : alert item.Flag : item.Count = \"12\" : alert item.Count + 1",
       "alert(BOOL:true); alert(I4:13)"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.script);
    EXPECT_EQ(outcome.parsed, S_OK) << Utf16ToUtf8(c.script);
    EXPECT_EQ(outcome.calls, c.calls) << Utf16ToUtf8(c.script);
    for (const ReportedError& e : outcome.errors)
      ADD_FAILURE() << Utf16ToUtf8(c.script) << ": " << e.description << " at " << e.line << ":" << e.column;
  }
}

TEST_F(VBScriptTest, ErrorsEndTheScriptAndReachTheSite) {
  const struct {
    const char16_t* script;
    bool syntax;
    HRESULT code;
    const char* description;
    ULONG line;
    LONG column;
    const char* calls;  // made before the error
  } cases[] = {
      {u"AddRParam \"a\" \"b\"", true, FOLIO_HR(0x800A0401), "Expected end of statement", 0, 14, ""},
      {u"alert 1\nIf x Then\n  alert 2\n", true, FOLIO_HR(0x800A03F6), "Expected 'End'", 3, 0, ""},
      {u"alert 1\nDo\nalert 2", true, FOLIO_HR(0x800A03FB), "Expected 'Loop'", 2, 7, ""},
      {u"On Error Resume\nalert 1", true, FOLIO_HR(0x800A03EA), "Syntax error", 0, 15, ""},
      {u"AddRParam(\"a\", \"b\")", true, FOLIO_HR(0x800A0414), "Cannot use parentheses when calling a Sub", 0, 9, ""},
      {u"alert \"open", true, FOLIO_HR(0x800A0409), "Unterminated string constant", 0, 6, ""},
      {u"x = 1 +", true, FOLIO_HR(0x800A03FF), "Expected expression", 0, 7, ""},
      {u"Sub A\nExit For\nEnd Sub", true, FOLIO_HR(0x800A040F), "Invalid 'exit' statement", 1, 5, ""},
      {u"AddRParam \"a\", \"b\"\nProjectManager.Nope 1\nAddRParam \"c\", \"d\"", false, FOLIO_HR(0x800A01B6),
       "Object doesn't support this property or method: 'ProjectManager.Nope'", 1, 0, "AddRParam(BSTR:a, BSTR:b)"},
      {u"alert 1\nSet o = CreateObject(\"Scripting.FileSystemObject\")\nalert 2", false, FOLIO_HR(0x800A01AD),
       "ActiveX component can't create object: 'Scripting.FileSystemObject'", 1, 0, "alert(I2:1)"},
      {u"GetObject \"x\"", false, FOLIO_HR(0x800A01AD), "ActiveX component can't create object: 'x'", 0, 0, ""},
      {u"Option Explicit\nDim a\na = 1\nalert a\nb = 2\nalert b", false, FOLIO_HR(0x800A01F4),
       "Variable is undefined: 'b'", 4, 0, "alert(I2:1)"},
      {u"alert 1\n  x = 1 / 0", false, FOLIO_HR(0x800A000B), "Division by zero", 1, 2, "alert(I2:1)"},
      {u"AddRParam \"a\", \"b\", \"c\"", false, FOLIO_HR(0x800A01C2),
       "Wrong number of arguments or invalid property assignment: 'AddRParam'", 0, 0, "AddRParam(BSTR:a, BSTR:b, BSTR:c)"},
      {u"x = \"a\" * 2", false, FOLIO_HR(0x800A000D), "Type mismatch", 0, 0, ""},
      {u"alert Mid(\"abc\", 0)", false, FOLIO_HR(0x800A0005), "Invalid procedure call or argument", 0, 0, ""},
      {u"Const K = 1\nK = 2", false, FOLIO_HR(0x800A01F5), "Illegal assignment: 'K'", 1, 0, ""},
      {u"vbYes = 2", false, FOLIO_HR(0x800A01F5), "Illegal assignment: 'vbYes'", 0, 0, ""},
      {u"Sub Down(n)\n Down n + 1\nEnd Sub\nDown 1", false, FOLIO_HR(0x800A001C), "Out of stack space", 1, 1, ""},
      {u"x = 5\nx.Name = 1", false, FOLIO_HR(0x800A01A8), "Object required: 'x'", 1, 0, ""},
      {u"item.Fail", false, FOLIO_HR(0x80004005), "it broke", 0, 0, ""},
      {u"For Each v ProjectManager\nNext", true, FOLIO_HR(0x800A0416), "Expected 'In'", 0, 11, ""},
      {u"alert 1\nFor Each v In 5\n  alert v\nNext", false, FOLIO_HR(0x800A01C3), "Object not a collection", 1, 0,
       "alert(I2:1)"},
      {u"For Each v In item\nNext", false, FOLIO_HR(0x800A01C3), "Object not a collection", 0, 0, ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.script);
    const std::string script = Utf16ToUtf8(c.script);
    EXPECT_EQ(outcome.parsed, c.syntax ? SCRIPT_E_REPORTED : S_OK) << script;
    EXPECT_EQ(outcome.calls, c.calls) << script;
    ASSERT_EQ(outcome.errors.size(), 1u) << script;
    const ReportedError& e = outcome.errors[0];
    EXPECT_EQ(e.code, c.code) << script;
    EXPECT_EQ(e.description, c.description) << script;
    EXPECT_EQ(e.source, c.syntax ? "VBScript compilation error" : "VBScript runtime error") << script;
    EXPECT_EQ(e.line, c.line) << script;
    EXPECT_EQ(e.column, c.column) << script;
    EXPECT_EQ(e.cookie, 7u) << script;
  }
}

// A call that fails as a script whose error was told already (the page's
// JavaScript, called from VBScript) ends the script without a second error.
TEST_F(VBScriptTest, AFailureToldAlreadyIsNotToldAgain) {
  const Outcome outcome = Run(u"alert 1\nTold\nalert 2");
  EXPECT_EQ(outcome.calls, "alert(I2:1); Told()");
  EXPECT_TRUE(outcome.errors.empty());
}

TEST_F(VBScriptTest, ErrorsNameTheLineOfTheirSource) {
  const Outcome outcome = Run(u"alert 1\r\n\r\n  alert 2 3\r\n", 40);
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(outcome.errors[0].line, 42u);
  EXPECT_EQ(outcome.errors[0].column, 10);
  EXPECT_EQ(outcome.errors[0].lineText, "  alert 2 3");
}

TEST_F(VBScriptTest, AnEndlessLoopEndsAtTheTimeLimit) {
  const Outcome outcome = Run(u"AddRParam \"a\", \"b\"\nFor i = 1 To 2 Step 0\n  Tick\nNext");
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(outcome.errors[0].code, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  EXPECT_EQ(outcome.errors[0].description, "The script ran longer than its time limit of 10000 ms");
  // Ten seconds of ticks, then the loop's next step ends it.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Tick()"), 10);
}

// A clock that finds a second gone whenever it is read: the time a
// statement's work took, as the engine sees it when it next looks.
class SlowClock final : public folio::core::Clock {
 public:
  time_point Now() const override { return time_point(std::chrono::seconds(++m_reads)); }
  wall_time WallNow() const override { return wall_time{}; }

 private:
  mutable int m_reads = 0;
};

// Few statements that each make a long text or array can take long: the
// time limit is looked at after each of them, not after a thousand.
TEST_F(VBScriptTest, LongWorkIsTimedAsItIsDone) {
  folio::core::ScopedClock slow{std::make_shared<SlowClock>()};
  const char16_t* const scripts[] = {
      u"s = Space(70000)\nFor i = 1 To 100\n  t = s & \"x\"\nNext\nalert \"done\"",
      u"For i = 1 To 100\n  t = String(70000, \"x\")\nNext\nalert \"done\"",
      u"For i = 1 To 100\n  ReDim a(70000)\nNext\nalert \"done\"",
  };
  for (const char16_t* script : scripts) {
    const Outcome outcome = Run(script);
    EXPECT_EQ(outcome.calls, "") << Utf16ToUtf8(script);
    EXPECT_EQ(outcome.errors.size(), 1u) << Utf16ToUtf8(script);
    if (!outcome.errors.empty()) EXPECT_EQ(outcome.errors[0].code, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
  }
}

TEST_F(VBScriptTest, EnginesComeAndGoAsTheProjectManagerRunsThem) {
  for (int round = 0; round < 2; ++round) {
    // Nothing of the first engine's text is left for the second.
    const Outcome first = Run(u"Dim kept\nkept = \"one\"\nFunction Give()\nGive = kept\nEnd Function\nalert Give()");
    EXPECT_EQ(first.calls, "alert(BSTR:one)");
    const Outcome second = Run(u"alert kept : Give");
    EXPECT_EQ(second.calls, "alert(EMPTY)");
    ASSERT_EQ(second.errors.size(), 1u);
    EXPECT_EQ(second.errors[0].description, "Type mismatch: 'Give'");
  }
  // Closed engines hold nothing of the item any more.
  manager->AddRef();
  EXPECT_EQ(manager->Release(), 1u);
}

// A host that says nothing of what its scripts may create (the project
// manager, whose manager files are downloaded) lets them have classes
// marked safe for scripting only.
TEST_F(VBScriptTest, WithoutTheSitesSayCreateObjectGivesClassesSafeForScripting) {
  folio::com::RegisterRuntimeClass(kTestItemClass, [](REFIID riid, void** ppv) -> HRESULT {
    auto factory = folio::com::Make<folio::com::ClassFactory<TestItem>>();
    return factory ? factory->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
  });
  const std::u16string clsid = folio::core::GuidToWString(kTestItemClass);
  ASSERT_EQ(folio::com::RegSetString(HKEY_CLASSES_ROOT, u"Folio.TestItem\\CLSID", u"", clsid), ERROR_SUCCESS);
  const Outcome outcome = Run(u"Set d = CreateObject(\"Scripting.Dictionary\")\nd(\"a\") = 1\nalert d.Count\n"
                              u"Set t = CreateObject(\"Folio.TestItem\")\nalert \"not here\"");
  EXPECT_EQ(outcome.calls, "alert(I4:1)");
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(outcome.errors[0].description, "ActiveX component can't create object: 'Folio.TestItem'");
  EXPECT_EQ(outcome.errors[0].line, 3u);
}

TEST_F(VBScriptTest, TheSiteIsAskedForItemsWhenTheScriptUsesThem) {
  auto site = folio::com::Make<Site>(manager.get(), item.get());
  ComPtr<IActiveScript> engine;
  ASSERT_EQ(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid, engine.put_void()),
            S_OK);
  ComPtr<IActiveScriptParse> parse;
  ASSERT_EQ(engine->QueryInterface(IActiveScriptParse::iid, parse.put_void()), S_OK);
  ASSERT_EQ(engine->SetScriptSite(site.get()), S_OK);
  ASSERT_EQ(parse->InitNew(), S_OK);
  ASSERT_EQ(engine->AddNamedItem(u"ProjectManager", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  ASSERT_EQ(engine->AddNamedItem(u"Unknown", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  // Parsed before the start: the code waits, its procedures are known.
  // `x` is nobody's: every item is asked for its members before it is Empty.
  ASSERT_EQ(parse->ParseScriptText(u"Function Sum(a, b)\nSum = a + b\nEnd Function\nalert \"started\" & x", nullptr,
                                   nullptr, nullptr, 0, 0, 0, nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(site->requests.empty());
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(log, std::vector<std::string>{"alert(BSTR:started)"});
  EXPECT_EQ(site->requests, (std::vector<std::string>{"ProjectManager:1", "Unknown:1"}));

  // The script's procedures, called from outside through its dispatch.
  ComPtr<IDispatch> script;
  ASSERT_EQ(engine->GetScriptDispatch(nullptr, script.put()), S_OK);
  LPOLESTR name = const_cast<LPOLESTR>(u"SUM");
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(script->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  Variant args[2] = {Variant(2), Variant(u"40")};  // reversed: 40 + 2
  DISPPARAMS params{args, nullptr, 2, 0};
  Variant result;
  ASSERT_EQ(script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Describe(result), "R8:42");
  LPOLESTR missing = const_cast<LPOLESTR>(u"Nope");
  EXPECT_EQ(script->GetIDsOfNames(IID_NULL, &missing, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);

  // A host lists them: procedures can be called, variables read and set;
  // each name as its declaration writes it.
  ASSERT_EQ(parse->ParseScriptText(u"Dim Total\nSub ShowIt()\nEnd Sub", nullptr, nullptr, nullptr, 0, 0, 0, nullptr,
                                   nullptr),
            S_OK);
  ComPtr<IDispatchEx> names = script.As<IDispatchEx>();
  ASSERT_TRUE(names);
  std::vector<std::string> listed;
  for (DISPID at = DISPID_STARTENUM; names->GetNextDispID(fdexEnumAll, at, &at) == S_OK;) {
    folio::core::Bstr text;
    DWORD properties = 0;
    ASSERT_EQ(names->GetMemberName(at, &text), S_OK);
    ASSERT_EQ(names->GetMemberProperties(at, fdexPropCanCall | fdexPropCanPut, &properties), S_OK);
    listed.push_back(Utf16ToUtf8(text.view()) + (properties & fdexPropCanCall ? "()" : "") +
                     (properties & fdexPropCanPut ? "=" : ""));
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"ShowIt()", "Sum()", "Total="}));

  EXPECT_EQ(engine->Close(), S_OK);
  SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
  EXPECT_EQ(engine->GetScriptState(&state), S_OK);
  EXPECT_EQ(state, SCRIPTSTATE_CLOSED);
  EXPECT_EQ(script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            E_UNEXPECTED);
  EXPECT_TRUE(site->errors.empty());
}

}  // namespace
}  // namespace folio::script::testing
