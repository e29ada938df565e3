#include "common/seed_ecb.h"

#include <algorithm>

#include "common/crypto_settings.h"

namespace folio::common {
namespace {

bool ValidEcbLength(size_t length) { return length != 0 && length % kSeedBlockSize == 0; }

template <void (*Cipher)(std::span<BYTE>, const SeedRoundKeys&)>
bool Ecb(const SeedKey& userKey, std::span<BYTE> data) {
  if (!ValidEcbLength(data.size())) return false;
  Cipher(data, SeedKeySchedule(userKey));
  return true;
}

}  // namespace

SeedKey SeedKeyFromText(std::string_view text, const SeedKey& fixedBlock) {
  SeedKey key{};
  if (!text.empty() && text.size() <= key.size()) {
    for (size_t j = 0; j < key.size(); ++j) key[j] = static_cast<BYTE>(text[j % text.size()]);
  } else {
    const size_t folded = std::min<size_t>(text.size(), 128);
    for (size_t i = 0; i < folded; ++i) key[i % key.size()] ^= static_cast<BYTE>(text[i]);
  }
  for (size_t j = 0; j < key.size(); ++j) key[j] ^= fixedBlock[j];
  return key;
}

bool SeedEncryptEcb(const SeedKey& userKey, std::span<BYTE> data) { return Ecb<SeedEncryptBlocks>(userKey, data); }

bool SeedDecryptEcb(const SeedKey& userKey, std::span<BYTE> data) { return Ecb<SeedDecryptBlocks>(userKey, data); }

SeedKey SeedKeyFromSessionKey(std::string_view keyText) { return SeedKeyFromText(keyText, SessionKeyMask()); }

SeedKey DocumentEnvelopeKey() { return SeedKeyFromText(DocumentPassString(), DocumentKeyBlock()); }

SeedKey InstallInfoEnvelopeKey(std::string_view passString) {
  return SeedKeyFromText(passString, InstallInfoKeyBlock());
}

std::vector<BYTE> SeedEncryptBuffer(std::string_view keyText, std::span<const BYTE> data) {
  const size_t remainder = data.size() % kSeedBlockSize;
  const size_t padding = remainder == 0 ? 0 : kSeedBlockSize - remainder;
  std::vector<BYTE> out(data.size() + padding, 0);
  std::copy(data.begin(), data.end(), out.begin());
  if (padding > 0) out.back() = static_cast<BYTE>(padding);
  if (!out.empty()) SeedEncryptEcb(SeedKeyFromSessionKey(keyText), out);
  return out;
}

bool SeedDecryptBuffer(std::string_view keyText, std::span<BYTE> data) {
  if (!ValidEcbLength(data.size())) return false;
  return SeedDecryptEcb(SeedKeyFromSessionKey(keyText), data);
}

}  // namespace folio::common
