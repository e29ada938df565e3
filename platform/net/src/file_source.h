// Local files, named by file: URLs or by absolute paths, read on a worker.
#pragma once

#include "net/source.h"
#include "workers.h"

namespace folio::net::detail {

class FileSource final : public Source {
 public:
  bool Claims(std::u16string_view url) const override;
  void Begin(std::shared_ptr<TransferChannel> channel) override;

 private:
  Workers m_workers;
};

}  // namespace folio::net::detail
