// Printer DCs, print jobs and the spooler's printer queries.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dc.h"
#include "gdi/print.h"
#include "print_job.h"

namespace folio::gdi {

DeviceCaps ScreenCaps();

namespace {

struct PaperSize {
  short code;
  int width, height;  // 0.1 mm, portrait
};
const PaperSize kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_LEGAL, 2159, 3556}, {DMPAPER_A3, 2970, 4200},
    {DMPAPER_A4, 2100, 2970},     {DMPAPER_A5, 1480, 2100},    {DMPAPER_B4, 2570, 3640},
    {DMPAPER_B5, 1820, 2570},     {DMPAPER_A4SMALL, 2100, 2970}, {DMPAPER_QUARTO, 2150, 2750},
    {DMPAPER_ENV_DL, 1100, 2200}, {DMPAPER_ENV_C5, 1620, 2290}, {DMPAPER_ENV_C3, 3240, 4580},
    {DMPAPER_ENV_C4, 2290, 3240}, {DMPAPER_ENV_C6, 1140, 1620}, {DMPAPER_ENV_C65, 1140, 2290},
    {DMPAPER_ENV_B4, 2500, 3530}, {DMPAPER_ENV_B5, 1760, 2500}, {DMPAPER_ENV_B6, 1760, 1250},
    {DMPAPER_ENV_ITALY, 1100, 2300},
};

