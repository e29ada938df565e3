// DL4.exe: the installer program the update manager starts.
#include "com/apartment.h"
#include "com/message_queue.h"
#include "installer/command_line.h"
#include "main_dlg.h"
#include "shell/process.h"
#include "win/position.h"

int main() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 0;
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
