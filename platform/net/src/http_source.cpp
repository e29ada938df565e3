#include "http_source.h"

#include <curl/curl.h>

#include <array>
#include <mutex>

#include "http_exchange.h"
#include "net/url.h"

namespace folio::net::detail {

// libcurl's process state and the share handle that carries the cookie jar,
// the name cache and the open connections between transfers. Each transfer
// runs on a thread and a multi handle of its own: without the shared
// connections every request would open a new one, and pay the connect and
// a cold window (slow start, a small receive buffer) on every post, where
// the next request to the same server goes out on a warm one.
struct HttpSource::Shared {
  Shared() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::Lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::Unlock);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~Shared() {
    curl_share_cleanup(share);
    curl_global_cleanup();
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Shared*>(self)->locks.at(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) { static_cast<Shared*>(self)->locks.at(data).unlock(); }

  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

HttpSource::HttpSource() : m_shared(std::make_unique<Shared>()) {}

HttpSource::~HttpSource() = default;

bool HttpSource::Claims(std::u16string_view url) const {
  auto scheme = UrlScheme(url);
  return scheme == u"http" || scheme == u"https";
}

namespace {

// A transfer handle that only reaches the jar.
struct JarHandle {
  explicit JarHandle(CURLSH* share) : easy(curl_easy_init()) {
    if (!easy) return;
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  ~JarHandle() {
    if (easy) curl_easy_cleanup(easy);
  }
  JarHandle(const JarHandle&) = delete;
  JarHandle& operator=(const JarHandle&) = delete;
  CURL* easy;
};

}  // namespace

bool HttpSource::AddCookie(const std::string& line) {
  JarHandle jar(m_shared->share);
  return jar.easy && curl_easy_setopt(jar.easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
}

std::vector<std::string> HttpSource::CookieLines() {
  std::vector<std::string> lines;
  JarHandle jar(m_shared->share);
  curl_slist* list = nullptr;
  if (!jar.easy || curl_easy_getinfo(jar.easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
  for (curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
  curl_slist_free_all(list);
  return lines;
}

void HttpSource::Begin(std::shared_ptr<TransferChannel> channel) {
  CURLSH* share = m_shared->share;
  m_workers.Run(std::move(channel), [share](TransferChannel& c) { RunHttpExchange(c, share); });
}

}  // namespace folio::net::detail
