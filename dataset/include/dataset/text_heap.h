// TextHeap: the texts of a record store's text cells. A cell holds a 32-bit
// handle (0 is the empty text); the text sits in a chunk as its length
// followed by its code units. Chunks never move, so handles stay valid until
// the store compacts the heap; replaced texts are counted as garbage until
// then.
//
// Loads store many cells of columns with few distinct values (codes, dates,
// states): PutRepeated keeps such texts once, in a pool of their own that is
// neither compacted nor counted as garbage, and hands every cell of the same
// text the same handle. A lane (the store's field) whose texts turn out to
// be mostly distinct stops looking them up and stores them as Put does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace folio::dataset {

class TextHeap {
 public:
  using Handle = std::uint32_t;

  std::u16string_view Get(Handle h) const {
    if (h == 0) return std::u16string_view(u"", 0);
    const Area& area = h & kRepeated ? m_repeated : m_own;
    const char16_t* p = area.chunks[(h & ~kRepeated) >> 16].get() + (h & 0xFFFF);
    return {p + 1, p[0]};
  }
  // Stores a copy; throws std::bad_alloc when memory or handles run out.
  // Texts are at most 65534 code units long (column sizes stay far below).
  Handle Put(std::u16string_view text);
  // As Put, for a text of `lane` that other cells of the lane may hold too:
  // the handle of the same text kept before, when there is one.
  Handle PutRepeated(int lane, std::u16string_view text);
  // The text is no longer referenced by any cell.
  void Release(Handle h) {
    if (h && !(h & kRepeated)) m_garbage += Get(h).size() + 1;
  }
  // The handle of `h` of `from` in this heap, a fresh one being compacted:
  // own texts are copied, repeated ones keep their handle (TakeRepeated
  // brings their pool over once every cell is moved).
  Handle Keep(const TextHeap& from, Handle h) { return h & kRepeated ? h : Put(from.Get(h)); }
  void TakeRepeated(TextHeap& from);
  void Clear();

  // Worth compacting: more than half of what is held is garbage.
  bool WantsCompaction() const { return m_garbage > (1u << 16) && m_garbage * 2 > m_used; }
  std::size_t Bytes() const { return (m_own.reserved + m_repeated.reserved) * sizeof(char16_t); }

 private:
  static constexpr Handle kRepeated = 0x80000000u;
  struct Area {
    std::vector<std::unique_ptr<char16_t[]>> chunks;
    std::uint32_t chunkSize = 0;  // capacity of the last chunk, in units
    std::uint32_t fill = 0;       // units used in the last chunk
    std::size_t reserved = 0;
    Handle Put(std::u16string_view text, Handle flag);
  };
  // The texts of one lane seen lately, by a hash of the text.
  struct Lane {
    static constexpr std::size_t kSlots = 4096;
    std::array<Handle, kSlots> slots{};
    std::uint32_t lookups = 0, hits = 0, kept = 0;
  };
  enum LaneState : std::uint8_t { kUnseen, kOn, kOff };

  Area m_own;
  Area m_repeated;
  std::vector<std::unique_ptr<Lane>> m_lanes;
  std::vector<LaneState> m_laneStates;
  std::size_t m_used = 0;  // own units handed out, garbage included
  std::size_t m_garbage = 0;
};

}  // namespace folio::dataset
