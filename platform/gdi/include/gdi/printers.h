// The spooler's list of printers and what each printer offers, as the
// print dialog and a program choosing a printer ask for them. Apart from
// gdi/print.h (and so from gdi/gdi.h): PRINTER_INFO_2's member `Status`
// is a macro of Xlib's, which the desktop's files include.
#pragma once

#include "gdi/gdi_types.h"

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
