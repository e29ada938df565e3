#include "save_dialog.h"

#include <algorithm>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "report/page_images.h"
#include "report/report_engine.h"
#include "report/report_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"
#include "wrep.h"

namespace folio::report {

namespace {

constexpr int kFileName = 219, kBrowse = 220, kType = 221, kQuality = 238, kQualitySpin = 240, kDepth = 222,
              kAllInOne = 223, kSetCount = 224, kCount = 225, kCountSpin = 235, kAllPages = 226, kSetPages = 227,
              kPageList = 228, kScreenSize = 229, kPredefined = 230, kUserSize = 231, kWidth = 232, kHeight = 233,
              kProgress = 234, kPercent = 236, kDone = 237, kPageCount = 239, kSave = 211, kDefer = IDOK,
              kClose = IDCANCEL;
constexpr int kDepths[] = {1, 8, 16, 24};
constexpr const char16_t* kDepthTexts[] = {u"  1 bit", u"  8 bits", u" 16 bits", u" 24 bits"};

std::u16string Decimal(long long value) { return core::FormatInt(value); }

int MulDivide(int a, int b, int c) { return c == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * b / c); }

// The Save As dialog over the page files' name in `path`; true when the
// user chose one (it is then in `path`).
bool AskForPath(HWND owner, std::vector<WCHAR>& path) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = u"bmp, jpg files(*.bmp, *.jpg)\0*.bmp;*.jpg\0";
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.Flags = OFN_OVERWRITEPROMPT;
  return GetSaveFileNameW(&ofn) != FALSE;
}

}  // namespace

struct CSaveToFileDlg::Job {
  CPaxelReport* report = nullptr;
  PageImageJob images;
  HWND dialog = nullptr;
  std::shared_ptr<com::MessageQueue> queue;
  com::PendingOperation working;
  std::atomic<bool> ended{false};
};

CSaveToFileDlg::CSaveToFileDlg(CPaxelWRep* owner) : m_owner(owner) {}

CSaveToFileDlg::~CSaveToFileDlg() {
  WaitForWorker();
}

INT_PTR CSaveToFileDlg::Run(HWND parent, CPaxelReport* report) {
  m_report = report;
  m_queue = com::MessageQueue::Current();
  const INT_PTR result = RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_REPORT_SAVE), parent);
  WaitForWorker();
  if (m_report) m_report->SetProgressWindow(nullptr);
  return result;
}

INT_PTR CSaveToFileDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_SAVEPROGRESS: {
      const int done = static_cast<int>(wParam), total = static_cast<int>(lParam);
      const int percent = MulDivide(done, 100, total);
      SendDlgItemMessageW(m_hWnd, kProgress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
      SetDlgItemTextW(m_hWnd, kPercent, (Decimal(percent) + u"%").c_str());
      SetDlgItemTextW(m_hWnd, kDone, (Decimal(done) + u" / " + Decimal(total)).c_str());
      return TRUE;
    }
    case WM_SAVEDONE: OnSaveDone(); return TRUE;
    default: return FALSE;
  }
}

