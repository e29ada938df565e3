// Compiled on its own (never in a unity batch with a file that includes
// graphics_calls.h): the table's members are named as the calls.
#include "graphics_library.h"

#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace folio::gdi {

namespace {

// Pango's cairo binding brings pango, cairo, fontconfig and GLib: the
// table's calls are found through it.
constexpr char kLibrary[] = "libpangocairo-1.0.so.0";

std::atomic<bool> g_loaded{false};

bool Load(GraphicsLibrary* table) {
  const bool loaded = FOLIO_SYSTEM_LIBRARY_FILL(table, kLibrary, FOLIO_GRAPHICS_CALLS);
  g_loaded.store(loaded, std::memory_order_release);
  return loaded;
}

}  // namespace

const GraphicsLibrary& Graphics() {
  const GraphicsLibrary* table = core::SystemLibraryTable<GraphicsLibrary, Load>();
  if (!table) {
    std::fprintf(stderr, "folio: cannot draw or lay out text without %s\n", kLibrary);
    std::_Exit(127);
  }
  return *table;
}

std::vector<std::string> GraphicsLibraryFiles() {
  std::vector<std::string> files;
  if (!g_loaded.load(std::memory_order_acquire)) return files;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // The program itself has no name here, the kernel's shared object
        // no file.
        if (info->dlpi_name && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &files);
  return files;
}

}  // namespace folio::gdi
