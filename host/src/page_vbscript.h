// The page's VBScript: one engine for every VBScript block and handler of a
// page, reached through the Active Scripting interfaces as any host reaches
// it. Its scripts see the page's global names (the window's members, the
// elements with an id, the page's JavaScript functions) as global members;
// its site shows MsgBox and InputBox as the page's message boxes and lets
// CreateObject have what the page's zone allows; its errors come back as
// the page's script errors. Its procedures and variables are the page's
// JavaScript's too (NewProcedures, NewVariables, Global).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "script/engine.h"
#include "script/vbscript.h"

namespace folio::host {

class PageVBScript {
 public:
  // What MsgBox and InputBox ask of the page: a message box of `style`
  // (MB_*) answering the button chosen (IDOK ...); the text the user gave,
  // nothing when cancelled.
  // `mayCreate` answers whether CreateObject may give the page an object of
  // the class (S_OK), or why not.
  struct Dialogs {
    std::function<int(const std::u16string& text, const std::u16string& title, UINT style)> messageBox;
    std::function<std::optional<std::u16string>(const std::u16string& text, const std::u16string& title,
                                                const std::u16string& proposal)>
        inputBox;
    std::function<HRESULT(REFCLSID clsid, IUnknown* object)> mayCreate;
  };

  // `window` is the page's window, whose members (and through it the names
  // of the page's JavaScript) are the script's global names, and which is
  // its `window`, the very object `top` and `self` answer; `onError`
  // receives the errors of handlers that the page's events run;
  // `onDeclared` is called as a block's procedures are declared, before its
  // code runs (what that code fires finds them).
  PageVBScript(IDispatch* window, Dialogs dialogs, std::function<void(const script::ScriptError&)> onError,
               std::function<void()> onDeclared);
  ~PageVBScript();
  PageVBScript(const PageVBScript&) = delete;
  PageVBScript& operator=(const PageVBScript&) = delete;

  // Whether a script's language attribute or type names VBScript.
  static bool IsVBScript(std::u16string_view language);

  // Runs a block (its first line is `line` of `source`); false with the
  // error in `error` when it did not parse or failed.
  bool Run(std::u16string_view code, std::u16string_view source, int line, script::ScriptError* error);
  // The handler of `<script language="VBScript" for="id" event="Name(a, b)">`:
  // an IDispatch whose DISPID_VALUE runs `body` with the event's arguments.
  HRESULT CreateEventHandler(std::u16string_view event, std::u16string_view body, std::u16string_view source,
                             int line, IDispatch** handler, script::ScriptError* error);

  // The Sub of the page's VBScript called `name` (`Sub btnSave_onclick`),
  // as a handler that calls it without arguments; null when there is none.
  folio::com::ComPtr<IDispatch> NamedSub(std::u16string_view name);
  // The Subs and Functions the blocks declared since the last call (those
  // of handlers left out), each with an IDispatch whose DISPID_VALUE calls
  // it with the arguments given: the page's JavaScript calls them by name.
  std::vector<std::pair<std::u16string, folio::com::ComPtr<IDispatch>>> NewProcedures();
  // The global variables the blocks declared since the last call, as
  // their declarations write them.
  std::vector<std::u16string> NewVariables();
  // Reads or writes a global variable of the script by name.
  HRESULT GetGlobal(std::u16string_view name, VARIANT* value);
  HRESULT PutGlobal(std::u16string_view name, const VARIANT& value);

  // Ends the running script at its next step, as an error (any thread).
  void Interrupt();

  class Site;

 private:
  bool Parse(const std::u16string& code, std::u16string_view source, int line, script::ScriptError* error);
  template <class Take>
  void NewNames(bool procedures, std::set<std::u16string>& given, Take take);

  folio::com::ComPtr<Site> m_site;
  folio::com::ComPtr<IActiveScript> m_engine;
  folio::com::ComPtr<IActiveScriptParse> m_parse;
  int m_handlers = 0;
  std::set<std::u16string> m_named;  // procedures handed out, and the handlers' own
  std::set<std::u16string> m_variables;  // variables handed out
};

}  // namespace folio::host
