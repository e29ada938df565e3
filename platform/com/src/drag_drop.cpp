#include "com/drag_drop.h"

#include <map>
#include <mutex>

namespace {

struct ExternalLocks {
  std::mutex lock;
  std::map<IUnknown*, unsigned long> counts;
};
ExternalLocks& Locks() {
  static ExternalLocks* locks = new ExternalLocks;
  return *locks;
}

}  // namespace

HRESULT CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL) {
  if (!pUnk) return E_INVALIDARG;
  ExternalLocks& locks = Locks();
  {
    std::lock_guard<std::mutex> guard(locks.lock);
    auto it = locks.counts.find(pUnk);
    if (fLock) {
      ++locks.counts[pUnk];
    } else {
      if (it == locks.counts.end()) return S_OK;
      if (--it->second == 0) locks.counts.erase(it);
    }
  }
  // The reference is taken and given back outside the table's lock: a
  // release may end the object, whose destructor may unlock others.
  if (fLock)
    pUnk->AddRef();
  else
    pUnk->Release();
  return S_OK;
}
