#include "gdi/settings.h"

#include <cstdlib>
#include <mutex>

#include "core/wtext.h"
#include "dc.h"

namespace folio::gdi {
namespace {

std::mutex g_mutex;
ScreenSettings g_screen;
PrinterSettingsSource g_printers;

std::string HomeFolder() {
  if (const char* home = std::getenv("FOLIO_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  return std::string(user && *user ? user : ".") + "/.folio";
}

std::optional<PrinterSettings> BuiltInPrinter(std::u16string_view name) {
  if (!name.empty() && !folio::core::WcsIEqualAscii(name, kDefaultPrinterName)) return std::nullopt;
  PrinterSettings s;
  s.name = kDefaultPrinterName;
  s.outputFolder = HomeFolder() + "/printed";
  return s;
}

}  // namespace

ScreenSettings GetScreenSettings() {
  std::lock_guard lock(g_mutex);
  return g_screen;
}

void SetScreenSettings(const ScreenSettings& settings) {
  std::lock_guard lock(g_mutex);
  g_screen = settings;
}

std::optional<PrinterSettings> GetPrinterSettings(std::u16string_view name) {
  PrinterSettingsSource source;
  {
    std::lock_guard lock(g_mutex);
    source = g_printers;
  }
  return source ? source(name) : BuiltInPrinter(name);
}

void SetPrinterSettingsSource(PrinterSettingsSource source) {
  std::lock_guard lock(g_mutex);
  g_printers = std::move(source);
}

DeviceCaps ScreenCaps() {
  ScreenSettings s = GetScreenSettings();
  DeviceCaps caps;
  caps.width = s.width;
  caps.height = s.height;
  caps.dpiX = caps.dpiY = s.dpi;
  return caps;
}

}  // namespace folio::gdi
