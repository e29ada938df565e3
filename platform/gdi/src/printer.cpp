// Printer DCs, print jobs and the spooler's printer queries.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dc.h"
#include "gdi/print.h"
#include "gdi/printers.h"
#include "paper_table.h"
#include "print_job.h"

namespace folio::gdi {

DeviceCaps ScreenCaps();

namespace {

// The paper of that code: the printer's own, else a common one at the
// printer's edges; null for a code neither knows.
std::optional<PrinterPaper> PaperOf(const PrinterSettings& printer, short code) {
  if (const PrinterPaper* own = printer.Paper(code)) return *own;
  for (const PrinterPaper& p : CommonPapers())
    if (p.code == code) {
      PrinterPaper paper = p;
      paper.marginLeft = printer.marginLeft;
      paper.marginTop = printer.marginTop;
      paper.marginRight = printer.marginRight;
      paper.marginBottom = printer.marginBottom;
      return paper;
    }
  return std::nullopt;
}

// The printer's default paper among those it offers.
const PrinterPaper* DefaultPaper(const PrinterSettings& printer) {
  for (const PrinterPaper& p : printer.papers)
    if (p.width == printer.paperWidth && p.height == printer.paperHeight) return &p;
  return nullptr;
}

// The page a job prints on: the printer's paper, changed by the DEVMODE,
// with the edges the printer leaves on that paper; and what the job asks of
// a printer that makes copies and prints both sides itself.
PageSetup SetupFor(const PrinterSettings& printer, const DEVMODEW* mode) {
  PageSetup setup;
  setup.printer = printer;
  int w = printer.paperWidth, h = printer.paperHeight;
  std::optional<PrinterPaper> paper;
  if (mode) {
    if (mode->dmFields & DM_PAPERSIZE) paper = PaperOf(printer, mode->dmPaperSize);
    if (paper) w = paper->width, h = paper->height;
    if ((mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) w = mode->dmPaperWidth;
    if ((mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) h = mode->dmPaperLength;
    if ((mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE) setup.landscape = true;
    if ((mode->dmFields & DM_COPIES) && printer.maxCopies > 1)
      setup.copies = std::clamp<int>(mode->dmCopies, 1, printer.maxCopies);
    if (mode->dmFields & DM_COLLATE) setup.collate = mode->dmCollate != DMCOLLATE_FALSE;
    if ((mode->dmFields & DM_DUPLEX) && printer.duplex && mode->dmDuplex >= DMDUP_SIMPLEX &&
        mode->dmDuplex <= DMDUP_HORIZONTAL)
      setup.duplex = mode->dmDuplex;
  }
  if (paper && paper->width == w && paper->height == h) {
    setup.printer.marginLeft = paper->marginLeft;
    setup.printer.marginTop = paper->marginTop;
    setup.printer.marginRight = paper->marginRight;
    setup.printer.marginBottom = paper->marginBottom;
    setup.media = paper->media;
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
  // The printer's paper of that size, else the first common one (A4 before A4SMALL).
  if (const PrinterPaper* paper = DefaultPaper(printer)) {
    dm.dmPaperSize = paper->code;
  } else if (short code = CommonPaperCode(printer.paperWidth, printer.paperHeight)) {
    dm.dmPaperSize = code;
  }
  dm.dmPaperWidth = static_cast<short>(printer.paperWidth);
  dm.dmPaperLength = static_cast<short>(printer.paperHeight);
  dm.dmCopies = 1;
  dm.dmCollate = DMCOLLATE_TRUE;
  if (printer.duplex) {
    dm.dmFields |= DM_DUPLEX;
    dm.dmDuplex = DMDUP_SIMPLEX;
  }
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
    if ((in->dmFields & DM_DUPLEX) && p->duplex) dm.dmDuplex = in->dmDuplex;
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

namespace {

// The text a PRINTER_INFO or DeviceCapabilities answer carries, placed at
// the end of the caller's buffer as the structures fill its start.
class InfoBuffer {
 public:
  InfoBuffer(BYTE* buffer, DWORD size, size_t fixed) : m_buffer(buffer), m_size(size), m_needed(fixed) {}
  LPWSTR Text(const std::u16string& text) {
    auto* at = static_cast<LPWSTR>(Place((text.size() + 1) * sizeof(char16_t), alignof(char16_t)));
    if (!at) return nullptr;
    std::copy(text.begin(), text.end(), at);
    at[text.size()] = 0;
    return at;
  }
  DEVMODEW* Mode(const DEVMODEW& mode) {
    void* at = Place(sizeof(DEVMODEW), alignof(DEVMODEW));
    if (at) std::memcpy(at, &mode, sizeof mode);
    return static_cast<DEVMODEW*>(at);
  }
  bool Fits() const { return m_buffer && m_needed <= m_size; }
  DWORD Needed() const { return static_cast<DWORD>(m_needed); }

 private:
  // Room for `bytes` aligned so, below what was placed so far; null once
  // the buffer is too small (the room needed is counted all the same).
  void* Place(size_t bytes, size_t align) {
    m_needed += bytes + align - 1;
    if (!Fits()) return nullptr;
    const auto end = reinterpret_cast<uintptr_t>(m_buffer) + m_size;
    const uintptr_t start = (end - m_tail - bytes) & ~(uintptr_t{align} - 1);
    m_tail = end - start;
    return reinterpret_cast<void*>(start);
  }
  BYTE* m_buffer;
  size_t m_size, m_needed, m_tail = 0;
};

std::u16string PortOf(const PrinterSettings& p) {
  return p.IsServiceQueue() ? u"CUPS:" + p.name : folio::core::Utf8ToUtf16(p.outputFolder);
}

}  // namespace

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned) {
  if (!needed || !returned) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *needed = *returned = 0;
  if (name && *name) {
    SetLastError(ERROR_INVALID_NAME);  // only this machine's printers
    return FALSE;
  }
  size_t fixed = 0;
  switch (level) {
    case 1: fixed = sizeof(PRINTER_INFO_1W); break;
    case 2: fixed = sizeof(PRINTER_INFO_2W); break;
    case 4: fixed = sizeof(PRINTER_INFO_4W); break;
    default: SetLastError(ERROR_INVALID_LEVEL); return FALSE;
  }
  auto defaultPrinter = GetPrinterSettings(u"");
  std::vector<std::u16string> names;
  if (flags & PRINTER_ENUM_DEFAULT) {
    if (defaultPrinter) names.push_back(defaultPrinter->name);
  } else if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)) {
    names = PrinterNames();
  }
  const bool wantsSettings = level != 4;
  std::vector<PrinterSettings> printers;
  for (const std::u16string& n : names) {
    if (!wantsSettings) {
      PrinterSettings p;
      p.name = n;
      printers.push_back(std::move(p));
    } else if (auto p = GetPrinterSettings(n)) {
      printers.push_back(std::move(*p));
    }
  }
  InfoBuffer out(buffer, size, fixed * printers.size());
  for (size_t i = 0; i < printers.size(); ++i) {
    const PrinterSettings& p = printers[i];
    const bool isDefault = defaultPrinter && folio::core::WcsIEqualAscii(defaultPrinter->name, p.name);
    const DWORD attributes = PRINTER_ATTRIBUTE_LOCAL | (isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
    if (level == 1) {
      PRINTER_INFO_1W info{};
      info.Flags = PRINTER_ENUM_ICON8;
      info.pDescription = out.Text(p.name + u"," + (p.IsServiceQueue() ? u"CUPS" : u"Folio PDF") + u"," + p.location);
      info.pName = out.Text(p.name);
      info.pComment = out.Text(p.description);
      if (out.Fits()) reinterpret_cast<PRINTER_INFO_1W*>(buffer)[i] = info;
    } else if (level == 2) {
      PRINTER_INFO_2W info{};
      info.pPrinterName = out.Text(p.name);
      info.pShareName = out.Text(u"");
      info.pPortName = out.Text(PortOf(p));
      info.pDriverName = out.Text(p.IsServiceQueue() ? u"CUPS" : u"Folio PDF");
      info.pComment = out.Text(p.description);
      info.pLocation = out.Text(p.location);
      info.pDevMode = out.Mode(DefaultDevMode(p));
      info.pPrintProcessor = out.Text(u"winprint");
      info.pDatatype = out.Text(u"RAW");
      info.Attributes = attributes;
      info.Status = p.stopped ? PRINTER_STATUS_PAUSED : 0;
      if (out.Fits()) reinterpret_cast<PRINTER_INFO_2W*>(buffer)[i] = info;
    } else {
      PRINTER_INFO_4W info{};
      info.pPrinterName = out.Text(p.name);
      info.Attributes = attributes;
      if (out.Fits()) reinterpret_cast<PRINTER_INFO_4W*>(buffer)[i] = info;
    }
  }
  *needed = out.Needed();
  if (!out.Fits() && out.Needed() > 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *returned = static_cast<DWORD>(printers.size());
  return TRUE;
}

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*) {
  auto printer = GetPrinterSettings(device ? std::u16string_view(device) : std::u16string_view());
  if (!device || !*device || !printer) {
    SetLastError(1801);  // ERROR_INVALID_PRINTER_NAME
    return -1;
  }
  const auto& papers = printer->papers;
  const int count = static_cast<int>(papers.size());
  switch (capability) {
    case DC_PAPERS:
      if (output)
        for (int i = 0; i < count; ++i) reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(papers[i].code);
      return count;
    case DC_PAPERSIZE:
      if (output)
        for (int i = 0; i < count; ++i) reinterpret_cast<POINT*>(output)[i] = {papers[i].width, papers[i].height};
      return count;
    case DC_PAPERNAMES:
      if (output)
        for (int i = 0; i < count; ++i) {
          LPWSTR slot = output + i * kPaperNameLength;
          const size_t n = std::min<size_t>(papers[i].name.size(), kPaperNameLength - 1);
          std::fill_n(slot, kPaperNameLength, u'\0');
          std::copy_n(papers[i].name.begin(), n, slot);
        }
      return count;
    case DC_ORIENTATION: return 90;  // landscape pages are laid out turned a quarter
    case DC_COPIES: return printer->maxCopies;
    case DC_COLLATE: return printer->maxCopies > 1 && printer->collates ? 1 : 0;
    case DC_DUPLEX: return printer->duplex ? 1 : 0;
    default: SetLastError(ERROR_NOT_SUPPORTED); return -1;
  }
}

namespace folio::gdi {

std::u16string PrintJobFailure(HDC dc) {
  auto job = JobOf(dc);
  return job ? job->Failure() : std::u16string();
}

}  // namespace folio::gdi
