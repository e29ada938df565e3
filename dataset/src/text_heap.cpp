#include "dataset/text_heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace folio::dataset {
namespace {
constexpr std::uint32_t kFirstChunk = 256;
constexpr std::uint32_t kMaxChunk = 1u << 16;  // offsets are 16 bits
constexpr std::size_t kMaxChunks = 1u << 15;   // the top bit of a handle marks the repeated pool

// Texts longer than this are seldom repeated, and cost more to compare.
constexpr std::size_t kLongestRepeated = 64;
// A lane is judged once it has looked this many texts up: it stays on when
// at least half of them were found.
constexpr std::uint32_t kTrialLookups = 2048;
// At most this many texts are kept for one lane: a column of more distinct
// values than its slots hold keeps replacing them, and stops there.
constexpr std::uint32_t kMostKept = 16384;

std::uint32_t Hash(std::u16string_view text) {
  std::uint32_t h = 2166136261u;
  for (char16_t c : text) h = (h ^ c) * 16777619u;
  return h ^ (h >> 15);
}
}  // namespace

TextHeap::Handle TextHeap::Area::Put(std::u16string_view text, Handle flag) {
  const std::uint32_t need = static_cast<std::uint32_t>(text.size()) + 1;
  if (need > kMaxChunk - 1) throw std::bad_alloc();
  if (chunks.empty() || fill + need > chunkSize) {
    if (chunks.size() == kMaxChunks) throw std::bad_alloc();
    std::uint32_t size = chunks.empty() ? kFirstChunk : std::min(chunkSize * 2, kMaxChunk);
    while (size < need + 1) size *= 2;
    chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    chunkSize = size;
    fill = chunks.size() == 1 ? 1 : 0;  // handle 0 means the empty text
    reserved += size;
  }
  Handle h = flag | static_cast<Handle>(((chunks.size() - 1) << 16) | fill);
  char16_t* p = chunks.back().get() + fill;
  p[0] = static_cast<char16_t>(text.size());
  std::memcpy(p + 1, text.data(), text.size() * sizeof(char16_t));
  fill += need;
  return h;
}

TextHeap::Handle TextHeap::Put(std::u16string_view text) {
  if (text.empty()) return 0;
  Handle h = m_own.Put(text, 0);
  m_used += text.size() + 1;
  return h;
}

TextHeap::Handle TextHeap::PutRepeated(int lane, std::u16string_view text) {
  if (text.empty()) return 0;
  const std::size_t n = static_cast<std::size_t>(lane);
  if (lane < 0 || text.size() > kLongestRepeated) return Put(text);
  if (n >= m_laneStates.size()) {
    m_laneStates.resize(n + 1, kUnseen);
    m_lanes.resize(n + 1);
  }
  if (m_laneStates[n] == kOff) return Put(text);
  if (m_laneStates[n] == kUnseen) {
    m_lanes[n] = std::make_unique<Lane>();
    m_laneStates[n] = kOn;
  }
  Lane& l = *m_lanes[n];
  Handle& slot = l.slots[Hash(text) % Lane::kSlots];
  ++l.lookups;
  if (slot && Get(slot) == text) {
    ++l.hits;
    return slot;
  }
  if ((l.lookups >= kTrialLookups && l.hits * 2 < l.lookups) || l.kept >= kMostKept) {
    // Mostly distinct texts: the lane is given up (the texts kept stay,
    // their cells hold them).
    m_laneStates[n] = kOff;
    m_lanes[n].reset();
    return Put(text);
  }
  slot = m_repeated.Put(text, kRepeated);
  ++l.kept;
  return slot;
}

void TextHeap::TakeRepeated(TextHeap& from) {
  m_repeated = std::move(from.m_repeated);
  m_lanes = std::move(from.m_lanes);
  m_laneStates = std::move(from.m_laneStates);
  from.m_repeated = Area();
  from.m_lanes.clear();
  from.m_laneStates.clear();
}

void TextHeap::Clear() { *this = TextHeap(); }

}  // namespace folio::dataset
