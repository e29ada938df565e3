// The fuzzers' seed corpus and the inputs that once found a fault, run
// through the loaders in the normal build: each loads or is refused whole.
#include <gtest/gtest.h>

#include "buffer_fixtures.h"
#include "corpus_files.h"
#include "dataset/buffer_context.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

std::vector<std::filesystem::path> Inputs(const char* kind) { return FuzzInputs(kind, "buffer_reader"); }

TEST(BufferCorpusTest, SeedsAndRegressionsLoadOrAreRefusedWhole) {
  auto seeds = Inputs("corpus");
  EXPECT_GE(seeds.size(), 5u);
  auto regressions = Inputs("regressions");
  seeds.insert(seeds.end(), regressions.begin(), regressions.end());
  HexCodec codec;
  BufferContext context;
  context.codec = &codec;
  for (const auto& file : seeds) {
    std::string bytes = ReadBytes(file);
    CPaxelRecord store;
    store.AddColumn(u"before", kTypeInt, kPropNormal, 4, 0);
    BufferLoad load = LoadDataSetBuffer(store, context, bytes.data(), static_cast<long>(bytes.size()));
    if (load.outcome != BufferLoad::kLoaded) {
      EXPECT_EQ(store.GetColumnCount(), 1) << file;
      continue;
    }
    // What loads writes out and loads again.
    context.useChangeInfo = false;
    std::string image = ImageOf(store, context);
    if (image.empty()) continue;
    CPaxelRecord again;
    EXPECT_EQ(LoadDataSetBuffer(again, context, image.data(), static_cast<long>(image.size())).outcome,
              BufferLoad::kLoaded)
        << file;
  }
}

}  // namespace
}  // namespace folio::dataset::testing
