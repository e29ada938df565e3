// The answer fuzzers' seed corpora and the inputs that once found a fault,
// checked in the normal build as the fuzzers check them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "answer_checks.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

std::vector<std::filesystem::path> Inputs(const char* target) {
  std::vector<std::filesystem::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    std::filesystem::path dir = std::filesystem::path(FOLIO_FUZZ_DIR) / kind / target;
    if (std::filesystem::exists(dir))
      for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  }
  return files;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AnswerCorpusTest, SeedsAndRegressionsHoldTheFuzzersChecks) {
  const struct {
    const char* target;
    std::string (*check)(std::string_view);
  } targets[] = {
      {"packet_stream", CheckPacketStream},
      {"older_framing", CheckOlderFraming},
      {"csv_answer", CheckCsvAnswer},
  };
  for (const auto& t : targets) {
    const auto inputs = Inputs(t.target);
    EXPECT_GE(inputs.size(), 4u) << t.target;
    for (const auto& file : inputs) EXPECT_EQ(t.check(Read(file)), "") << file;
  }
}

}  // namespace
}  // namespace folio::dataset::testing
