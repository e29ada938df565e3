// The VBScript engine: a small interpreter behind the Active Scripting
// interfaces (script/active_script.h), for the texts the system's screens
// run in VBScript: manager files, where the project manager is the global
// object, and the VBScript blocks and handlers of translated pages.
//
// The language it runs:
//   statements   calls, with or without `Call` and parentheses
//                (`AddRParam "a", "b"`, `Call alert("x")`, `f(x)`);
//                `Dim`, `Const`; assignment and `Set`; property puts with
//                arguments (`RParam("a") = "b"`); `If ... Then ... ElseIf ...
//                Else ... End If` and the one-line `If ... Then ... Else ...`;
//                `For ... To ... Step ... Next`; `Sub` and `Function` (with
//                `ByVal`/`ByRef` parameters, by reference unless said) and
//                `Exit Sub`, `Exit Function`, `Exit For`; `Option Explicit`;
//                comments (`'`, `Rem`); `:` between statements and ` _` to
//                continue a line
//   expressions  strings ("" for a quote inside), integers (also &H hex),
//                doubles, True, False, Empty, Null, Nothing; `&`,
//                `+ - * / \ Mod ^`, unary minus, `= <> < > <= >= Is`,
//                `Not And Or Xor`, parentheses; member calls and reads on
//                named items and on the objects they return
//   functions    Len, Left, Mid, InStr, Replace, UCase, LCase, Trim, CStr,
//                CLng, CBool
//   constants    vbCr, vbLf, vbCrLf, vbNewLine, vbTab, vbNullString, vbTrue,
//                vbFalse, vbBinaryCompare, vbTextCompare, and MsgBox's
//                buttons, icons and answers (vbOKOnly ... vbNo); MsgBox and
//                InputBox themselves are the host's (a page's host gives
//                them as global members)
// Names are ASCII case-insensitive. Values are VARIANTs; conversions are
// platform/core's locale-independent VariantChangeType (so the text "true"
// reaches a VARIANT_BOOL parameter as true). Anything else of the language
// is a syntax error, never skipped. There is no object creation
// (CreateObject, GetObject, New): a script reaches only its named items and
// what they return.
//
// Syntax and run-time errors end the script and reach the site's
// OnScriptError, described in VBScript's words ("Expected end of
// statement", "Type mismatch: 'x'", ...) with VBScript's codes
// (0x800A0000 + number). A run longer than the time limit, measured on the
// platform's current clock, ends as an error too.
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
#include "script/active_script.h"

inline constexpr CLSID CLSID_VBScript = folio::core::MakeGuid("B54F3741-5B07-11CF-A4B0-00AA004A55E8");

namespace folio::script {

// Makes the engine creatable by its class id and by the ProgID "VBScript".
HRESULT RegisterVBScript();

// The longest one run of the engine (a text's global code, or a call of one
// of its procedures from outside) may take; zero sets no limit. The
// process's setting; it starts at 30 seconds. Returns the previous one.
std::chrono::milliseconds SetVBScriptTimeLimit(std::chrono::milliseconds limit);

}  // namespace folio::script
