// A data-set packet read as its body comes: the body is inflated (when
// compressed) and read in steps, and its rows go into a store of their own,
// handed to the data set's store once the body has come whole and sound.
// Nothing of the body is held beyond the records not read yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/body_inflater.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_context.h"
#include "dataset/table_stream.h"

namespace folio::dataset {

struct AnswerLoader::PacketStream {
  std::string header;          // the packet's header, for the error of a body cut short
  std::size_t size = 0;        // header and body
  std::size_t bodyLeft = 0;    // body bytes still to come
  TableStream table;           // the body read, its rows kept aside

  std::unique_ptr<common::packet::WindowedInflater> inflater;  // of a compressed body

  explicit PacketStream(const BufferContext& context) : table(context) {}
};

}  // namespace folio::dataset
