// The page's script engine: JavaScript (Duktape) with one global object
// shared by every script block of a page, and COM objects on both sides.
//
// COM objects given to scripts (named items, results, arguments) appear as
// objects whose property reads, writes and method calls go through
// IDispatch; script objects and functions given to COM become IDispatch
// objects whose DISPID_VALUE calls the function. Values cross as VARIANTs:
// numbers, texts, booleans, null/undefined (VT_NULL/VT_EMPTY), dates and
// objects.
//
// The engine belongs to the thread that made it (the page's apartment
// thread): its methods and the IDispatch objects of its script values answer
// RPC_E_WRONG_THREAD elsewhere; only Interrupt may be called from any thread. It must not be
// destroyed from inside a script it runs (a native function, a COM call);
// a page that closes asks its host to do that once the script returned.
//
//   folio::script::ScriptEngine engine;
//   engine.AddNamedItem(u"ds", dataSet);
//   folio::script::ScriptError error;
//   if (FAILED(engine.Run(text, u"page.html", 12, nullptr, &error)))
//     std::fprintf(stderr, "%s\n", error.Describe().c_str());
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "script/active_script.h"  // SCRIPT_E_REPORTED

namespace folio::script {

struct ScriptError {
  enum class Kind {
    Syntax,       // the text does not compile
    Runtime,      // an exception nobody caught
    Timeout,      // the run outlasted the time limit
    Interrupted,  // Interrupt() stopped it
    // A script this one called (through COM: the page's other language, a
    // script function a component calls) failed, and its error was told
    // where it happened (SCRIPT_E_REPORTED): this one ends without telling
    // it again.
    Reported,
  };
  Kind kind = Kind::Runtime;
  std::u16string name;     // "TypeError", "SyntaxError", ...; empty when a non-error value was thrown
  std::u16string message;  // for a failed COM call, the EXCEPINFO description
  std::u16string source;   // the source name the failing code was given with
  int line = 0;            // line in that source (its own numbering); 0 when unknown
  HRESULT code = E_FAIL;   // the HRESULT behind a failed COM call, when that was the cause

  // "source:line: Name: message", as the host prints it.
  std::string Describe() const;
};

// Receives the errors of scripts that COM called (event handlers, callbacks,
// functions kept by components), which have no caller to hand them to.
using ErrorSink = std::function<void(const ScriptError&)>;

// A C++ function scripts can call. Arguments come first to last (missing ones
// are not passed); the result starts VT_EMPTY. A failure becomes a script
// error with the description of the thread's error object, when the function
// left one (SetErrorInfo), or the HRESULT's text.
using NativeFunction = std::function<HRESULT(std::span<const folio::core::Variant> args, VARIANT* result)>;

namespace detail {
class EngineState;
}

class ScriptEngine {
 public:
  ScriptEngine();
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Binds a global name to a COM object (an element id, `window`,
  // `document`...). A name bound again refers to the new object.
  HRESULT AddNamedItem(std::u16string_view name, IDispatch* object);
  // Defines a global function implemented in C++.
  HRESULT DefineFunction(std::u16string_view name, NativeFunction function);

  // Runs a script block in the global scope. `startLine` is the line of the
  // block's first character in its source, so that errors name the source's
  // own lines. `result` (optional; what it held is cleared) receives the
  // value of the last expression statement. On failure returns SCRIPT_E_REPORTED and fills `error` when
  // given, else hands the error to the error sink. A time-out or an
  // interruption inside a script that called back into the engine ends the
  // outer scripts too: the error sink hears of it once, from the outermost
  // call, while every caller that gives `error` gets it.
  HRESULT Run(std::u16string_view code, std::u16string_view sourceName, int startLine, VARIANT* result = nullptr,
              ScriptError* error = nullptr);
  // The value of an expression, as Run does it for a one-line source.
  HRESULT Evaluate(std::u16string_view expression, VARIANT* result, ScriptError* error = nullptr);
  // Calls the global function `name` with the arguments (first to last).
  HRESULT CallFunction(std::u16string_view name, std::span<const folio::core::Variant> args, VARIANT* result,
                       ScriptError* error = nullptr);
  // Calls a function given as IDispatch: a script function (a handler from
  // CreateEventHandler, a function a script handed to COM) runs with its
  // errors reported as by Run; another object's DISPID_VALUE is invoked.
  HRESULT Call(IDispatch* function, std::span<const folio::core::Variant> args, VARIANT* result,
               ScriptError* error = nullptr);
  // The same with `self` as the function's `this` (a page element's
  // handler sees its element as `this`); another object's DISPID_VALUE is
  // invoked as by Call.
  HRESULT CallMethod(IDispatch* function, IDispatch* self, std::span<const folio::core::Variant> args,
                     VARIANT* result, ScriptError* error = nullptr);

  // Builds the handler of a `<script for="id" event="Name(a, b)">` block: a
  // function whose parameters are named as in `event` and whose body is
  // `body` (starting at `startLine` of `sourceName`). The handler is an
  // IDispatch: Invoke(DISPID_VALUE, DISPATCH_METHOD) with the event's
  // arguments runs it and answers its return value (VT_EMPTY when it returns
  // nothing); its errors go to the error sink. A malformed `event` text is a
  // syntax error.
  HRESULT CreateEventHandler(std::u16string_view event, std::u16string_view body, std::u16string_view sourceName,
                             int startLine, IDispatch** handler, ScriptError* error = nullptr);

  // Whether two objects handed out by the engine stand for the same script
  // value (a function handed out twice comes as two objects); other
  // objects are the same when they are one COM object.
  bool SameValue(IDispatch* a, IDispatch* b);

  // The global object as IDispatch (what a page's `window` is to scripts).
  HRESULT GetScriptDispatch(IDispatch** global);

  void SetErrorSink(ErrorSink sink);
  // The longest a call into the engine from outside (Run, a handler, a
  // callback) may run; zero, the default, sets no limit. Measured on the
  // platform's current clock.
  void SetTimeLimit(std::chrono::milliseconds limit);
  // Stops the script running now (any thread); it ends with an error of kind
  // Interrupted. Nothing happens when no script runs.
  void Interrupt();

 private:
  std::shared_ptr<detail::EngineState> m_state;
};

}  // namespace folio::script
