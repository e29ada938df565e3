#include <algorithm>
#include <mutex>
#include <vector>

#include "file_source.h"
#include "http_source.h"
#include "net/file_url.h"
#include "net/page_reach.h"
#include "net/source.h"
#include "net/url.h"

namespace folio::net {

namespace {

// The sources of the process: those tests install, then the built-in ones,
// made when first needed and stopped with the process.
class Sources {
 public:
  static Sources& Get() {
    static Sources sources;
    return sources;
  }

  void Install(std::shared_ptr<Source> source) {
    std::lock_guard guard(m_lock);
    m_installed.push_back(std::move(source));
  }

  void Remove(const std::shared_ptr<Source>& source) {
    std::lock_guard guard(m_lock);
    std::erase(m_installed, source);
  }

  std::shared_ptr<Source> Find(std::u16string_view url) {
    std::lock_guard guard(m_lock);
    for (auto it = m_installed.rbegin(); it != m_installed.rend(); ++it)
      if ((*it)->Claims(url)) return *it;
    if (!m_file) m_file = std::make_shared<detail::FileSource>();
    if (m_file->Claims(url)) return m_file;
    if (HttpLocked()->Claims(url)) return m_http;
    return nullptr;
  }

  std::shared_ptr<detail::HttpSource> Http() {
    std::lock_guard guard(m_lock);
    return HttpLocked();
  }

 private:
  const std::shared_ptr<detail::HttpSource>& HttpLocked() {
    if (!m_http) m_http = std::make_shared<detail::HttpSource>();
    return m_http;
  }

  std::mutex m_lock;
  std::vector<std::shared_ptr<Source>> m_installed;
  std::shared_ptr<Source> m_file;
  std::shared_ptr<detail::HttpSource> m_http;
};

}  // namespace

namespace detail {
std::shared_ptr<HttpSource> ProcessHttpSource() { return Sources::Get().Http(); }
}  // namespace detail

void InstallSource(std::shared_ptr<Source> source) { Sources::Get().Install(std::move(source)); }

void RemoveSource(const std::shared_ptr<Source>& source) { Sources::Get().Remove(source); }

std::shared_ptr<Transfer> StartTransfer(Request request, std::shared_ptr<TransferSink> sink) {
  auto channel = std::make_shared<TransferChannel>(std::move(request), std::move(sink));
  channel->Start();
  const std::u16string& url = channel->GetRequest().url;
  if (!IsLocalPath(url) && !UrlScheme(url)) {
    channel->Complete(INET_E_INVALID_URL, u"Not an absolute URL: " + url);
    return channel;
  }
  if (!channel->GetRequest().page.empty() && PageReachOf(channel->GetRequest().page, url) != PageReach::kAllowed) {
    channel->Complete(E_ACCESSDENIED, AccessDeniedText(url));
    return channel;
  }
  auto source = Sources::Get().Find(url);
  if (!source) {
    channel->Complete(INET_E_UNKNOWN_PROTOCOL, u"No source for the scheme of " + url);
    return channel;
  }
  source->Begin(channel);
  return channel;
}

}  // namespace folio::net
