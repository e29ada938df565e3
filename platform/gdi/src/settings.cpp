#include "gdi/settings.h"

#include <mutex>

#include "com/registry.h"
#include "core/wtext.h"
#include "dc.h"
#include "win/metrics.h"

namespace folio::gdi {
namespace {

std::mutex g_mutex;
int g_dpi = 96;
PrinterSettingsSource g_printers;

// A DWORD value of the printer's key within [low, high], else `fallback`.
int Setting(HKEY key, const char16_t* name, int low, int high, int fallback) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || value < static_cast<DWORD>(low) || value > static_cast<DWORD>(high))
    return fallback;
  return static_cast<int>(value);
}

PrinterSettings DefaultPrinter(std::u16string name) {
  PrinterSettings s;
  s.name = std::move(name);
  s.outputFolder = folio::com::FolioHome() + "/printed";
  return s;
}

// The name of the printer's key as it was configured; nothing when there is
// none.
std::optional<std::u16string> ConfiguredName(std::u16string_view name) {
  HKEY printers = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPrintersKey, 0, KEY_READ, &printers) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::u16string> found;
  WCHAR buffer[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = std::size(buffer);
    if (RegEnumKeyExW(printers, i, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (folio::core::WcsIEqualAscii(std::u16string_view(buffer, length), name)) {
      found = std::u16string(buffer, length);
      break;
    }
  }
  RegCloseKey(printers);
  return found;
}

// The printer's settings from its key; nothing when it has none.
std::optional<PrinterSettings> ConfiguredPrinter(std::u16string_view wanted) {
  std::optional<std::u16string> name = wanted.empty() ? std::nullopt : ConfiguredName(wanted);
  if (!name) return std::nullopt;
  std::u16string path = std::u16string(kPrintersKey) + u"\\" + *name;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  PrinterSettings s = DefaultPrinter(*name);
  s.paperWidth = Setting(key, u"PaperWidth", 100, 50000, s.paperWidth);
  s.paperHeight = Setting(key, u"PaperHeight", 100, 50000, s.paperHeight);
  s.dpi = Setting(key, u"Resolution", 72, 4800, s.dpi);
  const int across = s.paperWidth / 2 - 1, down = s.paperHeight / 2 - 1;
  s.marginLeft = Setting(key, u"MarginLeft", 0, across, s.marginLeft);
  s.marginRight = Setting(key, u"MarginRight", 0, across, s.marginRight);
  s.marginTop = Setting(key, u"MarginTop", 0, down, s.marginTop);
  s.marginBottom = Setting(key, u"MarginBottom", 0, down, s.marginBottom);
  RegCloseKey(key);
  std::u16string output;
  if (folio::com::RegGetString(HKEY_CURRENT_USER, path, u"Output", &output) == ERROR_SUCCESS && !output.empty())
    s.outputFolder = folio::core::Utf16ToUtf8(output);
  return s;
}

std::optional<PrinterSettings> RegistryPrinter(std::u16string_view name) {
  if (name.empty()) {
    std::u16string chosen;
    if (folio::com::RegGetString(HKEY_CURRENT_USER, kPrintersKey, u"Default", &chosen) == ERROR_SUCCESS)
      if (auto printer = ConfiguredPrinter(chosen)) return printer;
    name = kDefaultPrinterName;
  }
  if (auto printer = ConfiguredPrinter(name)) return printer;
  if (folio::core::WcsIEqualAscii(name, kDefaultPrinterName)) return DefaultPrinter(kDefaultPrinterName);
  return std::nullopt;
}

}  // namespace

ScreenSettings GetScreenSettings() {
  ScreenSettings s;
  s.width = GetSystemMetrics(SM_CXSCREEN);
  s.height = GetSystemMetrics(SM_CYSCREEN);
  std::lock_guard lock(g_mutex);
  s.dpi = g_dpi;
  return s;
}

void SetScreenSettings(const ScreenSettings& settings) {
  folio::win::SetScreenSize(settings.width, settings.height);
  std::lock_guard lock(g_mutex);
  g_dpi = settings.dpi;
}

std::optional<PrinterSettings> GetPrinterSettings(std::u16string_view name) {
  PrinterSettingsSource source;
  {
    std::lock_guard lock(g_mutex);
    source = g_printers;
  }
  return source ? source(name) : RegistryPrinter(name);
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
