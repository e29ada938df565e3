// The VBScript engine: VBScript 5 as the era's browser and scripting host
// ran it, behind the Active Scripting interfaces (script/active_script.h),
// for the texts the system's screens run in VBScript: manager files, where
// the project manager is the global object, and the VBScript blocks and
// handlers of translated pages.
//
// The whole language runs: its statements (Dim, ReDim [Preserve], Erase,
// Const, If, Select Case, For, For Each, Do ... Loop, While ... Wend, With,
// Exit, On Error Resume Next / GoTo 0, Call, Option Explicit, Class with
// Property Get/Let/Set, Sub, Function), its operators and Variant subtypes
// with their coercions (platform/core's VariantChangeTypeEx in the engine's
// locale), its library of functions and constants, Err, RegExp and
// CreateObject (Scripting.Dictionary is registered with the engine), Eval,
// Execute, ExecuteGlobal and GetRef. docs/vbscript.md describes it, with
// what differs from the era's engine.
//
// A text is parsed and its names bound once (vbs_compile.h); the
// interpreter walks the bound tree over VARIANTs. Syntax and run-time
// errors that no On Error Resume Next takes end the script and reach the
// site's OnScriptError, described in VBScript's words ("Expected end of
// statement", "Type mismatch: 'x'", ...) with VBScript's codes
// (0x800A0000 + number). A run longer than the time limit, measured on the
// platform's current clock, ends as an error too; so does recursion deeper
// than the engine's stack ("Out of stack space").
//
// A site may offer IVBScriptSite beside IActiveScriptSite: MsgBox and
// InputBox show its dialogs, and CreateObject asks it whether the script
// may have an object (a page's zone decides). Without it MsgBox fails and
// CreateObject gives classes marked safe for scripting only.
//
//   folio::script::RegisterVBScript();
//   ComPtr<IActiveScript> engine;
//   CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid, engine.put_void());
//   engine->SetScriptSite(site);
//   parse->InitNew(); engine->AddNamedItem(u"ProjectManager", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
//   parse->ParseScriptText(text, u"ProjectManager", nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
//   engine->SetScriptState(SCRIPTSTATE_CONNECTED);   // the global code runs here
//   engine->Close();
#pragma once

#include <chrono>

#include "core/guid.h"
#include "core/hresult.h"
#include "core/unknown.h"
#include "script/active_script.h"

inline constexpr CLSID CLSID_VBScript = folio::core::MakeGuid("B54F3741-5B07-11CF-A4B0-00AA004A55E8");

// What a host's site offers the engine beyond IActiveScriptSite, asked of
// the site with QueryInterface.
struct IVBScriptSite : IUnknown {
  FOLIO_IID("9A3E7C51-2B8D-4F06-8E14-6C0D5B2A7F93");
  // MsgBox: shows `text` with the buttons and icon of `style` (MB_* as
  // MsgBox's vb constants are) and answers the button chosen (IDOK ... IDNO).
  virtual HRESULT MessageBox(LPCOLESTR text, LPCOLESTR title, UINT style, int* answer) = 0;
  // InputBox: the text the user gave; S_FALSE, and the empty text, when cancelled.
  virtual HRESULT InputBox(LPCOLESTR prompt, LPCOLESTR title, LPCOLESTR proposal, BSTR* text) = 0;
  // CreateObject of a class whose object has been made: S_OK when the
  // script may have it; a failure refuses it ("ActiveX component can't
  // create object").
  virtual HRESULT MayCreateObject(REFCLSID clsid, IUnknown* object) = 0;

 protected:
  ~IVBScriptSite() = default;
};

namespace folio::script {

// Makes the engine creatable by its class id and by the ProgID "VBScript",
// and Scripting.Dictionary by its own.
HRESULT RegisterVBScript();

// The longest one run of the engine (a text's global code, or a call of one
// of its procedures from outside) may take; zero sets no limit. The
// process's setting; it starts at 30 seconds. Returns the previous one.
std::chrono::milliseconds SetVBScriptTimeLimit(std::chrono::milliseconds limit);

}  // namespace folio::script
