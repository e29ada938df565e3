// The SEED block cipher (RFC 4269): 128-bit blocks, a 128-bit key, 16 rounds
// and 32 round-key words. Blocks and keys are read as 32-bit big-endian
// words, as the standard does, so the bytes agree with every other SEED
// implementation (the application servers, envelope writers, OpenSSL).
#pragma once

#include <array>
#include <span>

#include "core/types.h"

namespace folio::common {

inline constexpr size_t kSeedBlockSize = 16;

// A 16-byte SEED user key (also the shape of the fixed blocks that key
// derivations mix into it).
using SeedKey = std::array<BYTE, 16>;
// The 32 round-key words, two per round in round order.
using SeedRoundKeys = std::array<DWORD, 32>;

SeedRoundKeys SeedKeySchedule(std::span<const BYTE, 16> userKey);

// One block, in place.
void SeedEncryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys);
// The same rounds with the round keys in reverse order.
void SeedDecryptBlock(std::span<BYTE, 16> block, const SeedRoundKeys& roundKeys);
// Every whole block of `blocks`, in place, each on its own (ECB); several
// at a time, which is faster than one by one.
void SeedEncryptBlocks(std::span<BYTE> blocks, const SeedRoundKeys& roundKeys);
void SeedDecryptBlocks(std::span<BYTE> blocks, const SeedRoundKeys& roundKeys);

}  // namespace folio::common