void CSaveToFileDlg::OnInitDialog() {
  m_immediate = m_report->ImmediateSave();
  m_report->SetProgressWindow(m_hWnd);
  m_report->Info().PageSize(&m_paperWidth, &m_paperHeight);
  m_paperWidth = std::abs(m_paperWidth);
  m_paperHeight = std::abs(m_paperHeight);
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  m_settings = SaveSettings();
  ReadSaveEnvironment(m_report->SaveEnvironment(), CP_ACP, m_settings);
  m_nameFromPage = !m_settings.fileName.empty();

  SetDlgItemTextW(m_hWnd, kFileName, core::ToWide(m_settings.fileName, CP_ACP).c_str());
  SendDlgItemMessageW(m_hWnd, kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u" JPG"));
  SendDlgItemMessageW(m_hWnd, kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u" BMP"));
  SendDlgItemMessageW(m_hWnd, kType, CB_SETCURSEL, static_cast<WPARAM>(m_settings.fileType), 0);
  SetDlgItemTextW(m_hWnd, kQuality, Decimal(m_settings.quality).c_str());
  SendDlgItemMessageW(m_hWnd, kQualitySpin, UDM_SETRANGE32, 1, 100);
  int depth = 1;
  for (int i = 0; i < 4; ++i) {
    SendDlgItemMessageW(m_hWnd, kDepth, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDepthTexts[i]));
    if (kDepths[i] == m_settings.bitsPerPixel && i != 1) depth = i;
  }
  SendDlgItemMessageW(m_hWnd, kDepth, CB_SETCURSEL, static_cast<WPARAM>(depth), 0);
  EnableForType();

  const bool perFile = m_settings.pagesPerFile != 0;
  CheckRadioButton(m_hWnd, kAllInOne, kSetCount, perFile ? kSetCount : kAllInOne);
  SetDlgItemTextW(m_hWnd, kCount, Decimal(perFile ? m_settings.pagesPerFile : 1).c_str());
  EnableWindow(GetDlgItem(m_hWnd, kCount), perFile);
  const int pages = m_report->PageCount();
  SendDlgItemMessageW(m_hWnd, kCountSpin, UDM_SETRANGE32, 1, pages);
  const bool all = core::StrIEqualAscii(m_settings.pages, "All");
  CheckRadioButton(m_hWnd, kAllPages, kSetPages, all ? kAllPages : kSetPages);
  if (!all) SetDlgItemTextW(m_hWnd, kPageList, core::ToWide(m_settings.pages, CP_ACP).c_str());
  EnableWindow(GetDlgItem(m_hWnd, kPageList), !all);
  SetDlgItemTextW(m_hWnd, kPageCount, Decimal(pages).c_str());

  const int size = m_settings.sizeType == kSizePredefined ? kPredefined
                   : m_settings.sizeType == kSizeUser     ? kUserSize
                                                          : kScreenSize;
  CheckRadioButton(m_hWnd, kScreenSize, kUserSize, size);
  if (size == kUserSize) {
    // Width first, then Height: the height given wins, the width follows.
    SetDlgItemTextW(m_hWnd, kWidth, Decimal(m_settings.userWidth).c_str());
    SetDlgItemTextW(m_hWnd, kHeight, Decimal(m_settings.userHeight).c_str());
  }
  EnableWindow(GetDlgItem(m_hWnd, kWidth), size == kUserSize);
  EnableWindow(GetDlgItem(m_hWnd, kHeight), size == kUserSize);

  SendDlgItemMessageW(m_hWnd, kProgress, PBM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(m_hWnd, kProgress, PBM_SETPOS, 0, 0);
  SetDlgItemTextW(m_hWnd, kPercent, u"0%");
  SetDlgItemTextW(m_hWnd, kDone, u"0 / 0");
  if (m_immediate && StartSave()) m_closeWhenDone = true;
}

void CSaveToFileDlg::EnableForType() {
  const bool jpeg = SendDlgItemMessageW(m_hWnd, kType, CB_GETCURSEL, 0, 0) == kSaveJpeg;
  EnableWindow(GetDlgItem(m_hWnd, kQuality), jpeg);
  EnableWindow(GetDlgItem(m_hWnd, kDepth), !jpeg);
}

// Width and Height keep the paper's proportions; the write of the other
// field only clears the guard.
void CSaveToFileDlg::Couple(int changed) {
  if (m_editGuard) {
    m_editGuard = false;
    return;
  }
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(m_hWnd, changed, &ok, FALSE));
  m_editGuard = true;
  if (changed == kWidth)
    SetDlgItemInt(m_hWnd, kHeight, static_cast<UINT>(MulDivide(value, m_paperHeight, m_paperWidth)), FALSE);
  else
    SetDlgItemInt(m_hWnd, kWidth, static_cast<UINT>(MulDivide(value, m_paperWidth, m_paperHeight)), FALSE);
}

