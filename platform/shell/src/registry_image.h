// A copy of a registry key with everything under it, to put back when a
// change made by other code (a library's registration) must be undone.
#pragma once

#include <string>
#include <vector>

#include "com/registry.h"

namespace folio::shell {

struct RegistryImage {
  struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
  };
  struct Subkey;
  std::vector<Value> values;
  std::vector<Subkey> subkeys;
};

struct RegistryImage::Subkey {
  std::u16string name;
  RegistryImage image;
};

// False when the key cannot be read (it may not exist: then an empty image).
bool CaptureKey(HKEY root, const std::u16string& path, RegistryImage& image);
// Makes the key hold exactly what the image holds.
void RestoreKey(HKEY root, const std::u16string& path, const RegistryImage& image);

}  // namespace folio::shell
