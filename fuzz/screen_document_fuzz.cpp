// Screen documents as they arrive: any bytes go through the inflater in
// pieces and through the envelope reader, split where the input says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dochost/filter/x_compress.h"
#include "dochost/translate/envelope.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  XCompress inflater;
  inflater.BeginUncompress(4096);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const std::string chunk = bytes.substr(at, piece);
    long long length = static_cast<long long>(chunk.size());
    inflater.UncompressChunk(chunk.data(), &length);
  }
  inflater.FinishUncompress();
  inflater.EndUncompress();

  CEnvelopeReader reader;
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += piece)
    if (!reader.Feed(std::string_view(bytes).substr(at, piece), &out)) break;
  reader.Finish(&out);
  std::string whole;
  OpenEnvelope(bytes, &whole);
  return 0;
}
