// DL4.exe: the installer program the update manager starts.
#include "com/apartment.h"
#include "com/message_queue.h"
#include "desktop/inherited_display.h"
#include "installer/command_line.h"
#include "installer/protocol.h"
#include "installer_desktop.h"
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
    // Started from a page in a window of the desktop, the dialog and its
    // boxes are shown there too; otherwise the run is headless.
    folio::installer::CInstallerDesktop desktop(folio::desktop::InheritedDisplay());
    {
      folio::installer::CMainDlg dialog;
      if (desktop.OnDesktop()) dialog.Shown = [&desktop](HWND window) { desktop.DialogShown(window); };
      result = dialog.Run(folio::installer::ArgumentsOf(GetCommandLineA()), SW_HIDE);
    }
    if (SUCCEEDED(hr)) folio::com::PumpMessages();
  }
  if (SUCCEEDED(hr)) CoUninitialize();
  return result;
}
