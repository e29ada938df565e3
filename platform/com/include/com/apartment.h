// Apartments: a thread with a message queue (single-threaded apartment) or
// the one multithreaded apartment of the process. Objects live in the
// apartment that made them; other threads reach them by posting work to it
// or through proxies from the global interface table (com/git.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hresult.h"
#include "core/types.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
inline constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

// Joins the calling thread to an apartment: S_OK the first time, S_FALSE when
// it already is in one of the same kind (each success needs a
// CoUninitialize), RPC_E_CHANGED_MODE when it is in the other kind.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
HRESULT CoInitialize(LPVOID pvReserved);
// The last CoUninitialize of a single-threaded apartment disconnects what
// other apartments still hold of its objects, fails the calls still waiting
// for it (RPC_E_DISCONNECTED) and drops the work still queued.
void CoUninitialize();

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

namespace folio::com {

// Identifies an apartment: 0 for a thread outside any apartment, the
// thread id for a single-threaded apartment, kMultithreadedApartment for the
// process's multithreaded apartment.
using ApartmentId = std::uint64_t;
inline constexpr ApartmentId kNoApartment = 0;
inline constexpr ApartmentId kMultithreadedApartment = ~ApartmentId{0};

ApartmentId CurrentApartmentId();
inline bool InSingleThreadedApartment() {
  ApartmentId id = CurrentApartmentId();
  return id != kNoApartment && id != kMultithreadedApartment;
}

// Remembers the apartment an object was made in, so that its methods can
// refuse a call from another apartment that did not come through a proxy.
class ApartmentAffinity {
 public:
  ApartmentAffinity() : m_owner(CurrentApartmentId()) {}
  ApartmentId Owner() const { return m_owner; }
  // RPC_E_WRONG_THREAD when the object belongs to a single-threaded apartment
  // and the caller is not on that apartment's thread.
  HRESULT Check() const {
    if (m_owner == kNoApartment || m_owner == kMultithreadedApartment) return S_OK;
    return CurrentApartmentId() == m_owner ? S_OK : RPC_E_WRONG_THREAD;
  }

 private:
  ApartmentId m_owner;
};

// Runs work on the thread of the single-threaded apartment `apartment`, in
// order with the messages posted to it. RPC_E_DISCONNECTED when that
// apartment no longer exists (the work is dropped).
HRESULT PostToApartment(ApartmentId apartment, std::function<void()> work);

// Runs work on the apartment's thread and waits for it; the waiting thread
// keeps serving the calls made to it meanwhile. Runs it at once when the
// caller is already there or the apartment is the multithreaded one.
HRESULT CallInApartment(ApartmentId apartment, const std::function<void()>& work);

}  // namespace folio::com
