#include "common/crypto_settings.h"

#include <algorithm>
#include <mutex>

namespace folio::common {
namespace {

// The one fixed block the system ships with. Session keys, screen documents
// and install information each have their own setting, all defaulting to it.
constexpr SeedKey kDefaultKeyBlock = {0xBE, 0xA7, 0x5E, 0x2D, 0xED, 0xD8, 0x8D, 0xB4,
                                      0xD9, 0x23, 0x86, 0xA1, 0x0B, 0x83, 0xC9, 0x66};
constexpr std::string_view kDefaultDocumentPass = "QZ58VN31K";
constexpr std::string_view kDefaultInstallInfoPass = "9EW6PYACW";

std::mutex g_readerLock;
CryptoSettingReader g_reader;

std::optional<std::string> Read(std::u16string_view name) {
  CryptoSettingReader reader;
  {
    std::lock_guard lock(g_readerLock);
    reader = g_reader;
  }
  if (!reader) return std::nullopt;
  return reader(name);
}

SeedKey ReadBlock(std::u16string_view name) {
  auto value = Read(name);
  if (!value || value->size() != kDefaultKeyBlock.size()) return kDefaultKeyBlock;
  SeedKey block;
  std::copy(value->begin(), value->end(), block.begin());
  return block;
}

std::string ReadPassString(std::u16string_view name, std::string_view fallback) {
  auto value = Read(name);
  if (!value || value->empty()) return std::string(fallback);
  return std::move(*value);
}

}  // namespace

SeedKey SessionKeyMask() { return ReadBlock(u"SessionKeyMask"); }

SeedKey DocumentKeyBlock() { return ReadBlock(u"DocumentKeyBlock"); }

std::string DocumentPassString() { return ReadPassString(u"DocumentPassString", kDefaultDocumentPass); }

SeedKey InstallInfoKeyBlock() { return ReadBlock(u"InstallInfoKeyBlock"); }

std::string InstallInfoPassString() { return ReadPassString(u"InstallInfoPassString", kDefaultInstallInfoPass); }

void SetCryptoSettingReader(CryptoSettingReader reader) {
  std::lock_guard lock(g_readerLock);
  g_reader = std::move(reader);
}

}  // namespace folio::common
