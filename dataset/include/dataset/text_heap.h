// TextHeap: the texts of a record store's text cells. A cell holds a 32-bit
// handle (0 is the empty text); the text sits in a chunk as a header unit
// followed by its code units. Chunks never move, so handles stay valid until
// the store compacts the heap; replaced texts are counted as garbage until
// then.
//
// Most texts a page loads (codes, names, dates, numbers as text) are made
// of code units below 0x100: such a text is kept one byte per unit, which
// halves what a load writes and holds. Every text has one form only (one
// byte per unit when it can, else two), so equal texts are equal bytes.
// Reading a text kept narrow widens it into a buffer of the caller's.
//
// Loads store many cells of columns with few distinct values (codes, dates,
// states): PutRepeated keeps such texts once, in a pool of their own that is
// neither compacted nor counted as garbage, and hands every cell of the same
// text the same handle. A lane (the store's field) whose texts turn out to
// be mostly distinct stops looking them up and stores them as Put does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/bulk_arena.h"

namespace folio::dataset {

class TextHeap {
 public:
  using Handle = std::uint32_t;
  // A record's header unit: below kNarrow the length of a text kept two
  // bytes a unit, from kNarrow on (up to kNarrow + kLongestNarrow) that of
  // one kept a byte a unit (text_heap.cpp tells the whole form).
  static constexpr char16_t kNarrow = 0x8000;
  static constexpr std::size_t kLongestNarrow = 0x7FFE;

  // A stored text as it is kept: one byte per code unit or two.
  class View {
   public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char16_t operator[](std::size_t i) const {
      return m_narrow ? static_cast<const unsigned char*>(m_data)[i] : static_cast<const char16_t*>(m_data)[i];
    }
    bool narrow() const { return m_narrow; }
    // The stored bytes: equal texts have equal bytes, of the same form.
    std::string_view bytes() const {
      return {static_cast<const char*>(m_data), m_narrow ? m_size : m_size * sizeof(char16_t)};
    }

   private:
    friend class TextHeap;
    const void* m_data = nullptr;
    std::uint32_t m_size = 0;
    bool m_narrow = true;
  };

  View Peek(Handle h) const;
  // The text as code units: a view of the heap when it is kept two bytes a
  // unit, else of `buffer`, which it is widened into.
  std::u16string_view Read(Handle h, std::u16string& buffer) const;
  bool Equals(Handle h, std::u16string_view text) const;
  // `bytes` read as code units below 0x100, one a byte.
  bool Equals(Handle h, std::string_view bytes) const;
  // Code-unit order of two stored texts: negative, 0 or positive.
  int Compare(Handle a, Handle b) const;

  // Stores a copy; throws std::bad_alloc when memory or handles run out.
  // Texts are at most 65534 code units long (column sizes stay far below).
  Handle Put(std::u16string_view text);
  Handle Put(std::string_view bytes) {
    // Loads put millions of short texts: one that fits the last chunk goes
    // there at once.
    Handle h;
    if (bytes.empty() || bytes.size() > kLongestNarrow) return PutBytes(bytes);
    char16_t* const p = m_own.Room(NarrowUnits(bytes.size()), h);
    if (!p) return PutBytes(bytes);
    WriteNarrow(p, bytes);
    m_used += NarrowUnits(bytes.size());
    return h;
  }
  // A text kept a byte a unit, of at most `n` units (kLongestNarrow at
  // most), whose bytes are written straight into its record: write(out)
  // puts them at `out`, which has room for `n` rounded up to eight, and
  // answers how many are the text's, or a negative number to keep none.
  // False for the latter; else `h` is the text's handle (0 for the empty
  // text).
  template <class Write>
  [[gnu::always_inline]] bool PutNarrow(std::size_t n, Write write, Handle& h) {
    const std::uint32_t room = NarrowUnits((n + 7) & ~std::size_t(7));
    Handle at;
    char16_t* p = m_own.Room(room, at);
    if (!p) p = m_own.Allot(room, at);
    const std::ptrdiff_t written = write(reinterpret_cast<unsigned char*>(p + 1));
    const std::uint32_t units = written > 0 ? NarrowUnits(static_cast<std::size_t>(written)) : 0;
    m_own.fill -= room - units;  // the record is the last chunk's last
    if (written < 0) return false;
    h = 0;
    if (written > 0) {
      p[0] = NarrowHeader(static_cast<std::size_t>(written));
      m_used += units;
      h = at;
    }
    return true;
  }
  // Whether PutRepeated still looks the texts of `lane` up.
  bool Repeats(int lane) const {
    // A lane with a state (the common case, tested first), else any lane
    // not yet seen.
    const auto at = static_cast<std::size_t>(lane);
    return at < m_laneStates.size() ? m_laneStates[at] != kOff : lane >= 0;
  }
  // As Put, for a text of `lane` that other cells of the lane may hold too:
  // the handle of the same text kept before, when there is one.
  Handle PutRepeated(int lane, std::u16string_view text);
  Handle PutRepeated(int lane, std::string_view bytes) {
    if (static_cast<std::size_t>(lane) < m_laneStates.size() && m_laneStates[lane] == kOff) return Put(bytes);
    return PutRepeatedBytes(lane, bytes);
  }
  // As PutRepeated, for a text of one to eight bytes of 1 to 0x7F given
  // with the word that holds them (the first in its lowest byte, zeros
  // above the last): a text kept before is found by its word alone, which
  // no other text has.
  Handle PutRepeatedWord(int lane, std::string_view text, std::uint64_t word) {
    if (static_cast<std::size_t>(lane) < m_lanes.size() && m_lanes[lane]) {
      Lane& l = *m_lanes[lane];
      const std::size_t slot = l.WordSlot(word);
      ++l.lookups;
      if (l.words[slot] == word) {
        ++l.hits;
        return l.slots[slot];
      }
      return KeepWord(lane, text, word);
    }
    return OpenWordLane(lane, text, word);
  }
  // The text is no longer referenced by any cell.
  void Release(Handle h) {
    if (h && !(h & kRepeated)) m_garbage += RecordUnits(h);
  }
  // The handle of `h` of `from` in this heap, a fresh one being compacted:
  // own texts are copied, repeated ones keep their handle (TakeRepeated
  // brings their pool over once every cell is moved).
  Handle Keep(const TextHeap& from, Handle h);
  void TakeRepeated(TextHeap& from);
  void Clear();

