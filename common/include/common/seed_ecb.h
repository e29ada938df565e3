// SEED over whole buffers: the key-from-text derivation shared by session
// keys, screen-document envelopes and install-information envelopes, ECB over
// 16-byte blocks, and the session-key buffer routines of data-set loads and
// transactions.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/seed.h"

namespace folio::common {

// The 16-byte user key for a text: a text of 1 to 16 characters repeated from
// its start to fill 16 bytes; any other text (empty, or longer than 16) folded
// by XOR, its first 128 bytes at most, byte i into position i mod 16. The
// result is XOR-ed with fixedBlock. The same text and block always give the
// same key.
SeedKey SeedKeyFromText(std::string_view text, const SeedKey& fixedBlock);

// ECB in place: every 16-byte block on its own, in order. A length of 0 or one
// that is not a multiple of 16 answers false and leaves the data unchanged.
bool SeedEncryptEcb(const SeedKey& userKey, std::span<BYTE> data);
bool SeedDecryptEcb(const SeedKey& userKey, std::span<BYTE> data);

// The derivations of each use, each with its own fixed-block setting:
// session-key texts (data-set loads, transactions);
SeedKey SeedKeyFromSessionKey(std::string_view keyText);
// enciphered screen documents, under the document pass string;
SeedKey DocumentEnvelopeKey();
// enciphered install information, under the pass string the envelope calls
// for (the stored InstallInfoPassString() or a domain).
SeedKey InstallInfoEnvelopeKey(std::string_view passString);

// Enciphers data under a session-key text. A length that is not a multiple of
// 16 is padded to the next multiple: the padding is zero bytes except the
// last, which holds the number of bytes added (1..15). A length that already
// is a multiple of 16 (0 included) gets no padding block.
std::vector<BYTE> SeedEncryptBuffer(std::string_view keyText, std::span<const BYTE> data);

// Deciphers data in place under a session-key text; refuses (false, data
// unchanged) a length of 0 or one that is not a multiple of 16. No padding is
// removed: the enciphered texts are Base64, whose decoder skips it.
bool SeedDecryptBuffer(std::string_view keyText, std::span<BYTE> data);

}  // namespace folio::common
