#include "gdi/settings.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "com/registry.h"
#include "core/wtext.h"
#include "dc.h"
#include "gdi/gdi_types.h"
#include "paper_table.h"
#include "print_service.h"
#include "win/metrics.h"

namespace folio::gdi {
namespace {

std::mutex g_mutex;
int g_dpi = 96;
PrinterSettingsSource g_printers;
PrinterNamesSource g_printerNames;

struct CommonPaper {
  short code;
  const char16_t* name;
  int width, height;  // 0.1 mm, portrait
};
const CommonPaper kCommonPaperTable[] = {
    {DMPAPER_LETTER, u"Letter", 2159, 2794},        {DMPAPER_LEGAL, u"Legal", 2159, 3556},
    {DMPAPER_A3, u"A3", 2970, 4200},                {DMPAPER_A4, u"A4", 2100, 2970},
    {DMPAPER_A5, u"A5", 1480, 2100},                {DMPAPER_B4, u"B4 (JIS)", 2570, 3640},
    {DMPAPER_B5, u"B5 (JIS)", 1820, 2570},          {DMPAPER_A4SMALL, u"A4 Small", 2100, 2970},
    {DMPAPER_QUARTO, u"Quarto", 2150, 2750},        {DMPAPER_ENV_DL, u"Envelope DL", 1100, 2200},
    {DMPAPER_ENV_C5, u"Envelope C5", 1620, 2290},   {DMPAPER_ENV_C3, u"Envelope C3", 3240, 4580},
    {DMPAPER_ENV_C4, u"Envelope C4", 2290, 3240},   {DMPAPER_ENV_C6, u"Envelope C6", 1140, 1620},
    {DMPAPER_ENV_C65, u"Envelope C65", 1140, 2290}, {DMPAPER_ENV_B4, u"Envelope B4", 2500, 3530},
    {DMPAPER_ENV_B5, u"Envelope B5", 1760, 2500},   {DMPAPER_ENV_B6, u"Envelope B6", 1760, 1250},
    {DMPAPER_ENV_ITALY, u"Envelope Italy", 1100, 2300},
};

const std::vector<PrinterPaper>& CommonPaperList() {
  static const std::vector<PrinterPaper>* papers = [] {
    auto* list = new std::vector<PrinterPaper>();
    for (const CommonPaper& p : kCommonPaperTable) {
      PrinterPaper paper;
      paper.code = p.code;
      paper.name = p.name;
      paper.width = p.width;
      paper.height = p.height;
      list->push_back(std::move(paper));
    }
    return list;
  }();
  return *papers;
}

// The common papers at the printer's edges: what a folder printer offers.
std::vector<PrinterPaper> FolderPapers(const PrinterSettings& s) {
  std::vector<PrinterPaper> papers = CommonPaperList();
  for (PrinterPaper& p : papers) {
    p.marginLeft = s.marginLeft;
    p.marginTop = s.marginTop;
    p.marginRight = s.marginRight;
    p.marginBottom = s.marginBottom;
  }
  return papers;
}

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
  s.papers = FolderPapers(s);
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
  s.papers = FolderPapers(s);
  return s;
}

// A folder printer of that name: configured, or the built-in one.
std::optional<PrinterSettings> FolderPrinter(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  if (auto printer = ConfiguredPrinter(name)) return printer;
  if (folio::core::WcsIEqualAscii(name, kDefaultPrinterName)) return DefaultPrinter(kDefaultPrinterName);
  return std::nullopt;
}

// The folder printers' names: the configured ones, then the built-in one
// unless a subkey of its name changes it.
std::vector<std::u16string> FolderPrinterNames() {
  std::vector<std::u16string> names;
  HKEY printers = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPrintersKey, 0, KEY_READ, &printers) == ERROR_SUCCESS) {
    WCHAR buffer[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = std::size(buffer);
      if (RegEnumKeyExW(printers, i, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(buffer, length);
    }
    RegCloseKey(printers);
  }
  const bool builtInChanged = std::any_of(names.begin(), names.end(), [](const std::u16string& n) {
    return folio::core::WcsIEqualAscii(n, kDefaultPrinterName);
  });
  if (!builtInChanged) names.emplace_back(kDefaultPrinterName);
  return names;
}

std::optional<PrinterSettings> SystemPrinter(std::u16string_view name) {
  if (name.empty()) {
    std::u16string chosen;
    if (folio::com::RegGetString(HKEY_CURRENT_USER, kPrintersKey, u"Default", &chosen) == ERROR_SUCCESS &&
        !chosen.empty())
      if (auto printer = SystemPrinter(chosen)) return printer;
    if (auto queue = service::QueueSettings(u"")) return queue;
    return DefaultPrinter(kDefaultPrinterName);
  }
  if (auto printer = FolderPrinter(name)) return printer;
  return service::QueueSettings(name);
}

std::vector<std::u16string> SystemPrinterNames() {
  std::vector<std::u16string> names = FolderPrinterNames();
  if (auto queues = service::ListQueues())
    for (std::u16string& queue : queues->names) {
      const bool hidden = std::any_of(names.begin(), names.end(), [&](const std::u16string& n) {
        return folio::core::WcsIEqualAscii(n, queue);
      });
      if (!hidden) names.push_back(std::move(queue));
    }
  return names;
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
  if (!source) return SystemPrinter(name);
  auto printer = source(name);
  if (printer && printer->papers.empty()) printer->papers = FolderPapers(*printer);
  return printer;
}

std::vector<std::u16string> PrinterNames() {
  PrinterSettingsSource source;
  PrinterNamesSource names;
  {
    std::lock_guard lock(g_mutex);
    source = g_printers;
    names = g_printerNames;
  }
  if (!source) return SystemPrinterNames();
  if (names) return names();
  std::vector<std::u16string> list;
  if (auto printer = source(u"")) list.push_back(printer->name);
  return list;
}

void SetPrinterSettingsSource(PrinterSettingsSource source, PrinterNamesSource names) {
  std::lock_guard lock(g_mutex);
  g_printers = std::move(source);
  g_printerNames = std::move(names);
}

const PrinterPaper* PrinterSettings::Paper(short code) const {
  for (const PrinterPaper& p : papers)
    if (p.code == code) return &p;
  return nullptr;
}

std::span<const PrinterPaper> CommonPapers() { return CommonPaperList(); }

short CommonPaperCode(int width, int height) {
  for (const PrinterPaper& p : CommonPaperList())
    if (std::abs(p.width - width) <= 2 && std::abs(p.height - height) <= 2) return p.code;
  return 0;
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
