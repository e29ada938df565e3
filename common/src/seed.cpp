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

// The round function F on the right half (r0, r1) with one round's keys.
void RoundF(DWORD k0, DWORD k1, DWORD r0, DWORD r1, DWORD& f0, DWORD& f1) {
  DWORD c = r0 ^ k0;
  DWORD d = r1 ^ k1;
  DWORD t1 = G(c ^ d);
  DWORD t2 = G(t1 + c);
  DWORD t3 = G(t2 + t1);
  f1 = t3;
  f0 = t3 + t2;
}

// Sixteen Feistel rounds, walked forwards (encipher) or
// backwards (decipher). The halves are not swapped after the last round.
void Rounds(std::span<BYTE, 16> block, const SeedRoundKeys& rk, bool forwards) {
  DWORD l0 = LoadWord(&block[0]), l1 = LoadWord(&block[4]);
  DWORD r0 = LoadWord(&block[8]), r1 = LoadWord(&block[12]);
  for (int n = 0; n < 16; ++n) {
    int round = forwards ? n : 15 - n;
    DWORD f0, f1;
    RoundF(rk[2 * round], rk[2 * round + 1], r0, r1, f0, f1);
    DWORD n0 = l0 ^ f0, n1 = l1 ^ f1;
    l0 = r0;
    l1 = r1;
    r0 = n0;
    r1 = n1;
  }
  StoreWord(&block[0], r0);
  StoreWord(&block[4], r1);
  StoreWord(&block[8], l0);
  StoreWord(&block[12], l1);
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

void SeedEncryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys) { Rounds(block, roundKeys, true); }

void SeedDecryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys) { Rounds(block, roundKeys, false); }

}  // namespace folio::common
