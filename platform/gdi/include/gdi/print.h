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

namespace folio::gdi {
// Why the DC's job last failed (StartDoc, EndPage, EndDoc): the system's
// words (a full disk) or the print service's (a refused job, a stopped
// queue and its reason); empty when it did not fail or no reason is known.
std::u16string PrintJobFailure(HDC dc);
}  // namespace folio::gdi
