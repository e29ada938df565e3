// The wait dialog: reading, elevation, the installer's start and the
// conversation with it.
#include "updatemanager/wait_dialog.h"

#include <cstdio>

#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/text.h"
#include "installer/installed_module.h"
#include "installer/protocol.h"
#include "installer/registration.h"
#include "shell/files.h"
#include "shell/handles.h"
#include "shell/process.h"
#include "updatemanager/hestor4_resource.h"
#include "updatemanager/manager_rules.h"
#include "updatemanager/title_image.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::updatemanager {

namespace {

using namespace folio::installer;

std::string Narrow(std::u16string_view text) { return core::ToNarrow(text, CP_THREAD_ACP); }
std::u16string Wide(std::string_view text) { return core::ToWide(text, CP_THREAD_ACP); }

constexpr char16_t kNoInstaller[] =
    u"DL4.exe 파일이 존재 하지 않거나, 버전 정보가 같지 않습니다.\r\n\r\n"
    u"해당 파일의 버전정보와 존재하는지 확인하시기 바랍니다.";
constexpr char16_t kNoSignature[] =
    u"DL4.exe 파일로부터 인증정보를 가져올 수 없습니다.\r\n\r\n"
    u"파일의 인증상태나 파일이 존재하는지 확인하시기 바랍니다.";

}  // namespace

void ReopenBrowserElevated(const std::string& address) {
  const std::string parameters = ElevationParameters(address);
  if (parameters.empty()) return;
  // The browser here is the page host: the program this page runs in.
  const std::string browser = shell::ProgramPath();
  const std::string line = "open " + parameters;
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.lpVerb = "runas";
  info.lpFile = browser.c_str();
  info.lpParameters = line.c_str();
  info.lpDirectory = "";
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExA(&info) && info.hProcess) CloseHandle(info.hProcess);
}

CWaitModalDialog::~CWaitModalDialog() {
  if (m_process) CloseHandle(m_process);
}

INT_PTR CWaitModalDialog::DoModal(HWND owner) {
  return RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_WAIT_DIALOG), owner);
}

INT_PTR CWaitModalDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog();
    return TRUE;
  }
  INT_PTR answer = 0;
  if (!Handle(message, wParam, lParam, answer)) return FALSE;
  SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, answer);
  return TRUE;
}

void CWaitModalDialog::End(int code) {
  if (m_ended) return;
  m_ended = true;
  KillTimer(m_hWnd, kStartTimer);
  KillTimer(m_hWnd, kWatchTimer);
  EndDialog(m_hWnd, code);
}

