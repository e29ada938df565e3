// The data-set buffer reader under arbitrary input: the input as a wrapped
// buffer (SetBuffer2), and its body in parts (SetBufferMP). Whatever loads
// must also write out again, and what the data set writes it must read.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "buffer_fixtures.h"
#include "dataset/buffer_context.h"

using namespace folio::dataset;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "buffer_reader: %s\n", what);
  std::abort();
}

// Sends a loaded table every way the data set can, and reads its own
// buffer back.
void SendAgain(CPaxelRecord& store, BufferContext& context) {
  for (bool changedOnly : {false, true}) {
    context.useChangeInfo = changedOnly;
    fixtures::SendTextOf(store, context);
    BSTR text = nullptr;
    BuildSendTextW(store, context, &text);
    SysFreeString(text);
    HRESULT hr = S_OK;
    std::string image = fixtures::ImageOf(store, context, nullptr, &hr);
    if (image.empty()) continue;
    CPaxelRecord again;
    BufferContext reader;
    reader.codec = context.codec;
    BufferLoad load = LoadDataSetBuffer(again, reader, image.data(), static_cast<long>(image.size()));
    Check(load.outcome == BufferLoad::kLoaded, "a buffer the data set wrote does not load");
    Check(again.GetRowCount() == store.GetRowCount() + store.GetHiddenRowCount() || changedOnly,
          "a whole table written and read back lost rows");
  }
  store.FindErrorRow(1, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  fixtures::HexCodec codec;
  BufferContext context;
  context.ownId = u"ds";
  context.codec = &codec;
  context.sizeOverCheck = size % 2 == 1;

  CPaxelRecord whole;
  BufferLoad load = LoadDataSetBuffer(whole, context, data, static_cast<long>(size));
  if (load.outcome == BufferLoad::kLoaded) SendAgain(whole, context);

  if (size > wire::kWrapperSize) {
    const std::uint8_t* body = data + wire::kWrapperSize;
    const long length = static_cast<long>(size - wire::kWrapperSize);
    CPaxelRecord parts;
    bool loaded = LoadDataSetBufferPart(parts, context, body, length, 0, 1).outcome == BufferLoad::kLoaded;
    if (loaded) {
      LoadDataSetBufferPart(parts, context, body, length, 1, 1);
      LoadDataSetBufferPart(parts, context, nullptr, 0, 2, 1);
      SendAgain(parts, context);
    }
  }
  return 0;
}
