#include "main_dlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "com/activation.h"
#include "com/message_queue.h"
#include "com/registry.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/imagelist.h"
#include "installer/deploy_utils.h"
#include "installer/known_components.h"
#include "installer/process_api.h"
#include "installer/security.h"
#include "net/file_url.h"
#include "net/moniker.h"
#include "net/signature.h"
#include "net/urlmon.h"
#include "resource.h"
#include "shell/code_download.h"
#include "shell/files.h"
#include "shell/handles.h"
#include "shell/process.h"
#include "text_util.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/list_view_rows.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::installer {

namespace {

constexpr UINT_PTR kTimerFinish = 2, kTimerCountdown = 3, kTimerPrepare = 4, kTimerLoad = 5;
constexpr int kColumnDownload = 2, kColumnInstall = 3;
constexpr int kImageDone = 0, kImageWaiting = 1, kImageFailed = 4;
constexpr int kMaxNameRetries = 100;
constexpr DWORD kBindMayBotherUser = 1;  // the binding may ask the user
// The four controls whose distribution units go with the known components.
constexpr const char* kKnownControlClassIds[] = {
    "{2A99B1B3-E263-4a00-A167-C1B967716DE2}", "{75B5421D-15E1-43FA-990D-C7847D1077F0}",
    "{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}", "{B6C10489-FB89-11D4-93C9-006008A7EED4}"};

std::string Format(const char* format, const std::string& a) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, a.c_str());
  return buffer;
}
std::string Format(const char* format, int a, int b) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
bool IsWebAddress(const std::string& text) {
  auto starts = [&](const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}
std::string N(const core::Bstr& text) { return Narrow(text.view()); }
std::u16string W(const std::string& text) { return Wide(text); }

}  // namespace

CMainDlg::CMainDlg()
    : m_reader(*this, m_options, Items, m_userSettings), m_previousCodePage(core::ResolveCodePage(CP_THREAD_ACP)) {
  // Every text of the installer is Unicode; its narrow texts (and the
  // reports it sends) are UTF-8 on its thread.
  core::SetThreadAnsiCodePage(CP_UTF8);
}

CMainDlg::~CMainDlg() {
  core::SetThreadAnsiCodePage(m_previousCodePage);
  if (CurrentCallback) {
    CurrentCallback->DetachOwner();
    CurrentCallback->AbortBinding();
  }
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_listImages) ImageList_Destroy(m_listImages);
  // Verified modules the run did not come to register.
  for (const auto& [item, staging] : m_verified) ::unlink(staging.c_str());
}

std::string CMainDlg::Text(const char* english, const char* korean) const {
  return m_options.Korean && korean ? korean : english;
}

bool CMainDlg::ManagerLive() const { return ManagerWindow && IsWindow(ManagerWindow); }

void CMainDlg::PostToSelf(UINT message) {
  if (m_hWnd) PostMessageW(m_hWnd, message, 0, 0);
}

// ---------------------------------------------------------------------------
// Start-up

int CMainDlg::ParseCommandLine(const std::string& arguments) {
  const CInstallerCommandLine line = folio::installer::ParseCommandLine(
      arguments, FolderOf(shell::ProgramPath()), [](HWND window) { return IsWindow(window) != FALSE; });
  if (line.ApplyAllSite >= 0) SetInstallerOption("ApplyAllSite", static_cast<DWORD>(line.ApplyAllSite));
  StartMode = line.StartMode;
  DocumentAddress = line.DocumentAddress;
  DocumentSource = line.DocumentSource;
  ManagerWindow = line.ManagerWindow;
  ImagePath = line.ImagePath;
  CaptionText = line.CaptionText;
  m_reader.place = {W(DocumentAddress), W(DocumentSource)};
  return StartMode;
}

