// http: and https: through libcurl, one worker thread per transfer. Cookies
// live in one jar for the whole process, as in a browser.
#pragma once

#include <memory>

#include "net/source.h"
#include "workers.h"

namespace folio::net::detail {

class HttpSource final : public Source {
 public:
  HttpSource();
  ~HttpSource() override;
  bool Claims(std::u16string_view url) const override;
  void Begin(std::shared_ptr<TransferChannel> channel) override;

 private:
  struct Shared;
  std::unique_ptr<Shared> m_shared;  // outlives the workers: declared first
  Workers m_workers;
};

}  // namespace folio::net::detail
