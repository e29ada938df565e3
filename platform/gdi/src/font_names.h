// Windows face names and the installed families that stand in for them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

// Loads fontconfig's configuration and font list, once per process: the
// text engine and the font list call it before they first ask fontconfig.
void LoadFontConfiguration();

// The files and folders the loaded configuration came from (its
// configuration files and their folders, the per-user places it would read,
// its font folders), each with its state as it loaded; empty before it has.
std::vector<std::pair<std::string, std::string>> FontConfigurationSources();
// What chooses the configuration besides its files: the environment it
// reads, and the one that chooses the libraries loaded.
std::string FontConfigurationContext();

// The fontconfig family to ask for a face name; an empty face gives the
// generic family of the pitch and family byte.
std::string FamilyForFace(std::u16string_view face, BYTE pitchAndFamily);
// The fontconfig language of a character set (DEFAULT_CHARSET: the one of
// the system ANSI code page); empty when the set has no language of its own.
std::string LanguageOfCharset(BYTE charset);

struct InstalledFace {
  std::u16string face;   // as enumerated
  std::string family;    // the fontconfig family
  bool fixedPitch = false;
  std::vector<BYTE> charsets;  // character sets it covers
};
// The installed faces matching `face` (all when empty), each with the
// character sets it covers; faces standing in for Windows names are listed
// under those names.
std::vector<InstalledFace> InstalledFaces(std::u16string_view face);

}  // namespace folio::gdi
