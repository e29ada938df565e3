// Settings the drawing layer reads: the screen's size and resolution, and
// the printers. Printers will be configured in the registry; until then they
// come from one function with documented defaults, which the registry work
// replaces through SetPrinterSettingsSource.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace folio::gdi {

struct ScreenSettings {
  int width = 1920;   // pixels
  int height = 1080;  // pixels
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

// The built-in source knows one printer, "Folio PDF", which is the default:
// A4, 4.2 mm unprintable edges, 600 dpi, writing to $FOLIO_HOME/printed
// ($FOLIO_HOME defaults to ~/.folio).
inline constexpr char16_t kDefaultPrinterName[] = u"Folio PDF";

// Answers the settings of the printer named (an empty name is the default
// printer), or nothing when there is no such printer.
using PrinterSettingsSource = std::function<std::optional<PrinterSettings>(std::u16string_view name)>;
std::optional<PrinterSettings> GetPrinterSettings(std::u16string_view name);
// Replaces the source (null restores the built-in one).
void SetPrinterSettingsSource(PrinterSettingsSource source);

}  // namespace folio::gdi
