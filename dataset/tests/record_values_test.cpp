// A streamed table's records are checked whole in one pass (TakeAll) where
// a record read value by value is checked by Next: for every record, sound
// or broken, both must find the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "buffer_fixtures.h"

namespace folio::dataset::testing {
namespace {

using Rule = CBinaryDataBuffer::LengthRule;

// The value sizes Next reads, or none when it finds the record broken.
std::vector<std::uint32_t> SizesByNext(const CBinaryDataBuffer::Record& record, const std::vector<Rule>& rules) {
  CBinaryDataBuffer::RecordValues values(record, rules.size());
  std::vector<std::uint32_t> sizes;
  std::string_view bytes;
  for (const Rule& rule : rules) {
    if (!values.Next(rule, bytes)) return {};
    sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  sizes.push_back(0xFFFFFFFFu);  // read whole
  return sizes;
}

std::vector<std::uint32_t> SizesByTakeAll(const CBinaryDataBuffer::Record& record, const std::vector<Rule>& rules) {
  CBinaryDataBuffer::RecordValues values(record, rules.size());
  std::vector<std::uint32_t> sizes;
  if (!values.TakeAll(rules.data(), [&](std::uint32_t size) { sizes.push_back(size); })) return {};
  // Past the last value: the record's end.
  if (!rules.empty()) EXPECT_EQ(values.Here(), record.data + record.length);
  sizes.push_back(0xFFFFFFFFu);
  return sizes;
}

// Every placement of the values' offsets over a small area, for records of
// none to three values of a text of at most 3 bytes, an int of exactly 4
// and a value of any length: offsets in or out of order, past the area or
// in it (far past it too, where a length would wrap), lengths allowed or
// not.
TEST(RecordValuesTest, TakeAllFindsWhatNextFindsForEveryRecord) {
  const std::vector<Rule> kinds = {{0, 3}, {4, 0}, {0, ~std::uint64_t(0)}};
  int sound = 0, broken = 0;
  for (std::size_t count = 0; count <= kinds.size(); ++count) {
    const std::vector<Rule> rules(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::uint32_t area = 0; area <= 9; ++area) {
      std::vector<std::uint32_t> places;
      for (std::uint32_t o = 0; o <= area + 2; ++o) places.push_back(o);
      places.insert(places.end(), {0x7FFFFFFFu, 0xFFFFFFFEu});
      std::vector<std::size_t> at(count, 0);  // each offset's place
      for (;;) {
        std::string bytes = fixtures::Int(2);
        for (std::size_t p : at) bytes += fixtures::Int(places[p]);
        bytes += std::string(area, 'v');
        const CBinaryDataBuffer::Record record{reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<std::uint32_t>(bytes.size())};
        const std::vector<std::uint32_t> expected = SizesByNext(record, rules);
        ASSERT_EQ(SizesByTakeAll(record, rules), expected) << "count " << count << " area " << area;
        ++(expected.empty() ? broken : sound);
        // The next placement, the first offset fastest.
        std::size_t i = 0;
        while (i < count && ++at[i] == places.size()) at[i++] = 0;
        if (i == count) break;
      }
    }
  }
  EXPECT_GT(sound, 100);
  EXPECT_GT(broken, 1000);
}

}  // namespace
}  // namespace folio::dataset::testing