void CWaitModalDialog::OnInitDialog() {
  // Centred on the active window.
  RECT dialog{}, active{};
  GetWindowRect(m_hWnd, &dialog);
  HWND centre = GetActiveWindow();
  if (!centre || centre == m_hWnd || !GetWindowRect(centre, &active)) active = dialog;
  const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
  MoveWindow(m_hWnd, active.left + ((active.right - active.left) - width) / 2,
             active.top + ((active.bottom - active.top) - height) / 2, width, height, FALSE);
  if (!m_run.showDialog) MoveWindow(m_hWnd, 0, 0, 0, 0, FALSE);
  else if (!m_run.waitMessage.empty()) FitWaitMessage();

  const int rc = ReadInstallInfo();
  if (m_ended) return;

  if (GetElevationState() == 3 && m_elevation && rc >= 0) {
    bool reopen = true;
    if (m_elevationQuestion)
      reopen = MessageBoxW(m_hWnd, m_elevationText.c_str(), m_elevationTitle.c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    if (reopen) {
      ReopenBrowserElevated(m_elevationAddress);
      End(kEndElevated);
      return;
    }
  }
  if (m_run.checkOnly) {
    End(rc);
    return;
  }
  if (rc == -2 && !HasOldReportComponent()) {
    End(kEndNothingToDo);
    return;
  }
  if (LocateInstaller() && VerifyInstallerSigner()) {
    LaunchInstaller();
    return;
  }
  errorCode = -1;
  End(kEndFailed);
}

// The dialog grows around a wait message larger than itself: by half the
// excess plus 10 pixels on each side, and by half the excess at the top
// and the bottom.
void CWaitModalDialog::FitWaitMessage() {
  RECT window{};
  GetWindowRect(m_hWnd, &window);
  RECT text{0, 0, window.right - window.left, window.bottom - window.top};
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  DrawTextW(dc, m_run.waitMessage.c_str(), -1, &text, DT_CENTER | DT_CALCRECT);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(m_hWnd, dc);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const int textWidth = text.right - text.left, textHeight = text.bottom - text.top;
  if (width < textWidth) {
    const int grow = (textWidth - width) / 2 + 10;
    window.left -= grow;
    window.right += grow;
  }
  if (height < textHeight) {
    const int grow = (textHeight - height) / 2;
    window.top -= grow;
    window.bottom += grow;
  }
  MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
  SetDlgItemTextW(m_hWnd, IDC_WAIT_TEXT, m_run.waitMessage.c_str());
}

int CWaitModalDialog::ReadInstallInfo() {
  std::u16string source = m_run.documentAddress;
  if (source.empty()) source = Wide(m_run.installInfoText);
  CXMLParser reader;
  const int rc = reader.Load(source, m_run.keepDocument, m_run.site);
  m_allSiteNote = reader.allSiteNote;
  if (rc == -1) {
    errorCode = reader.errorCode;
    errorText = reader.errorText;
    End(kEndFailed);
    return rc;
  }
  m_title = reader.title;
  m_imageAddress = reader.imageAddress;
  m_removeReport = reader.removeReport;
  m_elevation = reader.elevation;
  m_elevationQuestion = reader.elevationQuestion;
  m_elevationAddress = reader.elevationUsesPage ? Narrow(m_run.pageAddress) : reader.elevationAddress;
  if (m_elevationAddress.empty()) m_elevationAddress = Narrow(m_run.baseAddress);
  m_elevationTitle = reader.elevationTitle;
  m_elevationText = reader.elevationText;
  if (m_run.keepDocument) savedPath = reader.savedPath;
  return rc;
}

bool CWaitModalDialog::LocateInstaller() {
  m_installerPath = updatemanager::LocateInstaller(InstallerCandidates(m_run.installerPath), m_run.managerVersion);
  if (!m_installerPath.empty()) return true;
  MessageBoxW(nullptr, kNoInstaller, u"Error", MB_OK | MB_ICONERROR);
  return false;
}

bool CWaitModalDialog::VerifyInstallerSigner() {
  const SignerCheck check = CheckInstallerSigner(m_installerPath);
  if (check.trusted) return true;
  std::fprintf(stderr, "folio: the installer %s is not started: %s\n", m_installerPath.c_str(), check.reason.c_str());
  MessageBoxW(nullptr, kNoSignature, u"Error", MB_OK | MB_ICONERROR);
  return false;
}

bool CWaitModalDialog::HasOldReportComponent() const { return m_removeReport && HasOldReportControls(); }

std::string CWaitModalDialog::PrepareTitleImage() const {
  if (m_imageAddress.empty()) return {};
  return SaveTitleImage(m_run.documentAddress, Wide(m_imageAddress), m_run.site);
}

void CWaitModalDialog::LaunchInstaller() {
  if (m_installerPath.empty()) return;
  InstallerStart start;
  start.documentAddress = Narrow(m_run.documentAddress);
  if (m_run.keepDocument) start.savedPath = savedPath;
  start.waitWindow = m_hWnd;
  start.imagePath = PrepareTitleImage();
  start.title = m_title;
  start.allSiteNote = m_allSiteNote;
  const std::string parameters = InstallerParameters(start);

  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "";
  info.lpFile = m_installerPath.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExA(&info) || !info.hProcess) {
    End(kEndNotStarted);
  } else {
    m_process = info.hProcess;
    m_processId = GetProcessId(m_process);
  }
  SetTimer(m_hWnd, kStartTimer, kStartTimeout, nullptr);
  if (m_process && m_run.launched) m_run.launched(m_hWnd, m_processId);
}

