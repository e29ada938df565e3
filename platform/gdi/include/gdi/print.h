// Printing. A printer DC (CreateDC with a printer's name) writes each job
// as one PDF document. A folder printer writes it as a file in its output
// folder, named after the document ("<name>.pdf", "<name> (2).pdf", ... so
// that no file is overwritten), or to DOCINFO's lpszOutput when given; the
// file appears only when the job ends, and an aborted job, or one that could
// not be written whole (a full disk), leaves none. A printer of the print
// service (gdi/settings.h) sends the document to its queue as one job when
// the job ends, the document's name as the job's name, and the DEVMODE's
// copies, collation, sides and paper as the job's options; EndDoc answers
// success only when the service took the whole job. Page size and
// unprintable margins come from the printer's settings and the DEVMODE.
#pragma once

#include <string>

#include "gdi/gdi_types.h"

int StartDocW(HDC dc, const DOCINFOW* info);
int StartDocA(HDC dc, const DOCINFOA* info);
inline int StartDoc(HDC dc, const DOCINFOW* info) { return StartDocW(dc, info); }
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The procedure is called as each page starts and ends; when it answers
// FALSE the job is aborted.
int SetAbortProc(HDC dc, ABORTPROC proc);

// The spooler's view of the printers (see gdi/settings.h).
BOOL OpenPrinterW(LPWSTR name, HANDLE* printer, void* defaults);
BOOL OpenPrinterA(LPSTR name, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// Mode 0 answers the size of a DEVMODE; DM_OUT_BUFFER fills `out` with the
// printer's settings, merged with `in` under DM_IN_BUFFER. Answers IDOK.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR device, DEVMODEW* out, const DEVMODEW* in, DWORD mode);
LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR device, DEVMODEA* out, const DEVMODEA* in, DWORD mode);
BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size);

// EnumPrinters' flags and levels: PRINTER_ENUM_LOCAL or _CONNECTIONS list
// every printer (the folder printers, then the print service's queues),
// PRINTER_ENUM_DEFAULT the default one; levels 1, 2 and 4.
inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
inline constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;  // a queue: "CUPS:<queue>"; a folder printer: its folder
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};
// The structures at the start of `buffer`, their texts after them; FALSE
// with ERROR_INSUFFICIENT_BUFFER and *needed set when it is too small.
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned);

// DeviceCapabilities' questions: the papers the printer offers (their
// codes as WORDs, names of kPaperNameLength characters, sizes as POINTs in
// 0.1 mm), the turn of landscape pages, the copies it makes of a job
// itself (1: none), whether it collates them as asked, whether it prints
// both sides. -1 for a printer that does not exist or a question not
// answered.
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
inline constexpr WORD DC_COLLATE = 22;
inline constexpr int kPaperNameLength = 64;
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW* mode);

namespace folio::gdi {
// Why the DC's job last failed (StartDoc, EndPage, EndDoc): the system's
// words (a full disk) or the print service's (a refused job, a stopped
// queue and its reason); empty when it did not fail or no reason is known.
std::u16string PrintJobFailure(HDC dc);
}  // namespace folio::gdi
