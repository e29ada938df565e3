// The answer fuzzers' seed corpora and the inputs that once found a fault,
// checked in the normal build as the fuzzers check them.
#include <gtest/gtest.h>

#include "answer_checks.h"
#include "corpus_files.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

std::vector<std::filesystem::path> Inputs(const char* target) {
  auto files = FuzzInputs("corpus", target);
  auto regressions = FuzzInputs("regressions", target);
  files.insert(files.end(), regressions.begin(), regressions.end());
  return files;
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
    for (const auto& file : inputs) EXPECT_EQ(t.check(ReadBytes(file)), "") << file;
  }
}

}  // namespace
}  // namespace folio::dataset::testing