bool CWaitModalDialog::FromInstaller() const {
  return m_processId != 0 && win::CurrentMessageSender().processId == m_processId;
}

void CWaitModalDialog::AdoptInstallerWindow(HWND window) {
  DWORD owner = 0;
  if (window && IsWindow(window) && GetWindowThreadProcessId(window, &owner) && owner == m_processId)
    m_installerWindow = window;
}

void CWaitModalDialog::SendText(UINT tag, const std::string& text) {
  if (!m_installerWindow || !IsWindow(m_installerWindow)) {
    End(kEndInstallerGone);
    return;
  }
  COPYDATASTRUCT data{};
  data.dwData = text.size();
  data.cbData = static_cast<DWORD>(text.size() + 1);
  data.lpData = const_cast<char*>(text.c_str());
  SendMessageW(m_installerWindow, WM_COPYDATA, tag, reinterpret_cast<LPARAM>(&data));
}

bool CWaitModalDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer) {
  answer = 0;
  switch (message) {
    case WM_INSTALLER_STARTED:
      if (!FromInstaller()) return true;
      m_installerWindow = nullptr;
      AdoptInstallerWindow(reinterpret_cast<HWND>(wParam));
      KillTimer(m_hWnd, kStartTimer);
      if (!m_installerWindow) {
        End(kEndInstallerGone);
        return true;
      }
      SetTimer(m_hWnd, kWatchTimer, kWatchPeriod, nullptr);
      return true;
    case WM_INSTALLER_REQUEST_INFO:
    case WM_INSTALLER_REQUEST_TEXT2:
      if (!FromInstaller()) return true;
      AdoptInstallerWindow(reinterpret_cast<HWND>(wParam));
      if (message == WM_INSTALLER_REQUEST_INFO) SendText(COPYDATA_INSTALL_INFO, m_run.installInfoText);
      else SendText(COPYDATA_SECOND_TEXT, Narrow(m_run.baseAddress));
      return true;
    case WM_COPYDATA: {
      answer = TRUE;
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!FromInstaller() || !data || wParam != COPYDATA_INSTALL_RESULT) return true;
      const char* bytes = static_cast<const char*>(data->lpData);
      std::string text = bytes ? std::string(bytes, data->cbData) : std::string();
      if (const size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
      resultText = core::Utf8ToUtf16(text);
      End(static_cast<int>(data->dwData));
      return true;
    }
    case WM_INSTALLER_FINISHED:
      if (!FromInstaller()) return true;
      KillTimer(m_hWnd, kStartTimer);
      End(0);
      return true;
    case WM_INSTALLER_ABORT:
      if (!FromInstaller()) return true;
      End(kEndFailed);
      return true;
    case WM_INSTALLER_NEXT_STEP:
      return true;
    case WM_TIMER:
      if (wParam == kStartTimer) {
        KillTimer(m_hWnd, kStartTimer);
        End(kEndNoStartMessage);
      } else if (wParam == kWatchTimer && !IsWindow(m_installerWindow)) {
        End(kEndInstallerGone);
      }
      return true;
    case WM_ACTIVATE:
      if (IsWindow(m_hWnd)) SetForegroundWindow(m_hWnd);
      return false;
    case WM_SIZE: {
      RECT client{};
      GetClientRect(m_hWnd, &client);
      if (HWND text = GetDlgItem(m_hWnd, IDC_WAIT_TEXT))
        MoveWindow(text, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
      return false;
    }
    default:
      return false;
  }
}

int RunInstallerDialog(const InstallerRun& run, std::u16string& resultText) {
  resultText.clear();
  CWaitModalDialog dialog(run);
  const INT_PTR end = dialog.DoModal(GetActiveWindow());
  if (end == kEndFailed) {
    resultText = dialog.errorText;
    return dialog.errorCode;
  }
  resultText = dialog.resultText;
  if (run.keepDocument && !dialog.savedPath.empty()) DeleteFileA(dialog.savedPath.c_str());
  return static_cast<int>(end);
}

}  // namespace folio::updatemanager
