// Settings the drawing layer reads: the screen's size and resolution, and
// the printers: the folder printers configured in the registry and the
// print service's queues.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A paper a printer offers: its code (a DMPAPER_ value; a paper of the
// print service that is none of those takes a code from DMPAPER_USER + 1
// on, in the order the service lists it), its name, its size and the
// unprintable edges the printer leaves on it.
struct PrinterPaper {
  short code = 0;
  std::u16string name;
  int width = 0, height = 0;  // 0.1 mm, portrait
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // 0.1 mm
  std::string media;  // the print service's name of it (empty on a folder printer)
};

struct PrinterSettings {
  std::u16string name;
  // The paper a job takes unless its DEVMODE asks for another.
  int paperWidth = 2100;   // 0.1 mm, portrait (A4)
  int paperHeight = 2970;  // 0.1 mm
  // The unprintable edges of that paper, 0.1 mm.
  int marginLeft = 42, marginTop = 42, marginRight = 42, marginBottom = 42;
  int dpi = 600;
  // A folder printer: the folder print jobs are written to, one PDF file
  // per job.
  std::string outputFolder;
  // A printer of the print service: the queue its jobs are sent to (empty
  // for a folder printer), its description and location as the service
  // gives them, and whether the queue is stopped, with the service's
  // reason.
  std::string queue;
  std::u16string description, location;
  bool stopped = false;
  std::u16string stateMessage;
  // The papers it offers (DeviceCapabilities); a folder printer offers the
  // common papers, each with its unprintable edges as above.
  std::vector<PrinterPaper> papers;
  // How many copies of a job the printer makes itself (1: the program
  // prints each copy), whether it makes them collated or not as asked, and
  // whether it prints on both sides.
  int maxCopies = 1;
  bool collates = false;
  bool duplex = false;

  bool IsServiceQueue() const { return !queue.empty(); }
  // The paper of that code it offers; null when it offers none.
  const PrinterPaper* Paper(short code) const;
};

// The printers are the print service's (CUPS) beside the folder printers.
//
// The folder printers are the subkeys of
// HKEY_CURRENT_USER\Software\Folio\Printers, named as the printers; each
// may hold (DWORD) "PaperWidth", "PaperHeight" (0.1 mm, portrait),
// "MarginLeft", "MarginTop", "MarginRight", "MarginBottom" (0.1 mm),
// "Resolution" (dots per inch) and (text) "Output", the folder its jobs go
// to. A value that is missing, of the wrong type or out of range is taken
// at its default: A4, 4.2 mm unprintable edges, 600 dpi,
// $FOLIO_HOME/printed ($FOLIO_HOME defaults to ~/.folio). The printer
// "Folio PDF" is always there with the defaults (unless a subkey of that
// name changes them).
//
// The print service's queues follow, each with the papers, edges, copies
// and sides the service gives for it; a queue named as a folder printer is
// hidden by it. The key's "Default" value names the default printer, a
// folder printer or a queue; while it names none, the default is the print
// service's default queue, and without one "Folio PDF". No print service,
// or one that does not answer within a few seconds: the folder printers
// only (said once on standard error).
inline constexpr char16_t kDefaultPrinterName[] = u"Folio PDF";
inline constexpr char16_t kPrintersKey[] = u"Software\\Folio\\Printers";

// Answers the settings of the printer named (an empty name is the default
// printer), or nothing when there is no such printer.
using PrinterSettingsSource = std::function<std::optional<PrinterSettings>(std::u16string_view name)>;
// The names of the printers there are, the default among them.
using PrinterNamesSource = std::function<std::vector<std::u16string>()>;
std::optional<PrinterSettings> GetPrinterSettings(std::u16string_view name);
std::vector<std::u16string> PrinterNames();
// Replaces the source (null restores the registry and the print service);
// without `names`, the printers listed are the source's default one.
void SetPrinterSettingsSource(PrinterSettingsSource source, PrinterNamesSource names = nullptr);

}  // namespace folio::gdi
