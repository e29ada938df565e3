#include <unistd.h>

#include <mutex>
#include <unordered_set>
#include <vector>

#include "apartment_internal.h"
#include "com/apartment.h"
#include "com/message_queue.h"

namespace folio::com {

namespace {

std::mutex g_lock;
std::unordered_set<ApartmentId> g_liveApartments;
int g_mtaThreads = 0;
std::vector<std::function<void(ApartmentId)>> g_endListeners;

void EndApartment(ApartmentId id) {
  std::vector<std::function<void(ApartmentId)>> listeners;
  {
    std::lock_guard lock(g_lock);
    listeners = g_endListeners;
  }
  for (auto& listener : listeners) listener(id);
}

struct ThreadApartment {
  ApartmentId id = kNoApartment;
  int initCount = 0;
  std::shared_ptr<MessageQueue> queue;

  // Leaves the apartment (the last CoUninitialize).
  void Leave() {
    const ApartmentId ending = id;
    if (ending == kMultithreadedApartment) {
      bool last;
      {
        std::lock_guard lock(g_lock);
        last = --g_mtaThreads == 0;
      }
      if (last) {
        EndApartment(ending);
        std::lock_guard lock(g_lock);
        g_liveApartments.erase(ending);
      }
    } else {
      EndApartment(ending);
      {
        std::lock_guard lock(g_lock);
        g_liveApartments.erase(ending);
      }
      if (queue) queue->Close();
    }
    queue.reset();
    id = kNoApartment;
    initCount = 0;
  }
  // A thread that ends inside its apartment leaves it, so that nothing keeps
  // pointing at it (its id may be given to a new thread).
  ~ThreadApartment() {
    if (initCount > 0) Leave();
  }
};
thread_local ThreadApartment t_apartment;

}  // namespace

namespace detail {

void OnApartmentEnd(std::function<void(ApartmentId)> listener) {
  std::lock_guard lock(g_lock);
  g_endListeners.push_back(std::move(listener));
}

bool ApartmentAlive(ApartmentId id) {
  std::lock_guard lock(g_lock);
  return g_liveApartments.count(id) > 0;
}

}  // namespace detail

ApartmentId CurrentApartmentId() { return t_apartment.id; }

HRESULT PostToApartment(ApartmentId apartment, std::function<void()> work) {
  if (apartment == kNoApartment || apartment == kMultithreadedApartment) return E_INVALIDARG;
  if (!detail::ApartmentAlive(apartment)) return RPC_E_DISCONNECTED;
  auto queue = MessageQueue::ForThread(static_cast<DWORD>(apartment));
  if (!queue || !queue->PostWork(std::move(work))) return RPC_E_DISCONNECTED;
  return S_OK;
}

HRESULT CallInApartment(ApartmentId apartment, const std::function<void()>& work) {
  if (apartment == kNoApartment || apartment == kMultithreadedApartment || apartment == CurrentApartmentId()) {
    work();
    return S_OK;
  }
  if (!detail::ApartmentAlive(apartment)) return RPC_E_DISCONNECTED;
  auto queue = MessageQueue::ForThread(static_cast<DWORD>(apartment));
  if (!queue || !queue->Send(work)) return RPC_E_DISCONNECTED;
  return S_OK;
}

}  // namespace folio::com

using namespace folio::com;

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  ThreadApartment& t = t_apartment;
  const bool sta = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t.initCount > 0) {
    if ((t.id == kMultithreadedApartment) == sta) return RPC_E_CHANGED_MODE;
    ++t.initCount;
    return S_FALSE;
  }
  if (sta) {
    t.id = GetCurrentThreadId();
    t.queue = MessageQueue::Current();
  } else {
    t.id = kMultithreadedApartment;
  }
  {
    std::lock_guard lock(g_lock);
    if (sta) g_liveApartments.insert(t.id);
    else if (g_mtaThreads++ == 0) g_liveApartments.insert(kMultithreadedApartment);
  }
  t.initCount = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  ThreadApartment& t = t_apartment;
  if (t.initCount == 0 || --t.initCount > 0) return;
  t.Leave();
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
