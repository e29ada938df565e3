// KnownNames: attribute names the XML parser gave before, by where it gave
// them. The parser keeps one copy of each attribute name of no namespace
// and gives that copy again for every element that has the attribute: the
// engine finds such a name's size and number here by its address, without
// measuring it again. A name is found only while the bytes at its address
// are still its own (compared under the name's bytes and its end), so that
// an address given again for other bytes is never taken for the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio::dochost {

struct KnownName {
  // The aligned blocks the name lies in (at most two), as they were when it
  // was kept; without SSE2, the name and its end.
  alignas(16) char image[32];
  const char* at = nullptr;
  std::uint32_t size = 0;
  std::uint32_t id = 0;         // the number it was kept with
  std::uint32_t marks[2] = {};  // by block, the bytes compared (a bit each)
};

class KnownNames {
 public:
  // The name known at `at`, when the bytes there are still its own; null
  // otherwise.
  const KnownName* Find(const char* at) const {
    const KnownName* place = Place(at);
    if (place[0].at == at && Still(place[0], at)) return place;
    if (place[1].at == at && Still(place[1], at)) return place + 1;
    return nullptr;
  }
  // Whether the name of size bytes at `at` can be kept: its bytes and end
  // lie in two blocks at most.
  static bool Fits(const char* at, std::size_t size) {
#if defined(__SSE2__)
    return (reinterpret_cast<std::uintptr_t>(at) & 15) + size + 1 <= sizeof KnownName::image;
#else
    (void)at;
    return size + 1 <= sizeof KnownName::image;
#endif
  }
  // Keeps the name of size bytes at `at` (its end, a null, after them; it
  // Fits) with its number, first in its place (the one first there before
  // second).
  void Keep(const char* at, std::size_t size, std::uint32_t id) {
    KnownName* place = Place(at);
    KnownName kept;
    KeepBlocks(kept, at, size);
    kept.at = at;
    kept.size = static_cast<std::uint32_t>(size);
    kept.id = id;
    place[1] = place[0];
    place[0] = kept;
  }

 private:
  static constexpr std::size_t kPlaces = 32;

  // The address mixed, so that names kept side by side do not take each
  // other's place; two names that meet in one place both stay known.
  KnownName* Place(const char* at) { return const_cast<KnownName*>(static_cast<const KnownNames*>(this)->Place(at)); }
  const KnownName* Place(const char* at) const {
    const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(at) * 0x9E3779B97F4A7C15ull;
    static_assert(kPlaces == 32, "the top five bits pick the place");
    return m_names + 2 * (mixed >> 59);
  }

#if defined(__SSE2__)
  // (The second block is read only when the first holds the name's bytes
  // up to its end: the text at `at` goes on into it. An aligned block never
  // crosses a page: the bytes it holds past the text are there to read, no
  // part of the answer, and not the address sanitizer's business.)
  __attribute__((no_sanitize("address"))) static bool Still(const KnownName& known, const char* at) {
    const auto* block = reinterpret_cast<const __m128i*>(reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t{15});
    const auto* image = reinterpret_cast<const __m128i*>(known.image);
    auto same = [&](int i) {
      return static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(block + i), _mm_load_si128(image + i))));
    };
    if ((same(0) & known.marks[0]) != known.marks[0]) return false;
    return !known.marks[1] || (same(1) & known.marks[1]) == known.marks[1];
  }
  __attribute__((no_sanitize("address"))) static void KeepBlocks(KnownName& known, const char* at, std::size_t size) {
    const auto skip = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(at) & 15);
    const std::size_t end = skip + size + 1;  // (the end's byte compared too)
    const auto* block = reinterpret_cast<const __m128i*>(at - skip);
    auto* image = reinterpret_cast<__m128i*>(known.image);
    _mm_store_si128(image, _mm_load_si128(block));
    if (end > 16) _mm_store_si128(image + 1, _mm_load_si128(block + 1));
    known.marks[0] = ((end >= 16 ? 0x10000u : 1u << end) - 1) & ~((1u << skip) - 1);
    known.marks[1] = end > 16 ? (1u << (end - 16)) - 1 : 0;
  }
#else
  // (byte by byte up to the first that differs: a shorter text differs at
  // its end)
  static bool Still(const KnownName& known, const char* at) {
    for (std::size_t i = 0; i <= known.size; ++i)
      if (at[i] != known.image[i]) return false;
    return true;
  }
  static void KeepBlocks(KnownName& known, const char* at, std::size_t size) { std::memcpy(known.image, at, size + 1); }
#endif

  KnownName m_names[2 * kPlaces];
};

}  // namespace folio::dochost
