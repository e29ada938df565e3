// DL4.exe: the installer program the update manager starts.
#include "com/apartment.h"
#include "com/message_queue.h"
#include "installer/command_line.h"
#include "installer/protocol.h"
#include "main_dlg.h"
#include "shell/process.h"
#include "shell/version.h"
#include "win/position.h"
#include "xml/xml.h"

#include <cstdio>

FOLIO_FILE_VERSION(folio::installer::kReleaseMajor, folio::installer::kReleaseMinor, folio::installer::kReleaseBuild,
                   folio::installer::kReleaseRevision);

int main() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 0;
  // The install information is read by the platform's XML parser.
  if (FAILED(folio::xml::RegisterClasses())) std::fprintf(stderr, "DL4: the XML parser cannot be registered\n");
  {
    folio::installer::CMainDlg dialog;
    result = dialog.Run(folio::installer::ArgumentsOf(GetCommandLineA()), SW_HIDE);
  }
  if (SUCCEEDED(hr)) {
    folio::com::PumpMessages();
    CoUninitialize();
  }
  return result;
}
