#include "http_source.h"

#include <array>
#include <mutex>

#include "curl_library.h"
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
  // Without libcurl there is no share: transfers fail with the reason and
  // the jar holds nothing.
  Shared() : curl(Curl()) {
    if (!curl) return;
    curl->globalInit(CURL_GLOBAL_DEFAULT);
    share = curl->shareInit();
    curl->shareSetopt(share, CURLSHOPT_USERDATA, this);
    curl->shareSetopt(share, CURLSHOPT_LOCKFUNC, &Shared::Lock);
    curl->shareSetopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::Unlock);
    curl->shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl->shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl->shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~Shared() {
    if (!curl) return;
    curl->shareCleanup(share);
    curl->globalCleanup();
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Shared*>(self)->locks.at(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) { static_cast<Shared*>(self)->locks.at(data).unlock(); }

  const CurlLibrary* curl;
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
  JarHandle(const CurlLibrary* curl, CURLSH* share) : curl(curl), easy(curl ? curl->easyInit() : nullptr) {
    if (!easy) return;
    curl->easySetopt(easy, CURLOPT_SHARE, share);
    curl->easySetopt(easy, CURLOPT_COOKIEFILE, "");
  }
  ~JarHandle() {
    if (easy) curl->easyCleanup(easy);
  }
  JarHandle(const JarHandle&) = delete;
  JarHandle& operator=(const JarHandle&) = delete;
  const CurlLibrary* curl;
  CURL* easy;
};

}  // namespace

bool HttpSource::AddCookie(const std::string& line) {
  JarHandle jar(m_shared->curl, m_shared->share);
  return jar.easy && jar.curl->easySetopt(jar.easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
}

std::vector<std::string> HttpSource::CookieLines() {
  std::vector<std::string> lines;
  JarHandle jar(m_shared->curl, m_shared->share);
  curl_slist* list = nullptr;
  if (!jar.easy || jar.curl->easyGetinfo(jar.easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
  for (curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
  jar.curl->slistFreeAll(list);
  return lines;
}

void HttpSource::Begin(std::shared_ptr<TransferChannel> channel) {
  const CurlLibrary* curl = m_shared->curl;
  CURLSH* share = m_shared->share;
  m_workers.Run(std::move(channel), [curl, share](TransferChannel& c) {
    if (curl) RunHttpExchange(c, *curl, share);
    else c.Complete(INET_E_DOWNLOAD_FAILURE, kCurlMissing);
  });
}

}  // namespace folio::net::detail