int CMainDlg::Run(const std::string& arguments, int show) {
  ParseCommandLine(arguments);
  if (StartMode != 4) {
    // The inline form (a window number alone) stays refused: its text would
    // carry no signature.
    std::fprintf(stderr, "DL4: started without an address and a live manager window (form %d): %s\n", StartMode,
                 arguments.c_str());
    ReportError(2002, "정상적인 설치 Page를 통해서만 실행 할수 있습니다.");
    return -1;
  }
  if (!Create()) return 0;
  ShowWindow(m_hWnd, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (m_hWnd && IsDialogMessageW(m_hWnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

HWND CMainDlg::Create() {
  m_hWnd = CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(IDD_MAINDLG), nullptr);
  return m_hWnd;
}

INT_PTR CMainDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_CLOSE:
      OnCloseRequest();
      return TRUE;
    case WM_SHOWWINDOW:
      if (wParam && Shown) Shown(m_hWnd);
      return FALSE;
    case WM_COPYDATA: {
      // Only the manager's window may send data, and the inline install
      // information it would carry is not taken (it has no signature).
      DWORD managerProcess = 0;
      if (ManagerWindow) GetWindowThreadProcessId(ManagerWindow, &managerProcess);
      const win::MessageSender sender = win::CurrentMessageSender();
      if (!managerProcess || sender.processId != managerProcess)
        std::fprintf(stderr, "DL4: data from a window that is not the manager's is refused\n");
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_BUTTON:
          if (HIWORD(wParam) == BN_CLICKED) OnButton();
          return TRUE;
        case IDC_SHOW_LIST:
        case IDC_HIDE_LIST:
          if (HIWORD(wParam) == STN_CLICKED) ToggleItemList();
          return TRUE;
        case ID_APP_ABOUT:
          DialogBoxParamW(win::ThisModule(), MAKEINTRESOURCEW(IDD_ABOUTBOX), m_hWnd, nullptr, 0);
          return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_INSTALLER_NEXT_STEP:
      RunNextStep();
      return TRUE;
    case WM_INSTALLER_BEGIN:
      BeginWork();
      return TRUE;
  }
  return FALSE;
}

void CMainDlg::OnInitDialog() {
  HICON icon = LoadIconW(win::ThisModule(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  HANDLE banner = nullptr;
  if (!ImagePath.empty())
    banner = LoadImageW(nullptr, W(ImagePath).c_str(), IMAGE_BITMAP, 374, 59, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  else
    banner = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(IDB_BANNER));
  if (banner) SendDlgItemMessageW(m_hWnd, IDC_BANNER, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner));
  if (HBITMAP shown = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(IDB_LIST_SHOWN)))
    SendDlgItemMessageW(m_hWnd, IDC_HIDE_LIST, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
  if (HBITMAP hidden = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(IDB_LIST_HIDDEN)))
    SendDlgItemMessageW(m_hWnd, IDC_SHOW_LIST, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hidden));
  if (!CaptionText.empty()) SetWindowTextW(m_hWnd, W(CaptionText).c_str());
  NewBrowser = GetBrowserVersion() > 7;
  if (ManagerLive()) SendMessageW(ManagerWindow, WM_INSTALLER_STARTED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  SetTimer(m_hWnd, kTimerLoad, 1, nullptr);
}

// ---------------------------------------------------------------------------
// Reports and the end

std::u16string CMainDlg::LoadResourceText(UINT id) const {
  char buffer[256];
  const int n = LoadStringA(win::ThisModule(), id, buffer, sizeof buffer);
  return W(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0));
}

void CMainDlg::ReportError(int code, const std::string& detail) {
  // The narrow texts of the installer's thread are UTF-8, as the report's
  // text is on its way to the manager.
  const std::string text = core::Utf16ToUtf8(LoadResourceText(static_cast<UINT>(code))) + detail;
  if (ManagerLive()) {
    COPYDATASTRUCT data{};
    data.dwData = static_cast<ULONG_PTR>(code);
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = const_cast<char*>(text.c_str());
    SendMessageW(ManagerWindow, WM_COPYDATA, COPYDATA_INSTALL_RESULT, reinterpret_cast<LPARAM>(&data));
    return;
  }
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
  MessageBoxW(m_hWnd, W(text).c_str(), u"Installer Error", MB_OK | MB_ICONERROR);
}

void CMainDlg::CloseInstaller(int exitCode) {
  m_exitCode = exitCode;
  m_closed = true;
  if (m_hWnd) {
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    DestroyWindow(window);
  }
  PostQuitMessage(exitCode);
}

void CMainDlg::PostBegin() { PostToSelf(WM_INSTALLER_BEGIN); }

// ---------------------------------------------------------------------------
// Lines, bars and the list

void CMainDlg::SetStatusText(const std::string& text) {
  if (m_hWnd) SetDlgItemTextW(m_hWnd, IDC_STATUS, W(text).c_str());
}
void CMainDlg::SetStepText(const std::string& text) {
  if (m_hWnd) SetDlgItemTextW(m_hWnd, IDC_STEP_TEXT, W(text).c_str());
}
void CMainDlg::SetFileText(const std::string& text) {
  if (m_hWnd) SetDlgItemTextW(m_hWnd, IDC_FILE_TEXT, W(text).c_str());
}
void CMainDlg::SetButtonText(const std::string& text) {
  if (m_hWnd) SetDlgItemTextW(m_hWnd, IDC_BUTTON, W(text).c_str());
}

void CMainDlg::SetTransferText(ULONGLONG done, ULONGLONG total, bool throttle) {
  if (!m_hWnd) return;
  if (done == 0 && total == 0) {
    SetDlgItemTextW(m_hWnd, IDC_TRANSFER_TEXT, u"");
    return;
  }
  if (throttle) {
    const DWORD now = GetTickCount();
    if (m_transferShown && now - m_lastTransfer < 300) return;
    m_lastTransfer = now;
    m_transferShown = true;
  }
  auto amount = [](ULONGLONG n, const char* unit) {
    char buffer[64];
    if (n <= 10240) std::snprintf(buffer, sizeof buffer, "%llu%s", static_cast<unsigned long long>(n), unit);
    else std::snprintf(buffer, sizeof buffer, "%lluKB", static_cast<unsigned long long>(n / 1024));
    return std::string(buffer);
  };
  const std::string text = amount(done, "Bytes") + " / " + amount(total, "Byes");
  SetDlgItemTextW(m_hWnd, IDC_TRANSFER_TEXT, W(text).c_str());
}

void CMainDlg::SetFileProgress(ULONGLONG position, ULONGLONG range, bool throttle) {
  if (!m_hWnd) return;
  if (throttle) {
    const DWORD now = GetTickCount();
    if (m_fileProgressShown && now - m_lastFileProgress < 500) return;
    m_lastFileProgress = now;
    m_fileProgressShown = true;
  }
  const ULONGLONG percent = position && range ? position * 100 / range : 0;
  SendDlgItemMessageW(m_hWnd, IDC_FILE_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void CMainDlg::SetStepProgress(int position, int range) {
  if (!m_hWnd) return;
  const int percent = position && range ? position * 100 / range : 0;
  SendDlgItemMessageW(m_hWnd, IDC_STEP_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void CMainDlg::SetListCell(int row, int column, int image, const std::string& text) {
  if (!m_hWnd || row < 0) return;
  HWND list = GetDlgItem(m_hWnd, IDC_ITEM_LIST);
  if (row > static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))) return;
  std::u16string wide = W(text);
  LVITEMW item{};
  item.iItem = row;
  item.iSubItem = column;
  if (image != -1) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  if (!text.empty()) {
    item.mask |= LVIF_TEXT;
    item.pszText = wide.data();
  }
  if (item.mask) SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CMainDlg::FillItemList() {
  HWND list = GetDlgItem(m_hWnd, IDC_ITEM_LIST);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
  // Positions 0 to 4: finished, waiting, downloading, working, failed.
  if (!m_listImages) {
    m_listImages = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), ILC_COLOR8, 5, 0);
    ImageList_SetBkColor(m_listImages, RGB(255, 255, 255));
    for (int id : {IDI_ITEM_DONE, IDI_ITEM_WAITING, IDI_ITEM_DOWNLOADING, IDI_ITEM_WORKING, IDI_ITEM_FAILED})
      ImageList_AddIcon(m_listImages, LoadIconW(win::ThisModule(), MAKEINTRESOURCEW(id)));
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_listImages));
  const std::u16string titles[] = {W(Text("Item", "항목")), W(Text("Version", "버전")), W(Text("Download", "다운로드")),
                                   W(Text("Install", "설치"))};
  win::ListViewSetColumns(list, {{titles[0], 110}, {titles[1], 70}, {titles[2], 80}, {titles[3], 80}});
  int row = 0;
  for (int i = 0; i < Items.GetSize(); ++i) {
    CUpdateInfo* item = Items[i];
    if (!item) continue;
    item->ListRow = -1;
    if (!m_options.ShowAllItems && item->Done) continue;
    std::u16string name(item->Name.view());
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE;
    entry.iItem = row;
    entry.pszText = name.data();
    entry.iImage = item->Done ? kImageDone : kImageWaiting;
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
    item->ListRow = at >= 0 ? at : row;
    ++row;
    SetListCell(item->ListRow, 1, -1, N(item->Version));
    if (!item->Done) SetListCell(item->ListRow, kColumnDownload, -1, Text("Ready", "준비"));
    else SetListCell(item->ListRow, kColumnInstall, -1, Text("Installed", "설치됨"));
  }
  SetStatusText("Install Ready");
  SetButtonText(Text("Cancel", "취소"));
  Layout();
  SetStepText(Format(Text("Current Step : 0 of %d", "현재 스텝 : 0 / %d").c_str(), m_reader.StepCount, 0));
  for (int bar : {IDC_STEP_PROGRESS, IDC_FILE_PROGRESS}) {
    SendDlgItemMessageW(m_hWnd, bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageW(m_hWnd, bar, PBM_SETSTEP, 1, 0);
  }
  LVITEMW select{};
  select.stateMask = select.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
}

void CMainDlg::Layout() {
  if (!m_hWnd) return;
  HWND list = GetDlgItem(m_hWnd, IDC_ITEM_LIST);
  HWND status = GetDlgItem(m_hWnd, IDC_STATUS);
  RECT below{};
  if (m_options.ShowMore) {
    ShowWindow(list, SW_SHOW);
    ShowWindow(GetDlgItem(m_hWnd, IDC_SHOW_LIST), SW_HIDE);
    ShowWindow(GetDlgItem(m_hWnd, IDC_HIDE_LIST), SW_SHOW);
    GetWindowRect(list, &below);
    below.bottom += 2;
  } else {
    ShowWindow(list, SW_HIDE);
    ShowWindow(GetDlgItem(m_hWnd, IDC_HIDE_LIST), SW_HIDE);
    ShowWindow(GetDlgItem(m_hWnd, IDC_SHOW_LIST), SW_SHOW);
    GetWindowRect(GetDlgItem(m_hWnd, IDC_BUTTON), &below);
    below.bottom += 6;
  }
  POINT top{0, below.bottom};
  ScreenToClient(m_hWnd, &top);
  RECT client{}, statusRect{}, frame{};
  GetClientRect(m_hWnd, &client);
  GetWindowRect(status, &statusRect);
  const int height = statusRect.bottom - statusRect.top;
  MoveWindow(status, 1, top.y, client.right - 2, height, TRUE);
  GetWindowRect(m_hWnd, &frame);
  POINT bottom{0, top.y + height + 4};
  ClientToScreen(m_hWnd, &bottom);
  SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, bottom.y - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

void CMainDlg::ToggleItemList() {
  m_options.ShowMore = !m_options.ShowMore;
  Layout();
}

// ---------------------------------------------------------------------------
// The download callback's events

void CMainDlg::OnBindProgress(ULONG, ULONG maximum, ULONG status, LPCWSTR) {
  if (!CurrentItem) {
    MessageBoxW(m_hWnd, u"m_pCurrentUpdateInfo == NULL", u"Error", MB_OK);
    return;
  }
  static const char* const kTexts[] = {
      nullptr, "Finding Resource", "Connecting", "Redirecting", "Begin Download Data...", "Downloading Data",
      "End Download Data", "Begin Download Components", nullptr, "End Download Components", "Using Cached Copy",
      "Sending Request", "Class ID Available", "Class ID Available", "Cache File Name Available",
      "Begin Sync Operation", "End Sync Operation", "Begin Upload Data", "Uploading Data", "End Upload Data",
      "Protocol Class ID", "Encoding", "Verified MIME Type Available", "Class Install Location", "Decoding",
      "Loading MIME Handler", "Content Disposition Attach", "Filter Report MIME Type", "CLSID Can Instantiate",
      "IUnknown Available", "Direct Bind", "Raw MIME Type", "Proxy Detecting", "Accept Ranges", "Cookie Sent",
      "Compact Policy Received", "Cokie Suppressed", "Cokie State Unknown", "Cokie State Accept",
      "Cokie State Reject", "Cokie State Prompt", "Cokie State Leash", "Cokie Downgrade", "Policy HREF",
      "P3P Header", "Session Cookie Received", "Persistent Cookie Received", "Session Cookies Allowed"};
  if (status == 0 || status > 47) return;
  if (status == 8) {
    const ULONGLONG position =
        static_cast<ULONGLONG>(SendDlgItemMessageW(m_hWnd, IDC_FILE_PROGRESS, PBM_GETPOS, 0, 0));
    SetFileProgress(position + 10, 100, false);
    SetStatusText(Text(" BindCallBack : Installing Components", " 설치 : 컴포넌트 등록을 시작 합니다."));
    SetFileText(Format(Text("Installing Components : %s", "항목 설치 중 : %s").c_str(), N(CurrentItem->Name)));
    return;
  }
  if (status == 4 && CurrentItem->Stage == 1) CurrentItem->TotalSize = maximum;
  SetStatusText(std::string(" BindCallBack : ") + kTexts[status]);
}

void CMainDlg::OnBindObjectAvailable(REFIID, IUnknown*) {
  if (!CurrentItem) {
    MessageBoxW(m_hWnd, u"m_pCurrentUpdateInfo == NULL", u"Error", MB_OK);
    return;
  }
  SetFileText(Format(Text("Install Complated : %s", "설치 완료 : %s").c_str(), N(CurrentItem->Name)));
  SetFileProgress(100, 100, false);
}

void CMainDlg::OnBindData(DWORD flags, ULONGLONG, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length) {
  if (!CurrentItem) {
    MessageBoxW(m_hWnd, u"m_pCurrentUpdateInfo == NULL", u"Error", MB_OK);
    return;
  }
  CUpdateInfo& item = *CurrentItem;
  if (!chunk) return;  // the envelope's early size notice means nothing here
  if (flags & BSCF_FIRSTDATANOTIFICATION) {
    SetStatusText(Text(" Create New File...", " 새 파일 생성 중..."));
    // The download lands beside its place under a name of its own; the old
    // file is replaced only when the download is complete (and verified).
    std::string target = N(item.LocalPath);
    std::string folder = FolderOf(target);
    if (!CreateDirectoryTree(folder)) {
      folder = ResolveInstallFolder(folder, true, false);
      if (!CreateDirectoryTree(folder)) return;
      target = folder + "/" + FileNameOf(target);
    }
    const std::string name = FileNameOf(target);
    for (int n = -1; n < kMaxNameRetries && !item.FileHandle; ++n) {
      const std::string staging =
          folder + "/" + (n < 0 ? std::string() : std::to_string(n)) + name + ".download";
      HANDLE file = CreateFileW(W(staging).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        item.FileHandle = file;
        m_staging[&item] = staging;
      }
    }
    SetFileText(Format(Text("Downloading File: %s", "파일 다운로드 중 : %s").c_str(), N(item.FileName)));
  }
  DWORD written = 0;
  const bool ok = item.FileHandle &&
                  WriteFile(item.FileHandle, chunk, static_cast<DWORD>(length), &written, nullptr) &&
                  written == length;
  if (!ok) {
    SetStatusText(Text(" Writing File ...", " 파일 저장 중 ..."));
    if (CurrentCallback) {
      CurrentCallback->DetachOwner();
      if (CurrentCallback->IsActive() && CurrentCallback->HoldsBinding()) CurrentCallback->AbortBinding();
      CurrentCallback = nullptr;
    }
    if (item.FileHandle) {
      CloseHandle(item.FileHandle);
      item.FileHandle = nullptr;
    }
    item.ErrorCode = 2012;
    item.ErrorText = core::Bstr(LoadResourceText(2012) + std::u16string(item.LocalPath.view()));
    item.Done = 1;
    PostToSelf(WM_INSTALLER_NEXT_STEP);
    return;
  }
  item.BytesWritten += written;
  SetTransferText(item.BytesWritten, item.TotalSize, true);
  SetFileProgress(item.BytesWritten, item.TotalSize, true);
  if (flags & BSCF_LASTDATANOTIFICATION) {
    CloseHandle(item.FileHandle);
    item.FileHandle = nullptr;
    SetStatusText(Text(" Finished File Download...", " 파일 다운로드 완료..."));
    SetTransferText(item.BytesWritten, item.TotalSize, false);
  }
}

void CMainDlg::FailItem(CUpdateInfo& item, int code, const std::u16string& text, int column) {
  item.ErrorCode = code;
  item.ErrorText = core::Bstr(text);
  item.Done = 1;
  SetListCell(item.ListRow, 0, kImageFailed, "");
  SetListCell(item.ListRow, column, -1, Text("Error", "오류"));
}

void CMainDlg::OnBindStop(HRESULT result, std::u16string errorText) {
  if (!CurrentItem) {
    MessageBoxW(m_hWnd, u"m_pCurrentUpdateInfo == NULL", u"Error", MB_OK);
    return;
  }
  CUpdateInfo& item = *CurrentItem;
  if (SUCCEEDED(result) || item.ErrorCode != 0) {
    if (item.Stage == 1) {
      if (item.FileHandle) {
        CloseHandle(item.FileHandle);
        item.FileHandle = nullptr;
      }
      // A download that cannot take its place is marked failed there.
      if (item.ErrorCode == 0 && PlaceDownload(item)) {
        item.Downloaded = 1;
        SetListCell(item.ListRow, kColumnDownload, -1, Text("Completed", "완료"));
      }
    } else if (item.Stage == 2) {
      CompleteCabinet(item);
    }
  } else {
    SetStatusText(Text(" Making Error Message...", " 오류 메세지 생성 중..."));
    FailItem(item, 2013, LoadResourceText(2013) + errorText, item.Stage == 1 ? kColumnDownload : kColumnInstall);
    if (auto staged = m_staging.find(&item); staged != m_staging.end()) {
      if (item.FileHandle) {
        CloseHandle(item.FileHandle);
        item.FileHandle = nullptr;
      }
      ::unlink(staged->second.c_str());
      m_staging.erase(staged);
    }
  }
  AdvanceStep();
  SetStatusText(Text(" Ready Next Step...", " 다음 스텝 준비 중..."));
  PostToSelf(WM_INSTALLER_NEXT_STEP);
}

void CMainDlg::AdvanceStep() {
  ++StepsDone;
  SetStepProgress(StepsDone, m_reader.StepCount);
  SetStepText(Format(Text("Current Step : %d of %d", "현재 스텝 : %d / %d").c_str(), StepsDone, m_reader.StepCount));
}

// The signature of a cabinet or module, fetched before the file itself.
bool CMainDlg::FetchSignature(CUpdateInfo& item) {
  const std::u16string address = std::u16string(item.SourceFolder.view()) + std::u16string(item.FileName.view());
  std::string bytes;
  const HRESULT hr = DownloadSmallFile(net::SignatureAddress(address), bytes);
  if (FAILED(hr)) {
    FailItem(item, 2013, LoadResourceText(2013) + BindStatusErrorText(hr) + u" (" + net::SignatureAddress(address) + u")",
             kColumnDownload);
    return false;
  }
  m_signatures[&item] = std::move(bytes);
  return true;
}

// A complete download: a cabinet or module must match the signature fetched
// for it; then it takes the place of the file it replaces (with its
// signature beside it), or, when that file cannot be replaced, the first
// free numbered name in front of it.
bool CMainDlg::PlaceDownload(CUpdateInfo& item) {
  auto staged = m_staging.find(&item);
  if (staged == m_staging.end()) {
    FailItem(item, 2012, LoadResourceText(2012) + std::u16string(item.LocalPath.view()), kColumnDownload);
    return false;
  }
  const std::string staging = staged->second;
  m_staging.erase(staged);
  if (item.ItemKind == 1 || item.ItemKind == 3) {
    std::ifstream in(staging, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const net::SignatureCheck check = net::VerifyDetachedSignature(content.str(), m_signatures[&item]);
    if (!check) {
      ::unlink(staging.c_str());
      FailItem(item, 2013, LoadResourceText(2013) + W(FileNameOf(N(item.LocalPath)) + " : " + check.reason),
               kColumnDownload);
      return false;
    }
  }
  // A module keeps its verified download under the name of its own until
  // its registration: the old module goes first, and its removal deletes
  // files by the module's name.
  if (item.ItemKind == 3) {
    m_verified[&item] = staging;
    return true;
  }
  return MoveIntoPlace(item, staging);
}

bool CMainDlg::MoveIntoPlace(CUpdateInfo& item, const std::string& staging) {
  std::string target = N(item.LocalPath);
  const std::string folder = FolderOf(staging);
  if (FolderOf(target) != folder) target = folder + "/" + FileNameOf(target);
  // A module still loaded in this process cannot be replaced: it is
  // written under the next free numbered name instead.
  bool placed = ::rename(staging.c_str(), target.c_str()) == 0;
  for (int n = 0; !placed && n < kMaxNameRetries; ++n) {
    const std::string other = folder + "/" + std::to_string(n) + FileNameOf(N(item.LocalPath));
    struct stat st {};
    if (::stat(other.c_str(), &st) == 0) continue;
    placed = ::rename(staging.c_str(), other.c_str()) == 0;
    if (placed) target = other;
  }
  if (!placed) {
    ::unlink(staging.c_str());
    FailItem(item, 2012, LoadResourceText(2012) + std::u16string(item.LocalPath.view()), kColumnDownload);
    return false;
  }
  item.LocalPath = core::Bstr(W(target));
  if (item.ItemKind == 1 || item.ItemKind == 3) {
    std::ofstream out(target + ".p7s", std::ios::binary | std::ios::trunc);
    out << m_signatures[&item];
  }
  return true;
}

// ---------------------------------------------------------------------------
// The work

void CMainDlg::BeginWork() {
  // By default every download comes before the first registration.
  m_registrationPhase = !m_options.RegisterAfterEachDownload;
  FillItemList();
  int pending = 0;
  for (int i = 0; i < Items.GetSize(); ++i)
    if (Items[i] && !Items[i]->Done) ++pending;
  if (pending == 0) {
    RemoveMarkedComponents();
    CompleteRun();
    return;
  }
  SetStatusText(Text(" Install Ready ... ", " 설치 준비... "));
  ShowWindow(m_hWnd, SW_SHOW);
  if (!m_options.AutoStart) {
    SetButtonText(Text("Install", "설치"));
    return;
  }
  if (!ConfirmUpdate()) {
    if (ManagerLive()) ReportError(2010, "");
    CloseInstaller(-1);
    return;
  }
  SetStatusText(Text(" Install Starting... ", " 설치 시작 중... "));
  if (!m_reader.InstallAfterRemoval) SetTimer(m_hWnd, kTimerPrepare, 1, nullptr);
}

int CMainDlg::ConfirmUpdate() {
  if (!m_options.UpdateConfirm || !m_reader.InstallNeeded || m_reader.InstallAfterRemoval) return 1;
  const std::string text = m_options.UpdateConfirmMessage.empty()
                               ? "You need update component. Click 'Yes' to install."
                               : m_options.UpdateConfirmMessage;
  const std::string caption =
      m_options.UpdateConfirmMessageTitle.empty() ? "Update Confirm" : m_options.UpdateConfirmMessageTitle;
  return MessageBoxW(m_hWnd, W(text).c_str(), W(caption).c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO ? 0 : 1;
}

void CMainDlg::RunNextStep() {
  if (CurrentCallback) {
    // The previous download is over: its end must not reach this step.
    CurrentCallback->DetachOwner();
    if (CurrentCallback->IsActive() && CurrentCallback->HoldsBinding()) CurrentCallback->AbortBinding();
    CurrentCallback = nullptr;
    if (CurrentItem && CurrentItem->Stage == 2 && CurrentItem->ItemKind == 1) {
      const std::string cabinet = N(CurrentItem->LocalPath);
      ::unlink(cabinet.c_str());
      ::unlink((cabinet + ".p7s").c_str());
    }
    SetStatusText(Text("Initializing...", "초기화 중..."));
  }
  CUpdateInfo* next = nullptr;
  bool pending = false;
  for (int i = 0; i < Items.GetSize(); ++i) {
    CUpdateInfo* item = Items[i];
    if (!item) continue;
    CurrentItem = item;
    if (item->Done) continue;
    pending = true;
    if (!m_registrationPhase || !item->Downloaded) {
      next = item;
      break;
    }
  }
  if (next) CurrentItem = next;
  if (CurrentItem && CurrentItem->ListRow >= 0 && m_hWnd) {
    HWND list = GetDlgItem(m_hWnd, IDC_ITEM_LIST);
    LVITEMW select{};
    select.stateMask = select.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, CurrentItem->ListRow, reinterpret_cast<LPARAM>(&select));
    SendMessageW(list, LVM_ENSUREVISIBLE, CurrentItem->ListRow, FALSE);
  }
  if (!pending) {
    SetStatusText(Text("Checking Error List...", "오류 목록 체크 중..."));
    if (Items.GetSize() == 0) return CompleteRun();
    std::string lines;
    for (int i = 0; i < Items.GetSize(); ++i) {
      CUpdateInfo* item = Items[i];
      if (!item || item->ErrorCode == 0) continue;
      char line[2048];
      std::snprintf(line, sizeof line,
                    Text("Name : %s, Error Code : %d, Error Msg : %s\n", "항목 : %s, 오류코드 : %d, 오류메세지 : %s\n")
                        .c_str(),
                    N(item->Name).c_str(), item->ErrorCode, N(item->ErrorText).c_str());
      lines += line;
    }
    if (lines.empty()) return CompleteRun();
    ReportError(2015, lines);
    if (m_options.FinishTimeout == 0) {
      CloseInstaller(-1);
      return;
    }
    if (m_options.FinishTimeout != -1) {
      SetStepText(Text("Install Done with Some Error!", "설치 완료 (일부 오류!)"));
      SetFileText("");
      SetTimer(m_hWnd, kTimerCountdown, 1000, nullptr);
      SetTimer(m_hWnd, kTimerFinish, static_cast<UINT>(m_options.FinishTimeout) * 1000, nullptr);
    }
    SetButtonText(Text("Close", "닫기"));
    ShowWindow(m_hWnd, SW_SHOW);
    return;
  }
  if (!next) {
    m_registrationPhase = false;
    PostToSelf(WM_INSTALLER_NEXT_STEP);
    SetStatusText(Text("Ready Registration...", "등록 준비중..."));
    return;
  }
  CUpdateInfo& item = *next;
  CurrentCallback = com::Make<CInstallBindStatusCallback<CMainDlg>>();
  SetFileProgress(0, 100, false);
  if (!item.Downloaded) {
    item.Stage = 1;
    item.BytesWritten = 0;
    SetStatusText(Text("Ready Download...", "다운로드 준비 중..."));
    SetFileText(Format(Text("Downloading File: %s", "파일 다운로드 중 : %s").c_str(), N(item.Name)));
    const bool signedItem = item.ItemKind == 1 || item.ItemKind == 3;
    HRESULT hr = S_OK;
    if (!signedItem || FetchSignature(item)) {
      const std::u16string address = std::u16string(item.SourceFolder.view()) + std::u16string(item.FileName.view());
      hr = CurrentCallback->StartAsyncDownload(this, address, nullptr, kInstallerBindFlags, false);
    } else {
      hr = E_FAIL;  // FetchSignature marked the item
    }
    if (FAILED(hr) && !item.Done) FailItem(item, 2013, LoadResourceText(2013) + BindStatusErrorText(hr), kColumnDownload);
    if (item.Done) {
      AdvanceStep();
      PostToSelf(WM_INSTALLER_NEXT_STEP);
    }
    return;
  }
  switch (item.ItemKind) {
    case 1:
      RegisterCabinet(item);
      return;
    case 3:
      RegisterModule(item);
      return;
    default:
      item.ErrorCode = 0;
      SetListCell(item.ListRow, 0, kImageDone, "");
      SetListCell(item.ListRow, kColumnInstall, -1, "Completed");
      item.Done = 1;
      SetStepProgress(StepsDone, m_reader.StepCount);
      SetStepText(Format("Current Step : %d of %d", StepsDone, m_reader.StepCount));
      SetFileProgress(100, 100, false);
      SetFileText("Download Complated...");
      SetStatusText(" Ready Next Step...");
      PostToSelf(WM_INSTALLER_NEXT_STEP);
  }
}

void CMainDlg::RaiseConnectionLimit() {
  const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\";
  HKEY root = HKEY_CURRENT_USER;
  std::string key = path;
  if (!m_userSettings.UserSid.empty()) {
    root = HKEY_USERS;
    key = m_userSettings.UserSid + "\\" + path;
  }
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, W(key).c_str(), 0, KEY_READ | KEY_WRITE, &opened) != ERROR_SUCCESS) return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(opened, u"MaxConnectionsPerServer", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    value = 0;
  if (value < 10) {
    const DWORD ten = 10;
    RegSetValueExW(opened, u"MaxConnectionsPerServer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ten), sizeof ten);
  }
  RegCloseKey(opened);
}

// The class a verified cabinet or module has just registered: its
// pre-approval and, with a newer browser, its permission for all sites.
void CMainDlg::ApproveClass(const CUpdateInfo& item) {
  const std::string clsid = N(item.ClassId);
  if (clsid.empty()) return;
  if (m_userSettings.UserSettingsRoot && !m_userSettings.UserSettingsKey.empty()) {
    const std::u16string key = W(m_userSettings.UserSettingsKey + clsid);
    if (com::RegKeyExists(m_userSettings.UserSettingsRoot, key))
      DeleteKeyTree(m_userSettings.UserSettingsRoot, m_userSettings.UserSettingsKey + clsid);
  }
  HKEY approved = nullptr;
  const std::u16string key = W("Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved\\" + clsid);
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &approved, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(approved);
  if (NewBrowser) ApplyAllSite(m_userSettings, std::u16string(item.ClassId.view()));
}

void CMainDlg::RemoveItemModules(CUpdateInfo& item) {
  for (int d = 0; d < item.Dependencies.GetSize(); ++d) {
    CDependencyinfo* dependency = item.Dependencies[d];
    if (!dependency) continue;
    if (dependency->Kind == 1 && !dependency->ClassId.empty()) CloseBrowsersUsing(N(dependency->FileName));
    RemoveInstalledItem(*this, N(item.Name), *dependency);
  }
}

void CMainDlg::RegisterCabinet(CUpdateInfo& item) {
  if (N(item.ClassId) == kDocumentHostClassId) RaiseConnectionLimit();
  SetStatusText(Text("Ready Registration...", "등록 준비중..."));
  SetFileText(Format(Text("Installing Components : %s", "항목 설치 중 : %s").c_str(), N(item.Name)));
  SetTransferText(0, 0, false);
  item.Stage = 2;
  int version[4] = {};
  ParseVersionText(N(item.Version), version);
  const DWORD high = static_cast<DWORD>(version[0]) << 16 | static_cast<DWORD>(version[1] & 0xFFFF);
  const DWORD low = static_cast<DWORD>(version[2]) << 16 | static_cast<DWORD>(version[3] & 0xFFFF);
  CLSID clsid{};
  HRESULT hr = CLSIDFromString(item.ClassId.get(), &clsid);
  com::ComPtr<IBindCtx> context;
  if (SUCCEEDED(hr)) hr = CreateBindCtx(0, context.put());
  if (SUCCEEDED(hr)) {
    BIND_OPTS options{};
    options.cbStruct = sizeof options;
    context->GetBindOptions(&options);
    options.grfFlags |= kBindMayBotherUser;
    context->SetBindOptions(&options);
    CurrentCallback->AttachOwner(this, kInstallerBindFlags);
    hr = RegisterBindStatusCallback(context.get(), CurrentCallback.get(), nullptr, 0);
  }
  // The item's old modules go right before its own registration.
  if (SUCCEEDED(hr)) RemoveItemModules(item);
  com::ComPtr<IClassFactory> factory;
  const std::u16string cabinet =
      net::PathToFileUrl(item.LocalPath.view()).value_or(std::u16string(item.LocalPath.view()));
  if (SUCCEEDED(hr))
    hr = CoGetClassObjectFromURL(clsid, cabinet.c_str(), high, low, nullptr, context.get(),
                                 CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr, IClassFactory::iid,
                                 reinterpret_cast<void**>(factory.put()));
  if (hr == MK_S_ASYNCHRONOUS) {
    SetStatusText(Text(" Starting Registration ...", " 등록을 시작 합니다..."));
    SetFileProgress(10, 100, false);
    return;
  }
  if (SUCCEEDED(hr)) {
    // Registered at once; the callback's stop (if any) must not count twice.
    CurrentCallback->DetachOwner();
    SetFileProgress(100, 100, false);
    SetFileText(Format(Text("Install Complated : %s", "설치 완료 : %s").c_str(), N(item.Name)));
    SetListCell(item.ListRow, 0, kImageDone, "");
    SetListCell(item.ListRow, kColumnInstall, -1, Text("Installed", "설치됨"));
    ApproveClass(item);
    ++StepsDone;
    item.Done = 1;
    PostToSelf(WM_INSTALLER_NEXT_STEP);
    return;
  }
  CurrentCallback->DetachOwner();
  // A code download that fails at once goes to the error list too.
  FailItem(item, 2013, LoadResourceText(2013) + BindStatusErrorText(hr), kColumnInstall);
  PostToSelf(WM_INSTALLER_NEXT_STEP);
}

void CMainDlg::CompleteCabinet(CUpdateInfo& item) {
  item.Done = 1;
  ApproveClass(item);
  SetListCell(item.ListRow, 0, kImageDone, "");
  if (item.ListRow >= 0 && m_hWnd) {
    std::u16string empty;
    LVITEMW cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = item.ListRow;
    cell.iSubItem = kColumnInstall;
    cell.pszText = empty.data();
    SendDlgItemMessageW(m_hWnd, IDC_ITEM_LIST, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cell));
  }
}

void CMainDlg::RegisterModule(CUpdateInfo& item) {
  if (N(item.ClassId) == kDocumentHostClassId) RaiseConnectionLimit();
  SetFileProgress(0, 100, false);
  SetFileText("Registration Start...");
  SetTransferText(0, 0, false);
  SetStatusText(N(item.Name));
  item.Stage = 2;
  RemoveItemModules(item);
  bool placed = true;
  if (auto verified = m_verified.find(&item); verified != m_verified.end()) {
    const std::string staging = verified->second;
    m_verified.erase(verified);
    placed = MoveIntoPlace(item, staging);
  }
  CRegsvr32 regsvr;
  if (!placed) {
    SetListCell(item.ListRow, kColumnInstall, -1, "Error");
  } else if (regsvr.Register(N(item.LocalPath))) {
    item.ErrorCode = 0;
    SetListCell(item.ListRow, 0, kImageDone, "");
    SetListCell(item.ListRow, kColumnInstall, -1, "Registered");
    ApproveClass(item);
  } else {
    item.ErrorCode = -1;
    item.ErrorText = core::Bstr(u"등록 실패");
    SetListCell(item.ListRow, 0, kImageFailed, "");
    SetListCell(item.ListRow, kColumnInstall, -1, "Error");
  }
  item.Done = 1;
  AdvanceStep();
  SetFileProgress(100, 100, false);
  SetFileText("Registration Complated...");
  SetStatusText(" Ready Next Step...");
  PostToSelf(WM_INSTALLER_NEXT_STEP);
}

void CMainDlg::CompleteRun() {
  SetStatusText(Text(" Install Completed.", " 설치 완료."));
  SetFileProgress(100, 100, false);
  const bool managerLive = ManagerLive();
  if (managerLive && m_options.FinishTimeout == 0) {
    if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
    PostMessageW(ManagerWindow, WM_INSTALLER_FINISHED, 0, 0);
    if (HWND browser = GetParent(ManagerWindow)) SetForegroundWindow(browser);
  }
  if (!managerLive && !m_options.CompletedMessage.empty()) {
    if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
    const std::string caption =
        m_options.CompletedMessageTitle.empty() ? "Update Completed !" : m_options.CompletedMessageTitle;
    MessageBoxW(m_hWnd, W(m_options.CompletedMessage).c_str(), W(caption).c_str(), MB_OK | MB_ICONINFORMATION);
  }
  // Only a web address is opened: the document does not choose programs.
  if ((m_options.OpenPageAlways || !managerLive) && !m_options.OpenPageOnCompleted.empty()) {
    if (IsWebAddress(m_options.OpenPageOnCompleted))
      ShellExecuteW(nullptr, u"open", W(m_options.OpenPageOnCompleted).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else
      std::fprintf(stderr, "DL4: the completion page is not a web address and is not opened\n");
  }
  if (m_options.FinishTimeout == 0) {
    CloseInstaller(0);
    return;
  }
  if (m_options.FinishTimeout != -1) {
    SetStepText(Text("Install Completed", "설치 완료"));
    SetFileText("");
    SetTimer(m_hWnd, kTimerCountdown, 1000, nullptr);
    SetTimer(m_hWnd, kTimerFinish, static_cast<UINT>(m_options.FinishTimeout) * 1000, nullptr);
  }
  SetButtonText(Text("Close", "닫기"));
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
}

void CMainDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerLoad: {
      KillTimer(m_hWnd, kTimerLoad);
      const HRESULT loaded = m_reader.LoadInstallInformation();
      RemoveOldReportControls(*this);
      if (loaded != 0) CloseInstaller(-1);
      return;
    }
    case kTimerPrepare:
      KillTimer(m_hWnd, kTimerPrepare);
      RemoveMarkedComponents();
      if (!m_reader.InstallAfterRemoval) RemoveOldFiles();
      PostToSelf(WM_INSTALLER_NEXT_STEP);
      return;
    case kTimerCountdown: {
      ++m_countdown;
      const int left = m_options.FinishTimeout - m_countdown;
      char text[128];
      std::snprintf(text, sizeof text,
                    Text("     This will disappear in %d seconds...", "     %d초 후 종료 합니다...").c_str(), left);
      SetFileText(text);
      SetStatusText(text);
      SetFileProgress(left > 0 ? static_cast<ULONGLONG>(left) : 0, static_cast<ULONGLONG>(m_options.FinishTimeout),
                      true);
      return;
    }
    case kTimerFinish:
      KillTimer(m_hWnd, kTimerCountdown);
      KillTimer(m_hWnd, kTimerFinish);
      if (ManagerLive()) PostMessageW(ManagerWindow, WM_INSTALLER_FINISHED, 0, 0);
      CloseInstaller(0);
      return;
  }
}

void CMainDlg::OnButton() {
  char16_t label[31] = {};
  GetDlgItemTextW(m_hWnd, IDC_BUTTON, label, 31);
  const std::u16string text(label);
  if (text == u"Close" || text == u"닫기") {
    KillTimer(m_hWnd, kTimerCountdown);
    KillTimer(m_hWnd, kTimerFinish);
    if (ManagerLive()) PostMessageW(ManagerWindow, WM_INSTALLER_FINISHED, 0, 0);
    CloseInstaller(0);
    return;
  }
  if (m_options.AutoStart) {
    const std::string message =
        m_options.ConfirmCancelMessage.empty() ? "Are you sure you want to Cancel?" : m_options.ConfirmCancelMessage;
    const std::string caption =
        m_options.ConfirmCancelMessageTitle.empty() ? "Confirmation" : m_options.ConfirmCancelMessageTitle;
    if (MessageBoxW(m_hWnd, W(message).c_str(), W(caption).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
        IDYES) {
      if (ManagerLive()) ReportError(2010, "");
      CloseInstaller(-1);
    }
    return;
  }
  RemoveMarkedComponents();
  RemoveOldFiles();
  SetButtonText(Text("Cancel", "취소"));
  PostToSelf(WM_INSTALLER_NEXT_STEP);
  m_options.AutoStart = true;
}

void CMainDlg::OnCloseRequest() {
  char16_t label[31] = {};
  if (m_hWnd) GetDlgItemTextW(m_hWnd, IDC_BUTTON, label, 31);
  const std::u16string text(label);
  if (text == u"Close" || text == u"닫기") {
    OnButton();
    return;
  }
  const bool autoStart = m_options.AutoStart;
  m_options.AutoStart = true;  // the cancel question, whatever the start mode
  OnButton();
  m_options.AutoStart = autoStart;
}

// ---------------------------------------------------------------------------
// Removal

void CMainDlg::RemoveKnownComponents() {
  CKnownComponents known;
  if (known.IsAnyPresent() != 1) return;
  for (const std::string& file : known.sharedUseFiles()) CloseBrowsersUsing(file);
  known.RemoveAll();
  for (const char* clsid : kKnownControlClassIds) DeleteDistributionUnit(clsid);
  for (const std::string& file : known.sharedUseFiles()) {
    DeleteModuleUsageEntry(file);
    DeleteSharedDllsEntry(file);
    for (int n = 1; n <= 4; ++n) DeleteSharedDllsEntry("CONFLICT." + std::to_string(n) + "\\" + file);
  }
}

void CMainDlg::RemoveMarkedComponents() {
  for (int i = 0; i < Items.GetSize(); ++i) {
    CUpdateInfo* item = Items[i];
    if (!item || item->ItemClass != 1 || !item->Done || !item->Remove) continue;
    RemoveItemModules(*item);
    if (!item->LocalPath.empty()) ::unlink(N(item->LocalPath).c_str());
  }
}

int CMainDlg::RemoveOldFiles() {
  const bool removalRun = m_options.DeleteMode != 0 && !m_reader.InstallNeeded;
  if (m_options.UpdateConfirm && removalRun) {
    const std::string text = m_options.UpdateConfirmMessage.empty()
                                 ? "You need delete component. Click 'Yes' to Uninstall."
                                 : m_options.UpdateConfirmMessage;
    const std::string caption =
        m_options.UpdateConfirmMessageTitle.empty() ? "Delete Confirm" : m_options.UpdateConfirmMessageTitle;
    if (MessageBoxW(m_hWnd, W(text).c_str(), W(caption).c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO) {
      if (ManagerLive()) ReportError(2010, "");
      CloseInstaller(-1);
      return 1;
    }
  }
  SetStepProgress(StepsDone, m_reader.StepCount);
  SetStepText(Format(Text("Current Step : %d of %d", "현재 스텝 : %d / %d").c_str(), StepsDone, m_reader.StepCount));
  const int count = Items.GetSize();
  SetFileProgress(0, static_cast<ULONGLONG>(count), false);
  for (int i = 0; i < count; ++i) {
    CUpdateInfo* item = Items[i];
    if (!item) continue;
    SetStatusText(Text(" Checking Using Modules...", " 사용중인 모듈 확인 중..."));
    SetFileText(Format(Text("Deleting Old Files : %s", "이전 파일 삭제 중 : %s").c_str(), N(item->Name)));
    // In an install, the old files stay until the new ones are downloaded
    // and verified: they are replaced then, and an item's old modules go
    // right before its registration. A removal run removes them here.
    if (!item->Done && m_options.DeleteMode != 0) {
      const std::string path = N(item->LocalPath);
      bool failed = false;
      if (item->ItemClass == 2) {
        if (!path.empty() && ::access(path.c_str(), R_OK) == 0) failed = ::unlink(path.c_str()) != 0;
      } else if (item->ItemClass == 1) {
        RemoveItemModules(*item);
        if (!path.empty() && ::access(path.c_str(), F_OK) == 0) failed = ::unlink(path.c_str()) != 0;
      }
      if (item->ListRow >= 0) {
        SetListCell(item->ListRow, kColumnDownload, -1, failed ? "Error" : "Deleted");
        SetListCell(item->ListRow, 0, failed ? kImageFailed : kImageDone, "");
      }
      if (failed) {
        ReportError(57346, Format("File : %s", path));
        if (m_options.FinishTimeout == 0) {
          CloseInstaller(-1);
          return 1;
        }
      }
    }
    SetFileProgress(static_cast<ULONGLONG>(i), static_cast<ULONGLONG>(count), false);
  }
  SetFileText(Text("Deleting Old Files : Completed", "이전 파일 삭제 : 완료"));
  ++StepsDone;
  if (m_options.DeleteMode != 0 && !m_reader.InstallAfterRemoval) {
    if (m_options.InstallMode < 2) {
      SetStepProgress(100, 100);
      SetFileProgress(100, 100, false);
      CompleteRun();
    } else {
      m_reader.InstallAfterRemoval = true;
      Items.RemoveAll();
      if (m_reader.LoadInstallInformation() != 0) CloseInstaller(-1);
    }
  }
  return 1;
}

void CMainDlg::CloseBrowsersUsing(const std::string& moduleName) {
  m_closeModuleName = moduleName;
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    char16_t className[129] = {};
    GetClassNameW(window, className, 128);
    if (std::u16string(className) != u"IEFrame") continue;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == 0 || process == static_cast<DWORD>(::getpid())) continue;
    if (!IsModuleLoadedInProcess(m_closeModuleName, process)) continue;
    if (m_options.KillIEConfirm) {
      if (ManagerWindow && GetParent(ManagerWindow) == window)
        SendMessageW(ManagerWindow, WM_INSTALLER_ABORT, 0, 0);
      if (!m_browserMessageShown) {
        const std::string text = m_options.CloseBrowserMessage.empty()
                                     ? "DeltaLoad4.0 has detected that broser using this module.\nDeltaLoad3.0 will "
                                       "attempt to unload the web browser."
                                     : m_options.CloseBrowserMessage;
        const std::string caption =
            m_options.CloseBrowserMessageTitle.empty() ? "IE Unload Confirm" : m_options.CloseBrowserMessageTitle;
        MessageBoxW(m_hWnd, W(text).c_str(), W(caption).c_str(), MB_OK);
        m_browserMessageShown = true;
      }
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100; ++i) {
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (!IsWindow(window)) break;
      Sleep(10);
    }
  }
}

}  // namespace folio::installer