void CSaveToFileDlg::OnCommand(int id, int code) {
  switch (id) {
    case kType:
      if (code == CBN_SELCHANGE) EnableForType();
      return;
    case kWidth:
    case kHeight:
      if (code == EN_CHANGE) Couple(id);
      return;
    case kAllInOne:
    case kSetCount: EnableWindow(GetDlgItem(m_hWnd, kCount), id == kSetCount); return;
    case kAllPages:
    case kSetPages: EnableWindow(GetDlgItem(m_hWnd, kPageList), id == kSetPages); return;
    case kScreenSize:
    case kPredefined:
    case kUserSize:
      EnableWindow(GetDlgItem(m_hWnd, kWidth), id == kUserSize);
      EnableWindow(GetDlgItem(m_hWnd, kHeight), id == kUserSize);
      return;
    case kBrowse: {
      std::vector<WCHAR> path(1024, 0);
      GetDlgItemTextW(m_hWnd, kFileName, path.data(), static_cast<int>(path.size()));
      if (AskForPath(m_hWnd, path)) {
        SetDlgItemTextW(m_hWnd, kFileName, path.data());
        m_nameFromPage = false;
      }
      return;
    }
    case kSave:
      if (code == BN_CLICKED && StartSave()) m_closeWhenDone = true;
      return;
    case kDefer:
      if (code == BN_CLICKED) StartSave();
      return;
    case kClose: OnClose(); return;
    default: return;
  }
}

void CSaveToFileDlg::Inform(const std::u16string& text) {
  MessageBoxW(m_hWnd, text.c_str(), u"Information", MB_OK | MB_ICONINFORMATION);
}

bool CSaveToFileDlg::StartSave() {
  if (m_saving) return false;
  m_report->ResetCancel();
  std::vector<WCHAR> field(1024, 0);
  GetDlgItemTextW(m_hWnd, kFileName, field.data(), static_cast<int>(field.size()));
  if (!field[0]) {
    Inform(u"Please Insert File Name!");
    return false;
  }
  // A name the page proposed is written only once the user has confirmed
  // it (and whether to overwrite what is there).
  if (m_nameFromPage) {
    if (!AskForPath(m_hWnd, field)) return false;
    SetDlgItemTextW(m_hWnd, kFileName, field.data());
    m_nameFromPage = false;
  }
  PageImageJob job;
  job.fileName = core::ToNarrow(field.data(), CP_ACP).substr(0, 259);
  job.fileType = static_cast<int>(SendDlgItemMessageW(m_hWnd, kType, CB_GETCURSEL, 0, 0)) == kSaveBmp ? kSaveBmp
                                                                                                    : kSaveJpeg;
  BOOL ok = FALSE;
  job.quality = static_cast<int>(GetDlgItemInt(m_hWnd, kQuality, &ok, FALSE));
  const auto depth = SendDlgItemMessageW(m_hWnd, kDepth, CB_GETCURSEL, 0, 0);
  job.bitsPerPixel = depth >= 0 && depth < 4 ? kDepths[depth] : 8;
  job.pagesPerFile =
      IsDlgButtonChecked(m_hWnd, kAllInOne) == BST_CHECKED ? 0 : static_cast<int>(GetDlgItemInt(m_hWnd, kCount, &ok, FALSE));
  const int pages = m_report->PageCount();
  if (IsDlgButtonChecked(m_hWnd, kAllPages) == BST_CHECKED) {
    for (int p = 0; p < pages; ++p) job.pages.push_back(p);
  } else {
    std::vector<WCHAR> list(1024, 0);
    GetDlgItemTextW(m_hWnd, kPageList, list.data(), static_cast<int>(list.size()));
    if (auto refusal = ReadPageList(core::ToNarrow(list.data(), CP_ACP), CP_ACP, pages, job.pages)) {
      Inform(*refusal);
      return false;
    }
  }
  job.sizeType = IsDlgButtonChecked(m_hWnd, kPredefined) == BST_CHECKED ? kSizePredefined
                 : IsDlgButtonChecked(m_hWnd, kUserSize) == BST_CHECKED ? kSizeUser
                                                                        : kSizeScreen;
  if (job.sizeType == kSizeUser) {
    job.userWidth = static_cast<int>(GetDlgItemInt(m_hWnd, kWidth, &ok, FALSE));
    job.userHeight = static_cast<int>(GetDlgItemInt(m_hWnd, kHeight, &ok, FALSE));
    if (job.userWidth <= 0 || job.userHeight <= 0) {
      Inform(u"\"" + Decimal(job.userWidth) + u" x " + Decimal(job.userHeight) + u"\" is not a page size!");
      return false;
    }
  }
  job.paperWidth = m_paperWidth;
  job.paperHeight = m_paperHeight;

  m_saving = true;
  EnableWindow(GetDlgItem(m_hWnd, kSave), FALSE);
  EnableWindow(GetDlgItem(m_hWnd, kDefer), FALSE);
  SetDlgItemTextW(m_hWnd, kClose, u"Cancel");
  if (m_report->DrawOnCaller()) {
    // Page objects are drawn on their own thread: no worker, no Cancel.
    m_report->SaveToImageFiles(job, true);
    PostMessageW(m_hWnd, WM_SAVEDONE, 0, 0);
    return true;
  }
  m_job = std::make_unique<Job>();
  m_job->report = m_report;
  m_job->images = std::move(job);
  m_job->dialog = m_hWnd;
  m_job->queue = m_queue;
  // The page is not idle while pages are written: nobody answers the
  // dialog for a user who waits for it.
  m_job->working = m_queue->BeginOperation("page files of a report");
  m_worker = CreateThread(nullptr, 0, Worker, m_job.get(), 0, nullptr);
  if (!m_worker) m_job->working.End();
  return true;
}

