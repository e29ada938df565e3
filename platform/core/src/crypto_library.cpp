#include "core/crypto_library.h"

#include "core/system_library.h"

namespace folio::core {

namespace {

constexpr char kLibrary[] = "libcrypto.so.3";

bool Load(CryptoLibrary* c) {
  void* library = LoadSystemLibrary(kLibrary);
  if (!library) return false;
  bool all = true;
#define FOLIO_CRYPTO_ENTRY(name) all &= SystemLibraryEntry(library, kLibrary, #name, &c->name);
  FOLIO_CRYPTO_CALLS(FOLIO_CRYPTO_ENTRY)
#undef FOLIO_CRYPTO_ENTRY
  return all;
}

}  // namespace

const CryptoLibrary* Crypto() { return SystemLibraryTable<CryptoLibrary, Load>(); }

}  // namespace folio::core
