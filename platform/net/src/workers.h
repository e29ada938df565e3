// The threads a source runs its transfers on, one per transfer, and the
// channels they serve, so that a source going away can stop them all.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/source.h"

namespace folio::net::detail {

class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  // Detaches every running transfer from its sink, wakes its worker, and
  // waits for the workers to end.
  ~Workers();

  // Runs work(channel) on a thread of its own.
  void Run(std::shared_ptr<TransferChannel> channel, std::function<void(TransferChannel&)> work);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
    std::weak_ptr<TransferChannel> channel;
  };
  void JoinFinishedLocked();

  std::mutex m_lock;
  std::list<Worker> m_workers;
};

}  // namespace folio::net::detail
