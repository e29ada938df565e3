// Key material that the system and its peers (application servers, writers of
// enciphered screen documents and install information) must share. None of it
// is compiled into a routine: each piece is a setting, a value under
// HKEY_LOCAL_MACHINE\SOFTWARE\Folio\Crypto, whose default is the value the
// peers use out of the box. Changing a setting means changing it on the peers
// too; the defaults are part of the formats.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/seed.h"

namespace folio::common {

// Registry key (under HKEY_LOCAL_MACHINE) that holds the values below.
inline constexpr char16_t kCryptoSettingsKey[] = u"SOFTWARE\\Folio\\Crypto";

// Value "SessionKeyMask" (REG_BINARY, 16 bytes): the block that the key of a
// session-key text is XOR-ed with before SEED uses it (data-set loads and
// transactions enciphered with UseEncrypt).
SeedKey SessionKeyMask();

// Value "DocumentKeyBlock" (REG_BINARY, 16 bytes): the block mixed into the
// key of enciphered screen documents ("vorl.secFLIO" envelopes).
SeedKey DocumentKeyBlock();

// Value "DocumentPassString" (REG_SZ): the pass string of enciphered screen
// documents; default "QZ58VN31K".
std::string DocumentPassString();

// Value "InstallInfoKeyBlock" (REG_BINARY, 16 bytes): the block mixed into the
// key of enciphered install information ("vorl.secJS01"/"vorl.secTL01").
SeedKey InstallInfoKeyBlock();

// Value "InstallInfoPassString" (REG_SZ): the stored pass string of
// "vorl.secTL01" install-information envelopes.
std::string InstallInfoPassString();

// The values are read when asked for, so a change to the registry counts
// from the next load, document or envelope on. A value that is missing or has
// the wrong form (a block that is not REG_BINARY of 16 bytes, a pass string
// that is not a non-empty REG_SZ) gives the default.
//
// Tests may read the values from elsewhere: given a value name, the value's
// bytes (text values as narrow text), or nothing when the value is not set.
// An empty reader restores the registry. Safe to call from any thread.
using CryptoSettingReader = std::function<std::optional<std::string>(std::u16string_view valueName)>;
void SetCryptoSettingReader(CryptoSettingReader reader);

}  // namespace folio::common
