// The state behind a ScriptEngine: the Duktape heap and what the bridge keeps
// beside it. Shared with the IDispatch objects that stand for script values,
// which may outlive the engine (a component keeps a handler): they find it
// no longer alive and refuse calls.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "com/dispatchex.h"
#include "com/typeinfo.h"
#include "com/ptr.h"
#include "core/clock.h"
#include "core/guid.h"
#include "duktape.h"
#include "script/engine.h"

namespace folio::script::detail {

// Hidden properties (Duktape hides keys that start with byte 0xFF from
// scripts; a Proxy passes them to its target untouched).
#define FOLIO_HIDDEN(name) "\xFF" name

// What the type information says of one member, to tell a property read from
// a method that the script is about to call.
struct MemberKind {
  bool method = false;
  bool get = false;
  bool put = false;
  int getRequired = 0;   // index parameters a read must be given
  int getParams = 0;     // index parameters a read may be given
  int methodParams = 0;  // parameters of the method
};
using MemberKinds = std::unordered_map<DISPID, MemberKind>;

// A COM reference held by a script-side object; released when that object is
// finalized, or at the latest when the engine goes.
struct ComRef {
  folio::com::ComPtr<IUnknown> unknown;
  // The object's identity (its IUnknown), by which its one script object is found.
  folio::com::ComPtr<IUnknown> identity;
  folio::com::ComPtr<IDispatch> dispatch;  // null when the object has no IDispatch
  // The object's names by their exact case, and the names a script adds to
  // it (null when it answers IDispatch only).
  folio::com::ComPtr<IDispatchEx> dispatchEx;
  std::shared_ptr<const MemberKinds> kinds;  // null: no type information, ask by trying
  bool kindsLoaded = false;
};

class EngineState : public std::enable_shared_from_this<EngineState> {
 public:
  EngineState() = default;
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;
  ~EngineState();

  // Creates the heap and the bridge's helpers; false when out of memory.
  bool Open();
  // Destroys the heap: finalizers release what scripts held; whatever is
  // left is released after.
  void Close();

  duk_context* ctx = nullptr;
  std::atomic<bool> alive{false};  // read by releases from any thread
  // Duktape is single-threaded: the heap is used on the thread that made it
  // only, whatever apartments the threads are in.
  const std::thread::id owner = std::this_thread::get_id();
  bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }
  ErrorSink errorSink;

  // Hands an error to the error sink (standard error when there is none).
  void Report(const ScriptError& error) const;

  // --- Entries from outside and their time limit ---------------------------
  std::atomic<int> depth{0};
  std::chrono::milliseconds timeLimit{0};
  std::optional<folio::core::Clock::time_point> deadline;
  std::atomic<bool> interruptRequested{false};
  std::optional<ScriptError::Kind> stopping;  // set once a stop was decided
  // The time-out hook: true stops the running script (and keeps answering
  // true until the outermost entry returns).
  bool ShouldStop();

  // --- COM references held by script objects --------------------------------
  ComRef* NewComRef(IUnknown* unknown);
  void DropComRef(ComRef* ref);
  // The member kinds of the object's interface, cached by interface id.
  const MemberKinds* KindsOf(ComRef& ref);
  // A COM object is one script object for as long as scripts hold it: the
  // heap pointers of that object (a Proxy) and of its target by the COM
  // object's identity, kept from their making to the first of their
  // finalizers (which Duktape runs before it frees either).
  struct ScriptObject {
    void* proxy = nullptr;
    void* target = nullptr;
  };
  const ScriptObject* ScriptObjectOf(IUnknown* identity) const;
  void KeepScriptObject(IUnknown* identity, ScriptObject object) { m_scriptObjects[identity] = object; }
  void ForgetScriptObject(IUnknown* identity, void* proxy);

  // --- Script values held by IDispatch objects ------------------------------
  // Keeps the value at idx reachable under a new id.
  uint32_t HoldValue(duk_idx_t idx);
  void PushHeld(uint32_t id);
  // Lets the value go. Any thread, at any time (a COM release may come while
  // a script error unwinds): the value is dropped at the next entry or exit.
  void ReleaseHeld(uint32_t id);
  void PurgeReleased();

  // One IDispatch for each script object handed out: those alive, by the
  // heap pointer of the object each holds, so that a function or object
  // handed over twice is one COM object (`Is`, detachEvent). Read and
  // changed under the lock: the last release may come from any thread.
  std::mutex handedOutLock;
  std::unordered_map<void*, IDispatch*> handedOut;

  // Names script objects answer through IDispatch, one DISPID per name for
  // the whole engine (DISPID_VALUE is never one of them).
  DISPID NameId(const std::u16string& name);
  const std::u16string* IdName(DISPID id) const;

  // C++ functions scripts call; kept as long as the heap.
  std::vector<std::unique_ptr<NativeFunction>> natives;

 private:
  std::unordered_map<ComRef*, std::unique_ptr<ComRef>> m_comRefs;
  std::unordered_map<IUnknown*, ScriptObject> m_scriptObjects;
  std::map<GUID, std::shared_ptr<const MemberKinds>, bool (*)(const GUID&, const GUID&)> m_kinds{
      [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }};
  uint32_t m_nextHeld = 1;
  std::mutex m_releasedLock;
  std::vector<uint32_t> m_released;
  std::unordered_map<std::u16string, DISPID> m_nameIds;
  std::vector<std::u16string> m_idNames;
};

// The state of the heap a callback runs in.
EngineState& StateOf(duk_context* ctx);

// One call into the engine from outside (the host, or COM calling a script
// value). The outermost one starts the time limit and ends a stop.
class Entry {
 public:
  explicit Entry(EngineState& state);
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  bool Outermost() const { return m_outermost; }

 private:
  EngineState& m_state;
  bool m_outermost;
};

// Runs `body` as a protected call: a script error thrown in it (or a C++
// exception) is caught, turned into `*error` and answered with false. The
// value stack is as before either way.
bool Protected(EngineState& state, const std::function<void(duk_context*)>& body, ScriptError* error);

// The end of an entry that failed: the error goes to the caller's `out`, or
// to the error sink; a stop is reported once, by the outermost entry, and
// an error told where it happened (Kind::Reported) not again.
HRESULT HandOver(EngineState& state, const Entry& entry, ScriptError&& error, ScriptError* out);

}  // namespace folio::script::detail
