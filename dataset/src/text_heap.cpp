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

// A code unit of a text given as units or as bytes (each byte one unit).
inline char16_t Unit(char16_t c) { return c; }
inline char16_t Unit(char c) { return static_cast<unsigned char>(c); }

// Of a text given as units, as bytes, or as it is kept (a View).
template <class Text>
std::uint32_t Hash(const Text& text) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < text.size(); ++i) h = (h ^ Unit(text[i])) * 16777619u;
  return h ^ (h >> 15);
}

// A record is a header unit and the text's units:
//   below 0x8000         two bytes a unit, the header its length;
//   0x8000 to 0xFFFE     one byte a unit, the length the header less 0x8000,
//                        the bytes filling (length + 1) / 2 units;
//   0xFFFF               two bytes a unit, the length in the next unit
//                        (texts of 0x8000 units and more).
constexpr char16_t kNarrow = TextHeap::kNarrow;
constexpr char16_t kLongWide = 0xFFFF;
constexpr std::size_t kLongestNarrow = TextHeap::kLongestNarrow;

bool FitsNarrow(std::u16string_view text) {
  if (text.size() > kLongestNarrow) return false;
  char16_t all = 0;
  for (char16_t c : text) all |= c;
  return all < 0x100;
}
bool FitsNarrow(std::string_view bytes) { return bytes.size() <= kLongestNarrow; }

template <class A, class B>
int CompareUnits(const A* a, std::size_t an, const B* b, std::size_t bn) {
  const std::size_t n = std::min(an, bn);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return an == bn ? 0 : (an < bn ? -1 : 1);
}
}  // namespace

char16_t* TextHeap::Area::Allot(std::uint32_t units, Handle& h) {
  if (char16_t* p = Room(units, h)) return p;
  if (chunks.size() == kMaxChunks) throw std::bad_alloc();
  const std::uint32_t start = chunks.empty() ? 1 : 0;  // handle 0 means the empty text
  std::uint32_t size = chunks.empty() ? kFirstChunk : std::min(chunkSize * 2, kMaxChunk);
  while (size < start + units && size < kMaxChunk) size *= 2;
  chunks.reserve(chunks.size() + 1);
  chunks.push_back(static_cast<char16_t*>(arena.Take(size * sizeof(char16_t))));
  chunkSize = size;
  fill = start;
  // Only a text of the largest size misses the first chunk's room.
  return Allot(units, h);
}

template <class Text>
TextHeap::Handle TextHeap::Area::Put(Text text, Handle flag, std::uint32_t& recordUnits) {
  const std::size_t n = text.size();
  const bool narrow = FitsNarrow(text);
  const std::size_t units = narrow ? NarrowUnits(n) : (n < kNarrow ? 1 + n : 2 + n);
  if (units > kMaxChunk) throw std::bad_alloc();
  Handle h;
  recordUnits = static_cast<std::uint32_t>(units);
  char16_t* p = Allot(recordUnits, h);
  if (narrow) {
    WriteNarrow(p, text);
  } else {
    if (n < kNarrow) {
      p[0] = static_cast<char16_t>(n);
      ++p;
    } else {
      p[0] = kLongWide;
      p[1] = static_cast<char16_t>(n);
      p += 2;
    }
    if constexpr (sizeof(text[0]) == 2)
      std::memcpy(p, text.data(), n * sizeof(char16_t));
    else
      for (std::size_t i = 0; i < n; ++i) p[i] = Unit(text[i]);
  }
  return flag | h;
}

TextHeap::View TextHeap::Peek(Handle h) const {
  View v;
  if (h == 0) {
    v.m_data = "";
    return v;
  }
  const char16_t* p = Record(h);
  if (p[0] < kNarrow) {
    v.m_data = p + 1;
    v.m_size = p[0];
    v.m_narrow = false;
  } else if (p[0] != kLongWide) {
    v.m_data = p + 1;
    v.m_size = p[0] - kNarrow;
  } else {
    v.m_data = p + 2;
    v.m_size = p[1];
    v.m_narrow = false;
  }
  return v;
}

std::uint32_t TextHeap::RecordUnits(Handle h) const {
  const char16_t* p = Record(h);
  if (p[0] < kNarrow) return 1u + p[0];
  if (p[0] != kLongWide) return 1u + (p[0] - kNarrow + 1u) / 2;
  return 2u + p[1];
}

std::u16string_view TextHeap::Read(Handle h, std::u16string& buffer) const {
  const View v = Peek(h);
  if (!v.m_narrow) return {static_cast<const char16_t*>(v.m_data), v.m_size};
  if (v.m_size == 0) return std::u16string_view(u"", 0);
  buffer.resize(v.m_size);
  const auto* bytes = static_cast<const unsigned char*>(v.m_data);
  for (std::size_t i = 0; i < v.m_size; ++i) buffer[i] = bytes[i];
  return buffer;
}

bool TextHeap::Equals(Handle h, std::u16string_view text) const {
  const View v = Peek(h);
  if (v.m_size != text.size()) return false;
  if (!v.m_narrow) return std::u16string_view(static_cast<const char16_t*>(v.m_data), v.m_size) == text;
  return CompareUnits(static_cast<const unsigned char*>(v.m_data), v.m_size, text.data(), text.size()) == 0;
}

