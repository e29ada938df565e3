// http: and https: through libcurl, one worker thread per transfer. Cookies
// live in one jar for the whole process, as in a browser.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/source.h"
#include "workers.h"

namespace folio::net::detail {

class HttpSource final : public Source {
 public:
  HttpSource();
  ~HttpSource() override;
  bool Claims(std::u16string_view url) const override;
  void Begin(std::shared_ptr<TransferChannel> channel) override;

  // The cookie jar, as lines of the Netscape cookie file ("domain, whole
  // domain, path, secure, expires, name, value", tab-separated; the domain
  // of an HttpOnly cookie begins "#HttpOnly_"). Adding a cookie replaces
  // one of the same name, domain and path; one that has expired removes it.
  bool AddCookie(const std::string& line);
  std::vector<std::string> CookieLines();

 private:
  struct Shared;
  std::unique_ptr<Shared> m_shared;  // outlives the workers: declared first
  Workers m_workers;
};

// The process's own http(s) source, made when first needed.
std::shared_ptr<HttpSource> ProcessHttpSource();

}  // namespace folio::net::detail
