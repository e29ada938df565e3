#include "curl_library.h"

#include "core/system_library.h"

namespace folio::net::detail {

namespace {

constexpr char kLibrary[] = "libcurl.so.4";

bool Load(CurlLibrary* c) {
  void* library = core::LoadSystemLibrary(kLibrary);
  if (!library) return false;
  bool all = true;
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_global_init", &c->globalInit);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_global_cleanup", &c->globalCleanup);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_easy_init", &c->easyInit);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_easy_cleanup", &c->easyCleanup);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_easy_setopt", &c->easySetopt);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_easy_getinfo", &c->easyGetinfo);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_easy_strerror", &c->easyStrerror);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_init", &c->multiInit);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_cleanup", &c->multiCleanup);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_add_handle", &c->multiAddHandle);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_remove_handle", &c->multiRemoveHandle);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_perform", &c->multiPerform);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_poll", &c->multiPoll);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_wakeup", &c->multiWakeup);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_multi_info_read", &c->multiInfoRead);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_share_init", &c->shareInit);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_share_cleanup", &c->shareCleanup);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_share_setopt", &c->shareSetopt);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_slist_append", &c->slistAppend);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_slist_free_all", &c->slistFreeAll);
  all &= core::SystemLibraryEntry(library, kLibrary, "curl_getdate", &c->getdate);
  return all;
}

}  // namespace

const CurlLibrary* Curl() { return core::SystemLibraryTable<CurlLibrary, Load>(); }

}  // namespace folio::net::detail
