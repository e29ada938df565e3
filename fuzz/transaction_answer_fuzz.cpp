// A post's answer under arbitrary bytes in arbitrary chunks: the first
// byte seeds where the rest is cut. However it is cut, the reader tells the
// post the same as when the answer comes whole, with the same form and
// success, and never reads beyond what it was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recording_sink.h"

namespace {

using folio::transaction::AnswerReader;
using folio::transaction::testing::Heard;
using folio::transaction::testing::RecordingSink;

struct Outcome {
  Heard heard;
  int form = 0;
  bool success = false;
};

Outcome Read(const std::vector<std::string_view>& chunks, int mode) {
  RecordingSink sink;
  AnswerReader reader(sink);
  reader.Begin(0, 949, mode);
  for (std::string_view chunk : chunks)
    if (!reader.Take(chunk)) break;
  reader.End();
  return {sink.heard, reader.Form(), reader.Success()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint32_t seed = data[0];
  const int mode = seed & 1;
  const std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Outcome whole = Read({answer}, mode);
  std::vector<std::string_view> chunks;
  for (size_t at = 0; at < answer.size();) {
    seed = seed * 1103515245u + 12345u;
    const size_t length = 1 + (seed >> 16) % 64;
    chunks.push_back(answer.substr(at, length));
    at += length;
  }
  const Outcome cut = Read(chunks, mode);
  if (cut.heard != whole.heard || cut.form != whole.form || cut.success != whole.success) {
    std::fprintf(stderr, "transaction_answer: the answer cut in %zu chunks is read otherwise than whole\n",
                 chunks.size());
    std::abort();
  }
  return 0;
}
