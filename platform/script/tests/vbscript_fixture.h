// Runs small VBScript texts the way a host does (engine by class id, a
// site, the item `out` whose Echo writes each argument's text) and answers
// what they wrote, "|" between texts, and the error that ended them as
// "!<number> <message> @<line>:<column>". The site also offers the
// engine's dialogs (MsgBox answers from a list, InputBox likewise) and
// decides CreateObject by a flag.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/activation.h"
#include "com/object.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "script/vbscript.h"
#include "test_support.h"
#include "time_zone.h"

namespace folio::script::testing {

// The text Echo writes for a value: as CStr writes it in English, with
// Null, objects and arrays named.
inline std::string Render(const VARIANT& v) {
  if (v.vt == VT_NULL) return "Null";
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) return v.punkVal ? "[object]" : "Nothing";
  if (v.vt & VT_ARRAY) return "[array]";
  if (v.vt == VT_ERROR) return "[error]";
  folio::core::Variant text;
  if (FAILED(VariantChangeTypeEx(&text, &v, 0x0409, VARIANT_ALPHABOOL, VT_BSTR))) return "[?]";
  return folio::core::Utf16ToUtf8(folio::core::BstrView(text.bstrVal));
}

class EchoItem final : public folio::com::Object<IDispatch> {
 public:
  explicit EchoItem(std::vector<std::string>* out) : m_out(out) {}
  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    if (folio::core::WcsIEqualAscii(names[0], u"Echo")) return *id = 1, S_OK;
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    for (UINT i = params->cArgs; i-- > 0;) m_out->push_back(Render(params->rgvarg[i]));
    return S_OK;
  }

 private:
  std::vector<std::string>* m_out;
};

class EchoSite final : public folio::com::Object<IActiveScriptSite, IVBScriptSite> {
 public:
  explicit EchoSite(IDispatch* out) : m_out(out) {}
  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    if (!unknown || !(mask & SCRIPTINFO_IUNKNOWN) || std::u16string_view(name) != u"out") return TYPE_E_ELEMENTNOTFOUND;
    *unknown = m_out.get();
    m_out->AddRef();
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* error) override {
    EXCEPINFO info{};
    error->GetExceptionInfo(&info);
    DWORD cookie = 0;
    ULONG line = 0;
    LONG column = 0;
    error->GetSourcePosition(&cookie, &line, &column);
    const long number = (static_cast<unsigned>(info.scode) & 0xFFFF0000u) == 0x800A0000u
                            ? static_cast<long>(info.scode & 0xFFFF)
                            : static_cast<long>(info.scode);
    errors.push_back("!" + std::to_string(number) + " " +
                     folio::core::Utf16ToUtf8(folio::core::BstrView(info.bstrDescription)) + " @" +
                     std::to_string(line) + ":" + std::to_string(column));
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }

  HRESULT MessageBox(LPCOLESTR text, LPCOLESTR title, UINT style, int* answer) override {
    dialogs.push_back("MsgBox(" + folio::core::Utf16ToUtf8(text) + ", " + folio::core::Utf16ToUtf8(title) + ", " +
                      std::to_string(style) + ")");
    *answer = answers.empty() ? 1 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return S_OK;
  }
  HRESULT InputBox(LPCOLESTR prompt, LPCOLESTR title, LPCOLESTR proposal, BSTR* text) override {
    dialogs.push_back("InputBox(" + folio::core::Utf16ToUtf8(prompt) + ", " + folio::core::Utf16ToUtf8(title) + ", " +
                      folio::core::Utf16ToUtf8(proposal) + ")");
    if (typed.empty()) {
      *text = SysAllocString(u"");
      return S_FALSE;
    }
    *text = SysAllocString(folio::core::Utf8ToUtf16(typed.front()).c_str());
    typed.erase(typed.begin());
    return S_OK;
  }
  HRESULT MayCreateObject(REFCLSID, IUnknown*) override { return allowObjects ? S_OK : E_ACCESSDENIED; }

  std::vector<std::string> errors;
  std::vector<std::string> dialogs;
  std::vector<int> answers;
  std::vector<std::string> typed;
  bool allowObjects = true;

 private:
  folio::com::ComPtr<IDispatch> m_out;
};

class VBScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterVBScript(), S_OK);
    m_previousLimit = SetVBScriptTimeLimit(std::chrono::seconds(10));
    folio::core::SetSystemAnsiCodePage(1252);
  }
  void TearDown() override {
    SetVBScriptTimeLimit(m_previousLimit);
    folio::core::SetSystemAnsiCodePage(0);
  }

  // What the text wrote, and its error.
  std::string Run(std::u16string_view text) {
    std::vector<std::string> written;
    auto out = folio::com::Make<EchoItem>(&written);
    site = folio::com::Make<EchoSite>(out.get());
    site->answers = answers;
    site->typed = typed;
    site->allowObjects = allowObjects;
    {
      folio::com::ComPtr<IActiveScript> engine;
      EXPECT_EQ(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid,
                                 engine.put_void()),
                S_OK);
      if (!engine) return "no engine";
      folio::com::ComPtr<IActiveScriptParse> parse;
      engine->QueryInterface(IActiveScriptParse::iid, parse.put_void());
      engine->SetScriptSite(site.get());
      parse->InitNew();
      engine->AddNamedItem(u"out", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
      const std::u16string code(text);
      parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
      engine->SetScriptState(SCRIPTSTATE_CONNECTED);
      engine->Close();
    }
    std::string joined;
    for (size_t i = 0; i < written.size(); ++i) joined += (i ? "|" : "") + written[i];
    for (const std::string& e : site->errors) joined += (joined.empty() ? "" : "|") + e;
    return joined;
  }

  struct Case {
    const char16_t* script;
    const char* expected;
  };
  void Check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.expected) << folio::core::Utf16ToUtf8(c.script);
  }

  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  folio::com::testing::ScopedTimeZone zone{"UTC"};
  // 2001-03-15 13:45:30, a Thursday.
  std::shared_ptr<folio::core::VirtualClock> clock = std::make_shared<folio::core::VirtualClock>(
      folio::core::Clock::wall_time{std::chrono::seconds{984663930}});
  folio::core::ScopedClock useClock{clock};
  folio::com::ComPtr<EchoSite> site;
  std::vector<int> answers;
  std::vector<std::string> typed;
  bool allowObjects = true;

 private:
  std::chrono::milliseconds m_previousLimit{};
};

}  // namespace folio::script::testing
