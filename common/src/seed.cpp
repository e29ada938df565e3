#include "common/seed.h"

#include <bit>

namespace folio::common {
namespace {

// The S-boxes are built at compile time from their definition rather than
// copied as tables: S1(x) = A1 * x^247 + 0xA9 and S2(x) = A2 * x^251 + 0x38 in
// GF(2^8) with the polynomial x^8 + x^6 + x^5 + x + 1, A1 and A2 being affine
// matrices over GF(2). Row k of a matrix gives output bit k as the parity of
// the row ANDed with the power.
constexpr BYTE GfMultiply(BYTE a, BYTE b) {
  unsigned product = 0;
  unsigned x = a;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= x;
    x <<= 1;
    if (x & 0x100) x ^= 0x163;
  }
  return static_cast<BYTE>(product);
}

constexpr BYTE GfPower(BYTE x, unsigned exponent) {
  BYTE result = 1;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = GfMultiply(result, x);
    x = GfMultiply(x, x);
  }
  return result;
}

constexpr BYTE Affine(const std::array<BYTE, 8>& rows, BYTE constant, BYTE y) {
  BYTE out = constant;
  for (int bit = 0; bit < 8; ++bit) {
    unsigned v = rows[bit] & y;
    v ^= v >> 4;
    v ^= v >> 2;
    v ^= v >> 1;
    if (v & 1) out ^= static_cast<BYTE>(1u << bit);
  }
  return out;
}

constexpr std::array<BYTE, 8> kA1 = {0x14, 0x88, 0x21, 0x45, 0x42, 0x85, 0xFE, 0x8A};
constexpr std::array<BYTE, 8> kA2 = {0x14, 0x42, 0x88, 0x8A, 0x21, 0xFE, 0x85, 0x45};

constexpr std::array<BYTE, 256> MakeSBox(const std::array<BYTE, 8>& rows, BYTE constant, unsigned exponent) {
  std::array<BYTE, 256> box{};
  for (unsigned x = 0; x < 256; ++x) box[x] = Affine(rows, constant, GfPower(static_cast<BYTE>(x), exponent));
  return box;
}

constexpr std::array<BYTE, 256> kS1 = MakeSBox(kA1, 0xA9, 247);
constexpr std::array<BYTE, 256> kS2 = MakeSBox(kA2, 0x38, 251);
static_assert(kS1[0] == 0xA9 && kS1[1] == 0x85 && kS1[255] == 0x9A);
static_assert(kS2[0] == 0x38 && kS2[1] == 0xE8 && kS2[255] == 0xB7);

// The G function folded into four tables, one per input byte: byte j of the
// input goes through S1 (even j) or S2 (odd j) and output byte k keeps the
// bits of mask m[(j + k) mod 4].
using GTable = std::array<std::array<DWORD, 256>, 4>;
constexpr GTable MakeGTable() {
  constexpr BYTE m[4] = {0xFC, 0xF3, 0xCF, 0x3F};
  GTable table{};
  for (int j = 0; j < 4; ++j) {
    for (unsigned x = 0; x < 256; ++x) {
      BYTE s = (j % 2 == 0) ? kS1[x] : kS2[x];
      DWORD word = 0;
      for (int k = 0; k < 4; ++k) word |= static_cast<DWORD>(s & m[(j + k) % 4]) << (8 * k);
      table[j][x] = word;
    }
  }
  return table;
}
constexpr GTable kG = MakeGTable();

constexpr DWORD G(DWORD x) {
  return kG[0][x & 0xFF] ^ kG[1][(x >> 8) & 0xFF] ^ kG[2][(x >> 16) & 0xFF] ^ kG[3][x >> 24];
}

