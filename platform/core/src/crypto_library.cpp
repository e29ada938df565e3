#include "core/crypto_library.h"

namespace folio::core {

namespace {

bool Load(CryptoLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libcrypto.so.3", FOLIO_CRYPTO_CALLS); }

}  // namespace

const CryptoLibrary* Crypto() { return SystemLibraryTable<CryptoLibrary, Load>(); }

}  // namespace folio::core
