// The keyboard layout: a US keyboard's scan codes and characters.
#pragma once

#include <string>

#include "core/types.h"

namespace folio::win::detail {

WORD ScanCodeOf(BYTE vk);
bool IsExtendedKey(BYTE vk);
BYTE VirtualKeyOfScan(WORD scan);
// The characters the key makes with the key state (256 bytes, high bit down,
// low bit toggled); empty for keys that make none.
std::u16string CharactersOf(BYTE vk, const BYTE* keyState);
// The unshifted character (upper-case for letters), or 0.
WCHAR PlainCharacterOf(BYTE vk);

}  // namespace folio::win::detail
