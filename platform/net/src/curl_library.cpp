#include "curl_library.h"

#include <dlfcn.h>

#include "core/system_library.h"

namespace folio::net::detail {

namespace {

// libcurl's builds differ in the TLS library they bring. The GnuTLS build
// is preferred: GnuTLS sets itself up when loaded, where the OpenSSL
// build's start sets up OpenSSL's algorithm tables, configuration and
// engines (near 2 MiB of libcrypto's pages) for every process that makes
// a transfer, https or not. Both speak the same interface.
constexpr const char* kGnuTlsBuild = "libcurl-gnutls.so.4";
constexpr const char* kOpenSslBuild = "libcurl.so.4";

// libcurl's start also starts libssh2 (its scp: and sftp:), which sets up
// OpenSSL's tables as well. Transfers here are http(s) only, so libssh2 is
// started first without its crypto library (as for a program that sets
// that up itself); OpenSSL would set itself up if ever used.
void StartSshWithoutCrypto() {
  constexpr int kInitNoCrypto = 0x0001;  // LIBSSH2_INIT_NO_CRYPTO
  void* ssh = ::dlopen("libssh2.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!ssh) return;  // a libcurl built without it
  if (auto init = reinterpret_cast<int (*)(int)>(::dlsym(ssh, "libssh2_init"))) init(kInitNoCrypto);
  ::dlclose(ssh);
}

bool Load(CurlLibrary* c) {
  const char* name = nullptr;
  void* library = core::LoadSystemLibrary({kGnuTlsBuild, kOpenSslBuild}, &name);
  if (!library) return false;
  StartSshWithoutCrypto();
  bool all = true;
  all &= core::SystemLibraryEntry(library, name, "curl_global_init", &c->globalInit);
  all &= core::SystemLibraryEntry(library, name, "curl_global_cleanup", &c->globalCleanup);
  all &= core::SystemLibraryEntry(library, name, "curl_easy_init", &c->easyInit);
  all &= core::SystemLibraryEntry(library, name, "curl_easy_cleanup", &c->easyCleanup);
  all &= core::SystemLibraryEntry(library, name, "curl_easy_setopt", &c->easySetopt);
  all &= core::SystemLibraryEntry(library, name, "curl_easy_getinfo", &c->easyGetinfo);
  all &= core::SystemLibraryEntry(library, name, "curl_easy_strerror", &c->easyStrerror);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_init", &c->multiInit);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_cleanup", &c->multiCleanup);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_add_handle", &c->multiAddHandle);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_remove_handle", &c->multiRemoveHandle);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_perform", &c->multiPerform);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_poll", &c->multiPoll);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_wakeup", &c->multiWakeup);
  all &= core::SystemLibraryEntry(library, name, "curl_multi_info_read", &c->multiInfoRead);
  all &= core::SystemLibraryEntry(library, name, "curl_share_init", &c->shareInit);
  all &= core::SystemLibraryEntry(library, name, "curl_share_cleanup", &c->shareCleanup);
  all &= core::SystemLibraryEntry(library, name, "curl_share_setopt", &c->shareSetopt);
  all &= core::SystemLibraryEntry(library, name, "curl_slist_append", &c->slistAppend);
  all &= core::SystemLibraryEntry(library, name, "curl_slist_free_all", &c->slistFreeAll);
  all &= core::SystemLibraryEntry(library, name, "curl_getdate", &c->getdate);
  return all;
}

}  // namespace

const CurlLibrary* Curl() { return core::SystemLibraryTable<CurlLibrary, Load>(); }

}  // namespace folio::net::detail