DWORD CSaveToFileDlg::Worker(void* parameter) {
  auto* job = static_cast<Job*>(parameter);
  job->report->SaveToImageFiles(job->images, false);
  PostMessageW(job->dialog, WM_SAVEDONE, 0, 0);
  std::shared_ptr<com::MessageQueue> queue = job->queue;
  com::PendingOperation working = std::move(job->working);
  job->ended = true;
  working.End();
  if (queue) queue->Wake();
  return 0;
}

bool CSaveToFileDlg::WorkerRunning() const { return m_worker && m_job && !m_job->ended.load(); }

void CSaveToFileDlg::WaitForWorker() {
  if (!m_worker) return;
  if (m_job && !m_job->ended.load() && m_queue)
    m_queue->WaitServingSentCalls([this] { return m_job->ended.load(); });
  WaitForSingleObject(m_worker, INFINITE);
  CloseHandle(m_worker);
  m_worker = nullptr;
  m_job.reset();
}

void CSaveToFileDlg::OnSaveDone() {
  if (!m_saving) return;
  WaitForWorker();
  m_saving = false;
  if (!m_closeWhenDone || m_report->Cancelled()) {
    EnableWindow(GetDlgItem(m_hWnd, kSave), TRUE);
    EnableWindow(GetDlgItem(m_hWnd, kDefer), TRUE);
    SetDlgItemTextW(m_hWnd, kClose, u"Close");
    m_closeWhenDone = false;
    return;
  }
  EndDialog(m_hWnd, 0);
}

// Cancel stops a running save after its current page; a save started by
// the page ends the dialog with it, one started here leaves it open.
void CSaveToFileDlg::OnClose() {
  const bool running = WorkerRunning();
  if (running) {
    m_report->RaiseCancel();
    WaitForWorker();
    if (!m_immediate) {
      SetDlgItemTextW(m_hWnd, kClose, u"Close");
      return;
    }
  }
  EndDialog(m_hWnd, 0);
}

}  // namespace folio::report
