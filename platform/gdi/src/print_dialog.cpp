// The print dialog as a modal dialog of its own over the printers
// (gdi/settings.h): the folder printers and the print service's queues.
#include "gdi/print_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "com/global_memory.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/print.h"
#include "gdi/settings.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialog_impl.h"
#include "win/send.h"
#include "win/window.h"

namespace {

thread_local DWORD t_extendedError = 0;

BOOL Fail(DWORD error) {
  t_extendedError = error;
  return FALSE;
}

std::u16string DefaultPrinterName() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return {};
  std::u16string name(size, u'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return {};
  name.resize(folio::core::WcsLen(name.c_str()));
  return name;
}

// The printer's settings as DocumentProperties gives them, `start`'s
// orientation, paper and size fields merged in.
bool PrinterMode(std::u16string name, const DEVMODEW* start, std::vector<BYTE>& out) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
  const LONG bytes = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  bool ok = false;
  if (bytes > 0) {
    out.assign(static_cast<size_t>(bytes), 0);
    auto* mode = reinterpret_cast<DEVMODEW*>(out.data());
    ok = DocumentPropertiesW(nullptr, printer, name.data(), mode, start, start ? DM_OUT_BUFFER | DM_IN_BUFFER : DM_OUT_BUFFER) ==
         IDOK;
  }
  ClosePrinter(printer);
  return ok;
}

HGLOBAL CopyToGlobal(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  if (void* target = GlobalLock(block)) {
    std::memcpy(target, data, size);
    GlobalUnlock(block);
  }
  return block;
}

HGLOBAL MakeDevNames(const std::u16string& device, bool isDefault) {
  // Driver "winspool", the device, output "" after the header.
  std::vector<char16_t> block(sizeof(DEVNAMES) / sizeof(char16_t));
  DEVNAMES names{};
  names.wDriverOffset = static_cast<WORD>(block.size());
  for (char16_t c : std::u16string_view(u"winspool")) block.push_back(c);
  block.push_back(0);
  names.wDeviceOffset = static_cast<WORD>(block.size());
  block.insert(block.end(), device.begin(), device.end());
  block.push_back(0);
  names.wOutputOffset = static_cast<WORD>(block.size());
  block.push_back(0);
  names.wDefault = isDefault ? DN_DEFAULTPRN : 0;
  std::memcpy(block.data(), &names, sizeof names);
  return CopyToGlobal(block.data(), block.size() * sizeof(char16_t));
}

// The DEVMODE the caller handed in, when it holds one.
std::vector<BYTE> CallerMode(HGLOBAL block) {
  std::vector<BYTE> mode;
  if (!block) return mode;
  const SIZE_T size = GlobalSize(block);
  if (size < sizeof(DEVMODEW)) return mode;
  if (const void* data = GlobalLock(block)) {
    mode.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    GlobalUnlock(block);
  }
  return mode;
}

// What the user chose in the dialog, starting from what the caller gave.
struct Choice : folio::win::DialogImpl<Choice> {
  Choice(PRINTDLGW* dialog, std::u16string name) : pd(dialog), printer(std::move(name)) {}
  INT_PTR Run(const std::vector<WORD>& dialogTemplate) {
    return RunModal(reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), pd->hwndOwner);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

  PRINTDLGW* pd;
  std::u16string printer;
  int from = 0, to = 0, copies = 1;
  bool collate = false;
};

std::u16string Number(int value) { return folio::core::FormatInt(value); }

int ReadNumber(HWND dialog, int id, int fallback) {
  WCHAR text[32] = {};
  GetDlgItemTextW(dialog, id, text, 32);
  std::u16string_view view(text);
  if (view.empty()) return fallback;
  long long value = 0;
  for (char16_t c : view) {
    if (c < u'0' || c > u'9' || value > 100000) return fallback;
    value = value * 10 + (c - u'0');
  }
  return static_cast<int>(value);
}

HWND AddControl(HWND dialog, const char16_t* type, const std::u16string& text, DWORD style, int x, int y, int w, int id) {
  return folio::win::AddDialogControl(dialog, type, text.c_str(), WS_TABSTOP | style, {x, y, x + w, y + 22}, id);
}

