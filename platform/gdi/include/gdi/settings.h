// Settings the drawing layer reads: the screen's size and resolution, and
// the printers, which are configured in the registry.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace folio::gdi {

// The screen is the window layer's virtual screen (its size is the one
// GetSystemMetrics answers; setting it here resizes that one).
struct ScreenSettings {
  int width = 1280;   // pixels
  int height = 1024;  // pixels
  int dpi = 96;       // LOGPIXELSX and LOGPIXELSY
};
ScreenSettings GetScreenSettings();
void SetScreenSettings(const ScreenSettings& settings);

struct PrinterSettings {
  std::u16string name;
  int paperWidth = 2100;   // 0.1 mm, portrait (A4)
  int paperHeight = 2970;  // 0.1 mm
  // The unprintable edges of the paper, 0.1 mm.
  int marginLeft = 42, marginTop = 42, marginRight = 42, marginBottom = 42;
  int dpi = 600;
  // The folder print jobs are written to, one PDF file per job.
  std::string outputFolder;
};

// The printers are the subkeys of HKEY_CURRENT_USER\Software\Folio\Printers,
// named as the printers; each may hold (DWORD) "PaperWidth", "PaperHeight"
// (0.1 mm, portrait), "MarginLeft", "MarginTop", "MarginRight",
// "MarginBottom" (0.1 mm), "Resolution" (dots per inch) and (text) "Output",
// the folder its jobs go to. A value that is missing, of the wrong type or
// out of range is taken at its default: A4, 4.2 mm unprintable edges, 600
// dpi, $FOLIO_HOME/printed ($FOLIO_HOME defaults to ~/.folio). The key's
// "Default" value names the default printer. The printer "Folio PDF" is
// always there with the defaults (unless a subkey of that name changes
// them), and is the default while "Default" names no configured printer.
inline constexpr char16_t kDefaultPrinterName[] = u"Folio PDF";
inline constexpr char16_t kPrintersKey[] = u"Software\\Folio\\Printers";

// Answers the settings of the printer named (an empty name is the default
// printer), or nothing when there is no such printer.
using PrinterSettingsSource = std::function<std::optional<PrinterSettings>(std::u16string_view name)>;
std::optional<PrinterSettings> GetPrinterSettings(std::u16string_view name);
// Replaces the source (null restores the registry).
void SetPrinterSettingsSource(PrinterSettingsSource source);

}  // namespace folio::gdi
