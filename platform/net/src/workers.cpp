#include "workers.h"

#include <system_error>

namespace folio::net::detail {

Workers::~Workers() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(m_lock);
    workers.swap(m_workers);
  }
  for (auto& w : workers)
    if (auto channel = w.channel.lock()) channel->Detach();
  for (auto& w : workers) w.thread.join();
}

void Workers::Run(std::shared_ptr<TransferChannel> channel, std::function<void(TransferChannel&)> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<TransferChannel> weak = channel;
  std::thread thread;
  try {
    thread = std::thread([channel, work = std::move(work), done] {
      work(*channel);
      done->store(true);
    });
  } catch (const std::system_error&) {
    channel->Complete(E_OUTOFMEMORY, u"No thread could be started for the download.");
    return;
  }
  std::lock_guard lock(m_lock);
  JoinFinishedLocked();
  m_workers.push_back(Worker{std::move(thread), std::move(done), std::move(weak)});
}

void Workers::JoinFinishedLocked() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace folio::net::detail