// The page a job prints on: the printer's paper, changed by the DEVMODE.
PageSetup SetupFor(const PrinterSettings& printer, const DEVMODEW* mode) {
  PageSetup setup;
  setup.printer = printer;
  int w = printer.paperWidth, h = printer.paperHeight;
  if (mode) {
    if (mode->dmFields & DM_PAPERSIZE) {
      for (const auto& p : kPapers)
        if (p.code == mode->dmPaperSize) w = p.width, h = p.height;
    }
    if ((mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) w = mode->dmPaperWidth;
    if ((mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) h = mode->dmPaperLength;
    if ((mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE) setup.landscape = true;
  }
  setup.paperWidth = setup.landscape ? h : w;
  setup.paperHeight = setup.landscape ? w : h;
  return setup;
}

DeviceCaps CapsFor(const PageSetup& s) {
  DeviceCaps caps;
  caps.technology = DT_RASPRINTER;
  caps.dpiX = caps.dpiY = s.printer.dpi;
  int left = s.landscape ? s.printer.marginTop : s.printer.marginLeft;
  int top = s.landscape ? s.printer.marginLeft : s.printer.marginTop;
  int right = s.landscape ? s.printer.marginBottom : s.printer.marginRight;
  int bottom = s.landscape ? s.printer.marginRight : s.printer.marginBottom;
  caps.physicalWidth = s.PixelsX(s.paperWidth);
  caps.physicalHeight = s.PixelsY(s.paperHeight);
  caps.offsetX = s.PixelsX(left);
  caps.offsetY = s.PixelsY(top);
  caps.width = s.PixelsX(s.paperWidth - left - right);
  caps.height = s.PixelsY(s.paperHeight - top - bottom);
  return caps;
}

std::shared_ptr<PrintJob> JobOf(HDC handle) {
  auto dc = GetDc(handle);
  return dc ? dc->job : nullptr;
}

bool StillWanted(HDC handle, PrintJob& job) {
  if (job.abortProc && !job.abortProc(handle, 0)) {
    job.Abort();
    return false;
  }
  return true;
}

DEVMODEW DefaultDevMode(const PrinterSettings& printer) {
  DEVMODEW dm{};
  size_t n = std::min<size_t>(printer.name.size(), CCHDEVICENAME - 1);
  std::copy_n(printer.name.begin(), n, dm.dmDeviceName);
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE |
                DM_PRINTQUALITY;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_USER;
  // The first paper of that size (A4 before A4SMALL).
  for (const auto& p : kPapers)
    if (p.width == printer.paperWidth && p.height == printer.paperHeight) {
      dm.dmPaperSize = p.code;
      break;
    }
  dm.dmPaperWidth = static_cast<short>(printer.paperWidth);
  dm.dmPaperLength = static_cast<short>(printer.paperHeight);
  dm.dmCopies = 1;
  dm.dmCollate = 1;
  dm.dmPrintQuality = static_cast<short>(printer.dpi);
  dm.dmYResolution = static_cast<short>(printer.dpi);
  return dm;
}

void ToWideDevMode(const DEVMODEA& a, DEVMODEW& w) {
  w = {};
  std::string name(reinterpret_cast<const char*>(a.dmDeviceName), strnlen(reinterpret_cast<const char*>(a.dmDeviceName), CCHDEVICENAME));
  std::u16string wide = folio::core::ToWide(name, CP_ACP);
  std::copy_n(wide.begin(), std::min<size_t>(wide.size(), CCHDEVICENAME - 1), w.dmDeviceName);
  std::memcpy(&w.dmSpecVersion, &a.dmSpecVersion, offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
  w.dmSize = sizeof(DEVMODEW);
  std::memcpy(&w.dmLogPixels, &a.dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
}

void ToNarrowDevMode(const DEVMODEW& w, DEVMODEA& a) {
  a = {};
  std::string name = folio::core::ToNarrow(std::u16string_view(w.dmDeviceName), CP_ACP);
  std::memcpy(a.dmDeviceName, name.data(), std::min<size_t>(name.size(), CCHDEVICENAME - 1));
  std::memcpy(&a.dmSpecVersion, &w.dmSpecVersion, offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
  a.dmSize = sizeof(DEVMODEA);
  std::memcpy(&a.dmLogPixels, &w.dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
}

// Open printer handles, so that a closed or made-up handle is refused.
struct Spooler {
  std::mutex mutex;
  std::set<PrinterSettings*> open;
};
Spooler& TheSpooler() {
  static Spooler* spooler = new Spooler();
  return *spooler;
}
PrinterSettings* PrinterOf(HANDLE handle) {
  auto& s = TheSpooler();
  std::lock_guard lock(s.mutex);
  auto p = static_cast<PrinterSettings*>(handle);
  return s.open.count(p) ? p : nullptr;
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* mode) {
  auto isDisplay = [](LPCWSTR s) { return s && folio::core::WcsIEqualAscii(s, u"DISPLAY"); };
  if (isDisplay(driver) || isDisplay(device) || (!device && !mode)) {
    // The screen as a whole: there is no desktop to draw on here, so it
    // answers its capabilities and draws nothing.
    return MakeDc(std::make_shared<DeviceContext>(DcType::Surface, ScreenCaps()));
  }
  std::u16string name = device ? device : (mode ? std::u16string(mode->dmDeviceName) : std::u16string());
  auto printer = GetPrinterSettings(name);
  if (!printer) {
    SetLastError(1801);  // ERROR_INVALID_PRINTER_NAME
    return nullptr;
  }
  PageSetup setup = SetupFor(*printer, mode);
  auto dc = std::make_shared<DeviceContext>(DcType::Printer, CapsFor(setup));
  dc->job = std::make_shared<PrintJob>(setup);
  return MakeDc(dc);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode) {
  auto wide = [](LPCSTR s) { return s ? folio::core::ToWide(s, CP_ACP) : std::u16string(); };
  std::u16string d = wide(driver), v = wide(device), o = wide(output);
  DEVMODEW wm;
  if (mode) ToWideDevMode(*mode, wm);
  return CreateDCW(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr, output ? o.c_str() : nullptr,
                   mode ? &wm : nullptr);
}

int StartDocW(HDC handle, const DOCINFOW* info) {
  auto job = JobOf(handle);
  if (!job || !info) return SP_ERROR;
  if (!StillWanted(handle, *job)) return SP_ERROR;
  return job->Start(info->lpszDocName ? info->lpszDocName : u"", info->lpszOutput ? info->lpszOutput : u"");
}

int StartDocA(HDC handle, const DOCINFOA* info) {
  if (!info) return SP_ERROR;
  std::u16string name = info->lpszDocName ? folio::core::ToWide(info->lpszDocName, CP_ACP) : std::u16string();
  std::u16string output = info->lpszOutput ? folio::core::ToWide(info->lpszOutput, CP_ACP) : std::u16string();
  DOCINFOW wide{sizeof(DOCINFOW), name.c_str(), info->lpszOutput ? output.c_str() : nullptr, nullptr, info->fwType};
  return StartDocW(handle, &wide);
}

int StartPage(HDC handle) {
  auto job = JobOf(handle);
  if (!job || !StillWanted(handle, *job)) return SP_ERROR;
  return job->StartPage();
}

int EndPage(HDC handle) {
  auto job = JobOf(handle);
  if (!job || !job->Started()) return SP_ERROR;
  if (!StillWanted(handle, *job)) return SP_APPABORT;
  return job->EndPage();
}

int EndDoc(HDC handle) {
  auto job = JobOf(handle);
  return job ? job->End() : SP_ERROR;
}

int AbortDoc(HDC handle) {
  auto job = JobOf(handle);
  if (!job) return SP_ERROR;
  job->Abort();
  return 1;
}

int SetAbortProc(HDC handle, ABORTPROC proc) {
  auto job = JobOf(handle);
  if (!job) return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

BOOL OpenPrinterW(LPWSTR name, HANDLE* printer, void*) {
  if (!printer) return FALSE;
  *printer = nullptr;
  auto settings = GetPrinterSettings(name ? std::u16string_view(name) : std::u16string_view());
  if (!settings) {
    SetLastError(1801);
    return FALSE;
  }
  auto* p = new PrinterSettings(*settings);
  auto& s = TheSpooler();
  std::lock_guard lock(s.mutex);
  s.open.insert(p);
  *printer = p;
  return TRUE;
}

BOOL OpenPrinterA(LPSTR name, HANDLE* printer, void* defaults) {
  std::u16string wide = name ? folio::core::ToWide(name, CP_ACP) : std::u16string();
  return OpenPrinterW(name ? wide.data() : nullptr, printer, defaults);
}

BOOL ClosePrinter(HANDLE printer) {
  auto& s = TheSpooler();
  std::lock_guard lock(s.mutex);
  auto p = static_cast<PrinterSettings*>(printer);
  if (!s.open.erase(p)) return FALSE;
  delete p;
  return TRUE;
}

LONG DocumentPropertiesW(HWND, HANDLE printer, LPWSTR, DEVMODEW* out, const DEVMODEW* in, DWORD mode) {
  PrinterSettings* p = PrinterOf(printer);
  if (!p) return -1;
  if (mode == 0) return sizeof(DEVMODEW);
  DEVMODEW dm = DefaultDevMode(*p);
  if ((mode & DM_IN_BUFFER) && in) {
    if (in->dmFields & DM_ORIENTATION) dm.dmOrientation = in->dmOrientation;
    if (in->dmFields & DM_PAPERSIZE) dm.dmPaperSize = in->dmPaperSize;
    if (in->dmFields & DM_PAPERWIDTH) dm.dmPaperWidth = in->dmPaperWidth;
    if (in->dmFields & DM_PAPERLENGTH) dm.dmPaperLength = in->dmPaperLength;
    if (in->dmFields & DM_COPIES) dm.dmCopies = in->dmCopies;
    if (in->dmFields & DM_COLLATE) dm.dmCollate = in->dmCollate;
  }
  if ((mode & DM_OUT_BUFFER) && out) *out = dm;
  return IDOK;
}

LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR, DEVMODEA* out, const DEVMODEA* in, DWORD mode) {
  if (mode == 0) return PrinterOf(printer) ? static_cast<LONG>(sizeof(DEVMODEA)) : -1;
  DEVMODEW wideIn, wideOut;
  if (in) ToWideDevMode(*in, wideIn);
  LONG result = DocumentPropertiesW(window, printer, nullptr, &wideOut, in ? &wideIn : nullptr, mode);
  if (result == IDOK && (mode & DM_OUT_BUFFER) && out) ToNarrowDevMode(wideOut, *out);
  return result;
}

BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  auto printer = GetPrinterSettings(u"");
  if (!printer) {
    SetLastError(1801);
    return FALSE;
  }
  DWORD needed = static_cast<DWORD>(printer->name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(printer->name.begin(), printer->name.end(), buffer);
  buffer[printer->name.size()] = 0;
  *size = needed;
  return TRUE;
}

BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  auto printer = GetPrinterSettings(u"");
  if (!printer) return FALSE;
  std::string name = folio::core::ToNarrow(printer->name, CP_ACP);
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}