bool TextHeap::Equals(Handle h, std::string_view bytes) const {
  const View v = Peek(h);
  if (v.m_size != bytes.size()) return false;
  if (v.m_narrow) return std::memcmp(v.m_data, bytes.data(), bytes.size()) == 0;
  return CompareUnits(static_cast<const char16_t*>(v.m_data), v.m_size,
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 0;
}

int TextHeap::Compare(Handle a, Handle b) const {
  const View x = Peek(a), y = Peek(b);
  const auto* xb = static_cast<const unsigned char*>(x.m_data);
  const auto* yb = static_cast<const unsigned char*>(y.m_data);
  const auto* xw = static_cast<const char16_t*>(x.m_data);
  const auto* yw = static_cast<const char16_t*>(y.m_data);
  if (x.m_narrow && y.m_narrow) {
    const int order = std::memcmp(xb, yb, std::min(x.m_size, y.m_size));
    if (order) return order < 0 ? -1 : 1;
    return x.m_size == y.m_size ? 0 : (x.m_size < y.m_size ? -1 : 1);
  }
  if (x.m_narrow) return CompareUnits(xb, x.m_size, yw, y.m_size);
  if (y.m_narrow) return CompareUnits(xw, x.m_size, yb, y.m_size);
  return CompareUnits(xw, x.m_size, yw, y.m_size);
}

template <class Text>
TextHeap::Handle TextHeap::PutText(Text text) {
  if (text.empty()) return 0;
  std::uint32_t units;
  const Handle h = m_own.Put(text, 0, units);
  m_used += units;
  return h;
}

TextHeap::Handle TextHeap::Keep(const TextHeap& from, Handle h) {
  if (h == 0 || h & kRepeated) return h;
  const std::uint32_t units = from.RecordUnits(h);
  Handle kept;
  char16_t* p = m_own.Allot(units, kept);
  std::memcpy(p, from.Record(h), units * sizeof(char16_t));
  m_used += units;
  return kept;
}

TextHeap::Handle TextHeap::Put(std::u16string_view text) { return PutText(text); }
TextHeap::Handle TextHeap::PutBytes(std::string_view bytes) { return PutText(bytes); }
TextHeap::Handle TextHeap::PutRepeated(int lane, std::u16string_view text) { return PutRepeatedText(lane, text); }
TextHeap::Handle TextHeap::PutRepeatedBytes(int lane, std::string_view bytes) { return PutRepeatedText(lane, bytes); }

template <class Text>
TextHeap::Handle TextHeap::PutRepeatedText(int lane, Text text) {
  if (text.empty()) return 0;
  if (text.size() > kLongestRepeated) return Put(text);
  Lane* const open = OpenLane(lane);
  if (!open) return Put(text);
  Lane& l = *open;
  const std::size_t at = l.TextSlot(Hash(text));
  ++l.lookups;
  if (const Handle slot = l.slots[at]; slot && Equals(slot, text)) {
    ++l.hits;
    return slot;
  }
  if (!StillRepeats(lane, l)) return Put(text);
  std::uint32_t units;
  const Handle kept = l.slots[at] = m_repeated.Put(text, kRepeated, units);
  l.words[at] = 0;
  ++l.kept;
  Grown(l);
  return kept;
}

void TextHeap::Grown(Lane& l) const {
  if (l.bits >= Lane::kMostBits || (std::size_t(l.kept) << 4) <= l.slots.size()) return;
  Lane bigger;
  bigger.bits = l.bits + 1;
  bigger.slots.assign(std::size_t(1) << bigger.bits, 0);
  bigger.words.assign(bigger.slots.size(), 0);
  // The texts kept go to their places in the larger table (where two meet,
  // the later stays, as in the table itself).
  for (std::size_t i = 0; i < l.slots.size(); ++i) {
    if (!l.slots[i]) continue;
    const std::size_t at = l.words[i] ? bigger.WordSlot(l.words[i]) : bigger.TextSlot(Hash(Peek(l.slots[i])));
    bigger.slots[at] = l.slots[i];
    bigger.words[at] = l.words[i];
  }
  l.slots = std::move(bigger.slots);
  l.words = std::move(bigger.words);
  l.bits = bigger.bits;
}

TextHeap::Handle TextHeap::KeepWord(int lane, std::string_view text, std::uint64_t word) {
  Lane& l = *m_lanes[static_cast<std::size_t>(lane)];
  if (!StillRepeats(lane, l)) return Put(text);
  const std::size_t at = l.WordSlot(word);
  std::uint32_t units;
  const Handle kept = l.slots[at] = m_repeated.Put(text, kRepeated, units);
  l.words[at] = word;
  ++l.kept;
  Grown(l);
  return kept;
}

TextHeap::Lane* TextHeap::OpenLane(int lane) {
  const std::size_t n = static_cast<std::size_t>(lane);
  if (lane < 0) return nullptr;
  if (n >= m_laneStates.size()) {
    m_laneStates.resize(n + 1, kUnseen);
    m_lanes.resize(n + 1);
  }
  if (m_laneStates[n] == kOff) return nullptr;
  if (m_laneStates[n] == kUnseen) {
    m_lanes[n] = std::make_unique<Lane>();
    m_laneStates[n] = kOn;
  }
  return m_lanes[n].get();
}

TextHeap::Handle TextHeap::OpenWordLane(int lane, std::string_view text, std::uint64_t word) {
  return OpenLane(lane) ? PutRepeatedWord(lane, text, word) : Put(text);
}

bool TextHeap::StillRepeats(int lane, Lane& l) {
  if ((l.lookups < kTrialLookups || l.hits * 2 >= l.lookups) && l.kept < kMostKept) return true;
  // Mostly distinct texts: the lane is given up (the texts kept stay, their
  // cells hold them).
  m_laneStates[static_cast<std::size_t>(lane)] = kOff;
  m_lanes[static_cast<std::size_t>(lane)].reset();
  return false;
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
