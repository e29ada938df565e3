// A system library loaded when a feature first needs it rather than linked
// into the program: a library linked is loaded (and relocated) at every
// start, whether the run uses it or not.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace folio::core {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define FOLIO_SANITIZER_RUNTIME 1
#endif
#endif
#if !defined(FOLIO_SANITIZER_RUNTIME) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define FOLIO_SANITIZER_RUNTIME 1
#endif

// How a system library is loaded. Its calls bind when first made, as a
// linked library's do: binding them all at once (a large library brings
// dozens of its own) cost more than the load itself. A library built to be
// bound whole as it loads is bound so whatever is asked: libcurl and most of
// the libraries it brings (GnuTLS, libcrypto, LDAP) are. The library and the
// libraries it brings find each other's symbols first: otherwise every
// symbol one of them needs from another is first sought, in vain, through
// every library the program links (some sixty), which made the loader's
// symbol search three quarters of loading libcurl. They share no symbol with
// the program but the C library's and the other system libraries', each
// loaded once either way. The sanitizers' runtime (which must see every
// allocation) refuses that order, so their builds keep the program's first.
#ifdef FOLIO_SANITIZER_RUNTIME
constexpr int kSystemLibraryFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kSystemLibraryFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE | RTLD_DEEPBIND;
#endif

// How a module of the platform's own that a program loads on first use
// (the office and data-access modules) is loaded: it shares the program's
// libraries (the platform's modules, the C++ runtime) and the data they
// share by name (inline statics among them), so it binds as a linked
// library would, lazily, never ahead of the program's own symbols, and is
// never unloaded (its objects and threads may outlive any caller).
constexpr int kPlatformModuleFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE;

// Loads the first of `names` that the loader finds: builds of one library
// (one interface, different libraries of their own), the preferred first.
// *loaded names the one loaded. Null, with every name's reason on standard
// error, when none loads; a build missing while a later one loads is not
// an error. `flags` are dlopen's; a library of the program's own (which
// shares its data by name) is loaded without RTLD_DEEPBIND.
inline void* LoadSystemLibrary(std::initializer_list<const char*> names, const char** loaded = nullptr,
                               int flags = kSystemLibraryFlags) {
  std::string reasons;
  for (const char* name : names) {
    if (void* library = ::dlopen(name, flags)) {
      if (loaded) *loaded = name;
      return library;
    }
    const char* why = ::dlerror();
    reasons.append("folio: cannot load ").append(name).append(": ").append(why ? why : "").append("\n");
  }
  std::fputs(reasons.c_str(), stderr);
  return nullptr;
}

// Loads the library by its file name (as the loader finds it), kept for
// the life of the process; null, with the reason on standard error, when it
// cannot be loaded.
inline void* LoadSystemLibrary(const char* name, int flags = kSystemLibraryFlags) {
  return LoadSystemLibrary({name}, nullptr, flags);
}

// One entry point of a library LoadSystemLibrary loaded; false, with the
// reason on standard error, when it does not export it.
template <class Fn>
bool SystemLibraryEntry(void* library, const char* libraryName, const char* symbol, Fn* fn) {
  *fn = reinterpret_cast<Fn>(::dlsym(library, symbol));
  if (!*fn) std::fprintf(stderr, "folio: %s does not export %s\n", libraryName, symbol);
  return *fn != nullptr;
}

// The entry point of a module of the platform's own (kPlatformModuleFlags),
// the module loaded if it is not yet; null, the reason on standard error,
// when the module or its entry is missing.
template <class Fn>
Fn PlatformModuleEntry(const char* file, const char* symbol) {
  Fn entry = nullptr;
  void* module = LoadSystemLibrary(file, kPlatformModuleFlags);
  return module && SystemLibraryEntry(module, file, symbol, &entry) ? entry : nullptr;
}

// Tables named by a list: CALLS(X) applies X to the name of each call, and
// the table has a member of that name, the call's pointer.
#define FOLIO_SYSTEM_LIBRARY_MEMBER(name) decltype(&::name) name;
#define FOLIO_SYSTEM_LIBRARY_FIND(name) \
  folioFound &= ::folio::core::SystemLibraryEntry(folioLibrary, folioLibraryName, #name, &folioTable->name);
// Loads `libraryName` and fills *table with the calls CALLS names; false,
// the reason said, when the library or a call is missing.
#define FOLIO_SYSTEM_LIBRARY_FILL(table, libraryName, CALLS)                 \
  ([folioTable = (table), folioLibraryName = (libraryName)] {                \
    void* folioLibrary = ::folio::core::LoadSystemLibrary(folioLibraryName); \
    if (!folioLibrary) return false;                                         \
    bool folioFound = true;                                                  \
    CALLS(FOLIO_SYSTEM_LIBRARY_FIND)                                         \
    return folioFound;                                                       \
  }())

// The table of a library's entry points that Load fills (with the two
// calls above), filled on the first call and kept for the life of the
// process; null, the reason said, when the library or a call is missing.
template <class Table, bool (*Load)(Table*)>
const Table* SystemLibraryTable() {
  static Table table{};
  static const bool loaded = Load(&table);
  return loaded ? &table : nullptr;
}

}  // namespace folio::core