DWORD LoadWord(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

void StoreWord(BYTE* p, DWORD w) {
  p[0] = static_cast<BYTE>(w >> 24);
  p[1] = static_cast<BYTE>(w >> 16);
  p[2] = static_cast<BYTE>(w >> 8);
  p[3] = static_cast<BYTE>(w);
}

// One round on `lanes` blocks at once: the left half of each gets F of its
// right half and the round's keys (k0, k1), in place, so that rounds only
// alternate which half plays which part and nothing is moved. F:
//   c = r0 ^ k0, d = r1 ^ k1; t1 = G(c ^ d); t2 = G(t1 + c); t3 = G(t2 + t1);
//   f0 = t3 + t2, f1 = t3.
// Several independent blocks side by side keep the processor's table
// lookups going while each block's chain of dependent lookups waits.
template <int Lanes>
inline void Round(DWORD (&l0)[Lanes], DWORD (&l1)[Lanes], const DWORD (&r0)[Lanes], const DWORD (&r1)[Lanes], DWORD k0,
                  DWORD k1) {
  DWORD c[Lanes], d[Lanes];
  for (int i = 0; i < Lanes; ++i) c[i] = r0[i] ^ k0, d[i] = r1[i] ^ k1;
  for (int i = 0; i < Lanes; ++i) d[i] = G(d[i] ^ c[i]);
  for (int i = 0; i < Lanes; ++i) c[i] = G(c[i] + d[i]);
  for (int i = 0; i < Lanes; ++i) d[i] = G(d[i] + c[i]);
  for (int i = 0; i < Lanes; ++i) l0[i] ^= d[i] + c[i], l1[i] ^= d[i];
}

// Sixteen Feistel rounds over `Lanes` consecutive blocks, the round keys
// walked forwards (encipher) or backwards (decipher). The halves are not
// swapped after the last round.
template <int Lanes, bool Forwards>
inline void Rounds(BYTE* blocks, const SeedRoundKeys& rk) {
  DWORD l0[Lanes], l1[Lanes], r0[Lanes], r1[Lanes];
  for (int i = 0; i < Lanes; ++i) {
    const BYTE* b = blocks + 16 * i;
    l0[i] = LoadWord(b), l1[i] = LoadWord(b + 4), r0[i] = LoadWord(b + 8), r1[i] = LoadWord(b + 12);
  }
  for (int n = 0; n < 16; n += 2) {
    const int a = Forwards ? n : 15 - n, b = Forwards ? n + 1 : 14 - n;
    Round<Lanes>(l0, l1, r0, r1, rk[2 * a], rk[2 * a + 1]);
    Round<Lanes>(r0, r1, l0, l1, rk[2 * b], rk[2 * b + 1]);
  }
  for (int i = 0; i < Lanes; ++i) {
    BYTE* b = blocks + 16 * i;
    StoreWord(b, r0[i]), StoreWord(b + 4, r1[i]), StoreWord(b + 8, l0[i]), StoreWord(b + 12, l1[i]);
  }
}

template <bool Forwards>
void Blocks(BYTE* data, size_t count, const SeedRoundKeys& rk) {
  constexpr int kLanes = 4;
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Rounds<kLanes, Forwards>(data + 16 * i, rk);
  for (; i < count; ++i) Rounds<1, Forwards>(data + 16 * i, rk);
}

}  // namespace

SeedRoundKeys SeedKeySchedule(std::span<const BYTE, 16> userKey) {
  DWORD k0 = LoadWord(&userKey[0]), k1 = LoadWord(&userKey[4]);
  DWORD k2 = LoadWord(&userKey[8]), k3 = LoadWord(&userKey[12]);
  SeedRoundKeys rk{};
  for (int i = 0; i < 16; ++i) {
    // KC_i: the golden-ratio constant rotated left by the round index.
    DWORD kc = std::rotl(DWORD{0x9E3779B9}, i);
    rk[2 * i] = G(k0 + k2 - kc);
    rk[2 * i + 1] = G(k1 - k3 + kc);
    if (i % 2 == 0) {
      // (k0 || k1) rotated right by 8 bits.
      DWORD t = k0;
      k0 = (k0 >> 8) | (k1 << 24);
      k1 = (k1 >> 8) | (t << 24);
    } else {
      // (k2 || k3) rotated left by 8 bits.
      DWORD t = k2;
      k2 = (k2 << 8) | (k3 >> 24);
      k3 = (k3 << 8) | (t >> 24);
    }
  }
  return rk;
}

void SeedEncryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys) {
  Rounds<1, true>(block.data(), roundKeys);
}

void SeedDecryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys) {
  Rounds<1, false>(block.data(), roundKeys);
}

void SeedEncryptBlocks(std::span<BYTE> blocks, const SeedRoundKeys& roundKeys) {
  Blocks<true>(blocks.data(), blocks.size() / kSeedBlockSize, roundKeys);
}

void SeedDecryptBlocks(std::span<BYTE> blocks, const SeedRoundKeys& roundKeys) {
  Blocks<false>(blocks.data(), blocks.size() / kSeedBlockSize, roundKeys);
}

}  // namespace folio::common
