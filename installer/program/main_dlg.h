// DL4Istaller's main dialog: the installer program the update manager
// starts. It reads the install information, removes what is in the way,
// downloads every item (with the signature beside it), registers components
// and modules, reports failures and its end to the manager's window, and
// closes, after a countdown when the document asks for one.
//
// Everything runs on the program's one thread; the work advances by
// messages (WM_INSTALLER_NEXT_STEP, WM_INSTALLER_BEGIN) and timers posted to
// the dialog.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "com/ptr.h"
#include "core/windef.h"
#include "installer/bind_callback.h"
#include "installer/command_line.h"
#include "installer/install_info.h"
#include "installer/protocol.h"
#include "installer/registration.h"
#include "installer/update_info.h"
#include "installer/user_settings.h"
#include "win/dialog_impl.h"

namespace folio::installer {

// The document host's class, whose download raises the connection limit.
inline constexpr char kDocumentHostClassId[] = "{1C18220D-EC23-48C8-B35E-857ADE9D1465}";

class CMainDlg final : public IInstallInfoHost, public IRemovalHost, public win::DialogImpl<CMainDlg> {
 public:
  CMainDlg();
  ~CMainDlg() override;
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;

  // The program: the text after the program's word and the show state of
  // the dialog. The message loop's exit code, 0 when the dialog cannot be
  // made, -1 when the start is refused.
  int Run(const std::string& arguments, int show);
  // Reads the command line into the fields below; answers StartMode.
  int ParseCommandLine(const std::string& arguments);
  // Makes the dialog (hidden); null on failure.
  HWND Create();
  HWND Window() const { return m_hWnd; }

  // IInstallInfoHost
  void ReportError(int code, const std::string& detail) override;
  void CloseInstaller(int exitCode) override;
  void SetStepText(const std::string& text) override;
  void PostBegin() override;
  void RemoveKnownComponents() override;
  // IRemovalHost
  void SetStatusText(const std::string& text) override;
  bool Korean() const override { return m_options.Korean; }
  bool RemoveReport() const override { return m_options.RemoveReport; }
  void CloseBrowsersUsing(const std::string& moduleName) override;

  // The dialog's lines, bars and list.
  void SetFileText(const std::string& text);
  void SetTransferText(ULONGLONG done, ULONGLONG total, bool throttle);
  void SetFileProgress(ULONGLONG position, ULONGLONG range, bool throttle);
  void SetStepProgress(int position, int range);
  void SetListCell(int row, int column, int image, const std::string& text);
  void SetButtonText(const std::string& text);
  void FillItemList();
  void ToggleItemList();
  std::u16string LoadResourceText(UINT id) const;

  // The download callback's owner operations.
  void OnBindProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text);
  void OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length);
  void OnBindStop(HRESULT result, std::u16string errorText);
  void OnBindObjectAvailable(REFIID riid, IUnknown* object);

  // The work.
  void BeginWork();
  void RunNextStep();
  int ConfirmUpdate();
  void CompleteRun();
  void OnButton();
  void OnCloseRequest();
  void OnTimer(UINT_PTR id);
  void RemoveMarkedComponents();
  int RemoveOldFiles();

  // Fields shared by the installer's parts.
  int StartMode = 0;
  std::string DocumentAddress, DocumentSource;
  HWND ManagerWindow = nullptr;
  std::string ImagePath, CaptionText;
  CInfoPtrArray<CUpdateInfo> Items;
  CUpdateInfo* CurrentItem = nullptr;
  com::ComPtr<CInstallBindStatusCallback<CMainDlg>> CurrentCallback;
  int StepsDone = 0;
  bool NewBrowser = false;
  // Told when the dialog is being shown (the desktop shows it in a window).
  std::function<void(HWND)> Shown;
  CInstallOptions& Options() { return m_options; }
  CInstallInfoReader& Reader() { return m_reader; }
  CUserSettings& UserSettings() { return m_userSettings; }
  int ExitCode() const { return m_exitCode; }
  bool Closed() const { return m_closed; }

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  bool ManagerLive() const;
  void PostToSelf(UINT message);
  void OnInitDialog();
  void Layout();
  void AdvanceStep();
  std::string Text(const char* english, const char* korean) const;
  void RegisterCabinet(CUpdateInfo& item);
  void RegisterModule(CUpdateInfo& item);
  void CompleteCabinet(CUpdateInfo& item);
  void ApproveClass(const CUpdateInfo& item);
  void RaiseConnectionLimit();
  void RemoveItemModules(CUpdateInfo& item);
  bool FetchSignature(CUpdateInfo& item);
  bool PlaceDownload(CUpdateInfo& item);
  bool MoveIntoPlace(CUpdateInfo& item, const std::string& staging);
  void FailItem(CUpdateInfo& item, int code, const std::u16string& text, int column);

  CInstallOptions m_options;
  CUserSettings m_userSettings;
  CInstallInfoReader m_reader;
  bool m_registrationPhase = true;  // every download before the first registration
  DWORD m_lastFileProgress = 0, m_lastTransfer = 0;
  bool m_fileProgressShown = false, m_transferShown = false;
  int m_countdown = 0;
  HIMAGELIST m_listImages = nullptr;  // the item list's small icons
  bool m_browserMessageShown = false;
  std::string m_closeModuleName;
  std::map<const CUpdateInfo*, std::string> m_signatures;  // fetched before each download
  std::map<const CUpdateInfo*, std::string> m_staging;     // where each download lands
  std::map<const CUpdateInfo*, std::string> m_verified;    // modules waiting for their registration
  int m_exitCode = 0;
  bool m_closed = false;
  UINT m_previousCodePage = 0;
};

}  // namespace folio::installer
