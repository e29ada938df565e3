#include "common/crypto_settings.h"

#include <algorithm>
#include <mutex>

#include "com/registry.h"
#include "core/codepage.h"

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

// A binary value as its bytes, a text value in the system ANSI code page;
// nothing for a missing value or one of another type.
std::optional<std::string> ReadRegistry(std::u16string_view name, DWORD expectedType) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCryptoSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  const std::u16string valueName(name);
  std::optional<std::string> value;
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == expectedType) {
    std::string bytes(size, '\0');
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
        ERROR_SUCCESS) {
      bytes.resize(std::min<size_t>(size, bytes.size()));
      if (type == REG_BINARY) {
        value = std::move(bytes);
      } else {
        std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
        std::copy_n(bytes.data(), text.size() * sizeof(char16_t), reinterpret_cast<char*>(text.data()));
        text.resize(std::u16string_view(text.c_str()).size());  // up to the terminating zero
        value = core::ToNarrow(text, CP_ACP);
      }
    }
  }
  RegCloseKey(key);
  return value;
}

std::optional<std::string> Read(std::u16string_view name, DWORD type) {
  CryptoSettingReader reader;
  {
    std::lock_guard lock(g_readerLock);
    reader = g_reader;
  }
  if (!reader) return ReadRegistry(name, type);
  return reader(name);
}

SeedKey ReadBlock(std::u16string_view name) {
  auto value = Read(name, REG_BINARY);
  if (!value || value->size() != kDefaultKeyBlock.size()) return kDefaultKeyBlock;
  SeedKey block;
  std::copy(value->begin(), value->end(), block.begin());
  return block;
}

std::string ReadPassString(std::u16string_view name, std::string_view fallback) {
  auto value = Read(name, REG_SZ);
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
