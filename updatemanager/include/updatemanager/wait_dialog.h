// The wait dialog of one update: it has the install information read,
// reopens the browser with administrator rights when the document asks for
// it, decides whether the installer must run, finds and checks the
// installer, starts it and answers its messages until it finishes, aborts
// or disappears. Only the process the dialog started is listened to.
#pragma once

#include <functional>
#include <string>

#include "com/ole.h"
#include "core/windef.h"
#include "win/dialog_impl.h"
#include "win/messages.h"
#include "updatemanager/xml_parser.h"

namespace folio::updatemanager {

// End codes of the dialog besides the installer's own.
inline constexpr int kEndElevated = -3;     // the browser is being reopened as administrator
inline constexpr int kEndNothingToDo = -2;  // everything is current
inline constexpr int kEndFailed = -1;       // an error was recorded, or a box was already shown
inline constexpr int kEndNotStarted = 1001;
inline constexpr int kEndNoStartMessage = 1003;
inline constexpr int kEndInstallerGone = 1004;

// The dialog's timers: the installer must say it started within 8 seconds;
// once it has, its window is looked at every 5 seconds.
inline constexpr UINT kStartTimer = 1;
inline constexpr UINT kStartTimeout = 8000;
inline constexpr UINT kWatchTimer = 2;
inline constexpr UINT kWatchPeriod = 5000;

// What one update gives the dialog.
struct InstallerRun {
  std::u16string waitMessage;
  std::string installerPath;     // beside the manager's library
  std::string managerVersion;    // the installer must carry exactly this version
  std::u16string documentAddress;  // absolute; empty for an inline document
  std::string installInfoText;   // the inline document (ANSI), also sent when the installer asks
  std::u16string baseAddress;    // the page's folder
  bool showDialog = true;
  bool keepDocument = false;
  IOleClientSite* site = nullptr;
  bool checkOnly = false;
  std::u16string pageAddress;
  // Told once the installer has been started (tests follow the run).
  std::function<void(HWND dialog, DWORD processId)> launched;
};

// Runs the dialog modally, owned by the active window. Answers the dialog's
// end code with the installer's result text, or, when it ended with -1, the
// error code the reading recorded (0 when none was: an abort of the
// installer) with its text. The kept document is deleted afterwards.
int RunInstallerDialog(const InstallerRun& run, std::u16string& resultText);

// Starts the browser with administrator rights on an http or https address
// (quoted as one parameter); nothing for any other address.
void ReopenBrowserElevated(const std::string& address);

class CWaitModalDialog : public win::DialogImpl<CWaitModalDialog> {
 public:
  explicit CWaitModalDialog(const InstallerRun& run) : m_run(run) {}
  CWaitModalDialog(const CWaitModalDialog&) = delete;
  CWaitModalDialog& operator=(const CWaitModalDialog&) = delete;
  ~CWaitModalDialog();

  INT_PTR DoModal(HWND owner);

  int errorCode = 0;
  std::u16string errorText;
  std::u16string resultText;
  std::string savedPath;

 private:
  friend class win::DialogImpl<CWaitModalDialog>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer);

  void OnInitDialog();
  void FitWaitMessage();
  int ReadInstallInfo();
  bool LocateInstaller();
  bool VerifyInstallerSigner();
  bool HasOldReportComponent() const;
  std::string PrepareTitleImage() const;
  void LaunchInstaller();
  void End(int code);

  // Whether the message now being handled comes from the started installer.
  bool FromInstaller() const;
  // Takes a window named by the installer, when it is the installer's.
  void AdoptInstallerWindow(HWND window);
  void SendText(UINT tag, const std::string& text);

  InstallerRun m_run;
  HWND m_installerWindow = nullptr;
  HANDLE m_process = nullptr;
  DWORD m_processId = 0;
  bool m_ended = false;

  std::string m_installerPath;
  std::string m_title;
  std::string m_imageAddress;
  int m_allSiteNote = -1;
  bool m_removeReport = false;
  bool m_elevation = false;
  bool m_elevationQuestion = false;
  std::string m_elevationAddress;
  std::u16string m_elevationTitle;
  std::u16string m_elevationText;
};

}  // namespace folio::updatemanager