  // Worth compacting: more than half of what is held is garbage.
  bool WantsCompaction() const { return m_garbage > (1u << 16) && m_garbage * 2 > m_used; }
  std::size_t Bytes() const { return m_own.arena.Bytes() + m_repeated.arena.Bytes(); }

 private:
  static constexpr Handle kRepeated = 0x80000000u;
  struct Area {
    std::vector<char16_t*> chunks;  // in arena
    BulkArena arena;
    std::uint32_t chunkSize = 0;  // capacity of the last chunk, in units
    std::uint32_t fill = 0;       // units used in the last chunk
    // Room for a record of `units` units in the last chunk, or null: its
    // handle (without the pool's flag) and where it goes.
    char16_t* Room(std::uint32_t units, Handle& h) {
      // Without chunks the size is 0, which no record (of a unit at
      // least) fits.
      if (fill + units > chunkSize) return nullptr;
      h = static_cast<Handle>(((chunks.size() - 1) << 16) | fill);
      char16_t* const p = chunks.back() + fill;
      fill += units;
      return p;
    }
    // As Room, in a new chunk when the last one has none.
    char16_t* Allot(std::uint32_t units, Handle& h);
    // The handle of a copy of `text`, and the units its record takes.
    template <class Text>
    Handle Put(Text text, Handle flag, std::uint32_t& recordUnits);
  };
  // The texts of one lane seen lately, by a hash of the text. A slot that
  // PutRepeatedWord filled also holds its text's word, else 0. The table is
  // as large as the texts kept ask, up to kMostSlots: a load of thousands
  // of columns and a few rows gives each column a few slots, not a table
  // for thousands of texts.
  struct Lane {
    static constexpr unsigned kMostBits = 12;
    static constexpr unsigned kFirstBits = 4;
    Lane() : slots(std::size_t(1) << kFirstBits), words(slots.size()) {}
    std::size_t WordSlot(std::uint64_t word) const { return (word * 0x9E3779B97F4A7C15ull) >> (64 - bits); }
    std::size_t TextSlot(std::uint32_t hash) const { return hash & (slots.size() - 1); }
    std::vector<Handle> slots;
    std::vector<std::uint64_t> words;
    unsigned bits = kFirstBits;
    std::uint32_t lookups = 0, hits = 0, kept = 0;
  };
  // A text was kept in the lane: its table grows while it holds more than
  // a sixteenth of its slots, so that texts seldom share one.
  void Grown(Lane& l) const;
  enum LaneState : std::uint8_t { kUnseen, kOn, kOff };

  template <class Text>
  Handle PutText(Text text);
  Handle PutBytes(std::string_view bytes);
  Handle PutRepeatedBytes(int lane, std::string_view bytes);
  template <class Text>
  Handle PutRepeatedText(int lane, Text text);
  // A text of PutRepeatedWord looked up and not found.
  Handle KeepWord(int lane, std::string_view text, std::uint64_t word);
  // A text of PutRepeatedWord whose lane has no table: the lane's first
  // text, or one given up.
  Handle OpenWordLane(int lane, std::string_view text, std::uint64_t word);
  // The lane's table, made on its first text; null for no lane or one given
  // up.
  Lane* OpenLane(int lane);
  // After a lookup of `l` that found nothing: false when the lane is given
  // up (mostly distinct texts), its table dropped.
  bool StillRepeats(int lane, Lane& l);

  // The record of a text kept a byte a unit (kLongestNarrow at most): its
  // units, and the record written at `p` (text_heap.cpp tells the form).
  static std::uint32_t NarrowUnits(std::size_t n) { return 1 + static_cast<std::uint32_t>((n + 1) / 2); }
  static char16_t NarrowHeader(std::size_t n) { return static_cast<char16_t>(kNarrow + n); }
  template <class Text>
  static void WriteNarrow(char16_t* p, Text text) {
    const std::size_t n = text.size();
    p[0] = NarrowHeader(n);
    auto* bytes = reinterpret_cast<unsigned char*>(p + 1);
    if constexpr (sizeof(text[0]) == 1)
      std::memcpy(bytes, text.data(), n);
    else
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(text[i]);
  }

  const char16_t* Record(Handle h) const {
    const Area& area = h & kRepeated ? m_repeated : m_own;
    return area.chunks[(h & ~kRepeated) >> 16] + (h & 0xFFFF);
  }
  // Units the record of `h` takes, header included.
  std::uint32_t RecordUnits(Handle h) const;

  Area m_own;
  Area m_repeated;
  std::vector<std::unique_ptr<Lane>> m_lanes;
  std::vector<LaneState> m_laneStates;
  std::size_t m_used = 0;  // own units handed out, garbage included
  std::size_t m_garbage = 0;
};

}  // namespace folio::dataset