INT_PTR Choice::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  using namespace folio::gdi;
  switch (message) {
    case WM_INITDIALOG: {
      HWND list = AddControl(m_hWnd, u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, 10, 10, 200, kPrintDlgPrinter);
      for (const std::u16string& name : folio::gdi::PrinterNames())
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      SetWindowTextW(list, printer.c_str());
      AddControl(m_hWnd, u"Edit", Number(from), WS_BORDER, 10, 40, 50, kPrintDlgFrom);
      AddControl(m_hWnd, u"Edit", Number(to), WS_BORDER, 70, 40, 50, kPrintDlgTo);
      AddControl(m_hWnd, u"Edit", Number(copies), WS_BORDER, 130, 40, 50, kPrintDlgCopies);
      HWND box = AddControl(m_hWnd, u"Button", u"Collate", BS_AUTOCHECKBOX, 10, 70, 100, kPrintDlgCollate);
      SendMessageW(box, BM_SETCHECK, collate ? BST_CHECKED : BST_UNCHECKED, 0);
      AddControl(m_hWnd, u"Button", u"OK", BS_DEFPUSHBUTTON, 10, 100, 60, IDOK);
      AddControl(m_hWnd, u"Button", u"Cancel", 0, 80, 100, 60, IDCANCEL);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        WCHAR name[256] = {};
        GetDlgItemTextW(m_hWnd, kPrintDlgPrinter, name, 256);
        printer = name;
        from = ReadNumber(m_hWnd, kPrintDlgFrom, from);
        to = ReadNumber(m_hWnd, kPrintDlgTo, to);
        copies = ReadNumber(m_hWnd, kPrintDlgCopies, copies);
        collate = IsDlgButtonChecked(m_hWnd, kPrintDlgCollate) == BST_CHECKED;
        EndDialog(m_hWnd, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

DWORD CommDlgExtendedError() { return t_extendedError; }

BOOL PrintDlgW(PRINTDLGW* pd) {
  t_extendedError = 0;
  if (!pd || pd->lStructSize < sizeof(PRINTDLGW)) return Fail(CDERR_STRUCTSIZE);
  const std::u16string defaultName = DefaultPrinterName();
  if (defaultName.empty()) return Fail(PDERR_NODEFAULTPRN);
  const std::vector<BYTE> callerMode = CallerMode(pd->hDevMode);
  const auto* start = callerMode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(callerMode.data());

  Choice choice{pd, defaultName};
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    choice.from = pd->nFromPage;
    choice.to = pd->nToPage;
    choice.copies = pd->nCopies ? pd->nCopies : 1;
    choice.collate = (pd->Flags & PD_COLLATE) != 0;
    std::vector<WORD> bytes = folio::win::EmptyDialogTemplate(folio::gdi::kPrintDialogCaption, 160, 90);
    const INT_PTR answer = choice.Run(bytes);
    if (answer == -1) return Fail(CDERR_DIALOGFAILURE);
    if (answer != IDOK) return FALSE;
    if (!folio::gdi::GetPrinterSettings(choice.printer)) choice.printer = defaultName;
  }

  std::vector<BYTE> mode;
  if (!PrinterMode(choice.printer, start, mode)) return Fail(PDERR_CREATEICFAILURE);
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    const bool rangeOk = choice.from >= pd->nMinPage && choice.from <= choice.to && choice.to <= pd->nMaxPage;
    if (rangeOk && (choice.from != pd->nMinPage || choice.to != pd->nMaxPage)) {
      pd->Flags |= PD_PAGENUMS;
    } else {
      pd->Flags &= ~PD_PAGENUMS;
    }
    pd->nFromPage = static_cast<WORD>(rangeOk ? choice.from : pd->nMinPage);
    pd->nToPage = static_cast<WORD>(rangeOk ? choice.to : pd->nMaxPage);
    const int copies = choice.copies < 1 ? 1 : choice.copies > 9999 ? 9999 : choice.copies;
    // A printer that makes the copies itself, collated or not as asked,
    // takes them in its DEVMODE when the caller lets it: the caller then
    // prints one. Otherwise the caller prints each.
    const auto printer = folio::gdi::GetPrinterSettings(choice.printer);
    const bool byPrinter = (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) && printer && copies > 1 &&
                           printer->maxCopies >= copies && (choice.collate || printer->collates);
    if (byPrinter) {
      auto* dm = reinterpret_cast<DEVMODEW*>(mode.data());
      dm->dmFields |= DM_COPIES | DM_COLLATE;
      dm->dmCopies = static_cast<short>(copies);
      dm->dmCollate = choice.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    }
    pd->nCopies = static_cast<WORD>(byPrinter ? 1 : copies);
    if (choice.collate && !byPrinter)
      pd->Flags |= PD_COLLATE;
    else
      pd->Flags &= ~PD_COLLATE;
  }
  if (pd->Flags & PD_RETURNDC) {
    pd->hDC = CreateDCW(nullptr, choice.printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(mode.data()));
    if (!pd->hDC) return Fail(PDERR_CREATEICFAILURE);
  }
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = CopyToGlobal(mode.data(), mode.size());
  pd->hDevNames = MakeDevNames(choice.printer, choice.printer == defaultName);
  return TRUE;
}
