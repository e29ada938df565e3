// The owner of a download or posting callback in the callbacks' tests: it
// writes down every chunk, the end and every status, aborts the transfer
// under way when its wait runs out, and serves the page's queue until the
// transfer stops.
#pragma once

#include <string>
#include <vector>

#include "com/message_queue.h"
#include "com/ptr.h"
#include "common/thread_timer.h"
#include "core/wtext.h"
#include "test_support.h"

namespace folio::common::testing {

template <template <class> class CallbackOf>
class CallbackOwner {
 public:
  using Callback = CallbackOf<CallbackOwner>;
  CThreadTimer& DownloadTimer() { return timer; }

  void OnData(Callback*, const char* bytes, DWORD count) {
    log.push_back(bytes ? "data " + std::string(bytes, count) : std::string("end"));
  }
  void OnStatus(Callback*, LONG code, LPCWSTR text) {
    log.push_back("status " + std::to_string(code) + " " + core::Utf16ToUtf8(text ? text : u""));
  }
  static void TimeOut(void* owner, UINT) {
    auto* self = static_cast<CallbackOwner*>(owner);
    self->timer.Stop();
    if (self->current) self->current->Abort(true);
  }
  // A new callback whose wait begins now.
  void Prepare(UINT timeOut, bool oneShot) {
    Callback::CreateInstance(std::addressof(current));
    timer.Start(this, 50001, timeOut, TimeOut, oneShot);
  }
  // Serves the queue until the transfer has stopped.
  void Finish() {
    com::testing::PumpUntil([&] { return !current || current->Stopped(); });
  }

  std::vector<std::string> log;
  CThreadTimer timer;
  com::ComPtr<Callback> current;
};

}  // namespace folio::common::testing
