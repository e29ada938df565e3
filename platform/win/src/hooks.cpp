// Thread hooks. A chain runs newest hook first; each hook passes the event
// on with CallNextHookEx, which finds its place in the chain being run on
// the calling thread.
#include "hooks.h"

#include <algorithm>

#include "com/apartment.h"
#include "core/hresult.h"

namespace folio::win::detail {

namespace {

struct RunningChain {
  int kind;
  std::vector<std::shared_ptr<Hook>> hooks;
  size_t next;  // index of the hook CallNextHookEx calls
};
thread_local std::vector<RunningChain*> t_chains;

std::vector<std::shared_ptr<Hook>> ChainFor(int kind, DWORD threadId) {
  auto lock = LockUser();
  std::vector<std::shared_ptr<Hook>> chain;
  auto& hooks = U().hooks;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if ((*it)->kind == kind && !(*it)->removed && ((*it)->threadId == 0 || (*it)->threadId == threadId))
      chain.push_back(*it);
  return chain;
}

LRESULT CallFrom(RunningChain& chain, int code, WPARAM wParam, LPARAM lParam) {
  while (chain.next < chain.hooks.size()) {
    auto hook = chain.hooks[chain.next++];
    if (hook->removed) continue;
    return hook->proc(code, wParam, lParam);
  }
  return 0;
}

}  // namespace

bool HasHooks(int kind) {
  auto lock = LockUser();
  DWORD thread = folio::win::detail::ThisThread();
  return std::any_of(U().hooks.begin(), U().hooks.end(), [&](const std::shared_ptr<Hook>& h) {
    return h->kind == kind && !h->removed && (h->threadId == 0 || h->threadId == thread);
  });
}

LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  RunningChain chain{kind, ChainFor(kind, folio::win::detail::ThisThread()), 0};
  if (chain.hooks.empty()) return 0;
  t_chains.push_back(&chain);
  LRESULT result = 0;
  try {
    result = CallFrom(chain, code, wParam, lParam);
  } catch (...) {
    t_chains.pop_back();
    throw;
  }
  t_chains.pop_back();
  return result;
}

void DropThreadHooksLocked(DWORD threadId) {
  auto& hooks = U().hooks;
  for (auto& h : hooks)
    if (h->threadId == threadId) h->removed = true;
  std::erase_if(hooks, [&](const std::shared_ptr<Hook>& h) { return h->threadId == threadId; });
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  if (idHook != WH_MSGFILTER && idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC &&
      idHook != WH_CALLWNDPROCRET) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!lpfn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto lock = LockUser();
  auto hook = std::make_shared<Hook>();
  hook->handle = reinterpret_cast<HHOOK>(U().nextHook);
  U().nextHook += 4;
  hook->kind = idHook;
  hook->proc = lpfn;
  hook->threadId = dwThreadId;
  U().hooks.push_back(hook);
  return hook->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  auto lock = LockUser();
  auto& hooks = U().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const std::shared_ptr<Hook>& h) { return h->handle == hhk; });
  if (it == hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // A chain running now skips it from here on.
  (*it)->removed = true;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  if (t_chains.empty()) return 0;
  RunningChain& chain = *t_chains.back();
  if (hhk) {
    // Continue after the caller's own hook when it names itself.
    for (size_t i = 0; i < chain.hooks.size(); ++i)
      if (chain.hooks[i]->handle == hhk) {
        chain.next = std::max(chain.next, i + 1);
        break;
      }
  }
  return CallFrom(chain, nCode, wParam, lParam);
}

BOOL CallMsgFilterW(LPMSG lpMsg, int nCode) {
  if (!lpMsg || !HasHooks(WH_MSGFILTER)) return FALSE;
  return RunHooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0 ? TRUE : FALSE;
}
