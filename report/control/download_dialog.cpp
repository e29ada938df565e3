#include "download_dialog.h"

#include <cstring>

#include "core/wtext.h"
#include "net/wininet.h"
#include "report/image_download.h"
#include "report/report_messages.h"
#include "report/report_resource.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/module.h"
#include "win/send.h"
#include "win/window.h"
#include "wrep.h"

namespace folio::report {

namespace {

constexpr DWORD kReadChunk = 8192;

}  // namespace

CDownLoadDlg::~CDownLoadDlg() {
  Close();
  if (m_thread) CloseHandle(m_thread);
}

INT_PTR CDownLoadDlg::RunWorker(HWND parent, std::vector<Job> jobs) {
  m_jobs = std::move(jobs);
  m_queue = com::MessageQueue::Current();
  m_threadMode = true;
  const INT_PTR result = RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_REPORT_DOWNLOAD), parent);
  // A dialog that could not be made started no worker; one that ended has
  // waited for its worker.
  if (m_thread) {
    if (!WorkerEnded()) m_queue->WaitServingSentCalls([this] { return WorkerEnded(); });
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  return result;
}

HWND CDownLoadDlg::Open(HWND parent) {
  m_threadMode = false;
  m_cancelled = false;
  m_parent = parent;
  m_hWnd = CreateModeless(win::ThisModule(), MAKEINTRESOURCEW(IDD_REPORT_DOWNLOAD), parent);
  if (!m_hWnd) {
    if (m_parent) EnableWindow(m_parent, TRUE);
    return nullptr;
  }
  SetWindowTextW(m_hWnd, u"Report");
  ShowWindow(m_hWnd, SW_SHOW);
  return m_hWnd;
}

void CDownLoadDlg::Close() {
  if (m_threadMode || !m_hWnd) return;
  if (m_parent && IsWindow(m_parent)) EnableWindow(m_parent, TRUE);
  HWND window = m_hWnd;
  m_hWnd = nullptr;
  if (IsWindow(window)) DestroyWindow(window);
}

void CDownLoadDlg::SetCount(int count) {
  std::u16string text = m_owner->MessageText(kMsgRestImages);
  const size_t mark = text.find(u"%d");
  if (mark != std::u16string::npos) text.replace(mark, 2, core::Utf8ToUtf16(std::to_string(count)));
  SetText(text);
}

// The dialog's only text: the one child that is no button.
void CDownLoadDlg::SetText(const std::u16string& text) {
  if (!m_hWnd) return;
  for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) != IDCANCEL) {
      SetWindowTextW(child, text.c_str());
      return;
    }
}

INT_PTR CDownLoadDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        EndDialog(m_hWnd, IDOK);
        return TRUE;
      }
      return FALSE;
    case WM_DOWNLOAD_COUNT: SetCount(static_cast<int>(wParam)); return TRUE;
    case WM_DOWNLOAD_END:
      if (m_threadMode) EndDialog(m_hWnd, 0);
      return TRUE;
    default: return FALSE;
  }
}

void CDownLoadDlg::OnInitDialog(LPARAM) {
  if (m_threadMode) {
    m_cancelRequest = false;
    m_workerEnded = false;
    m_working = m_queue->BeginOperation("picture downloads of a report");
    m_thread = CreateThread(nullptr, 0, Worker, this, 0, nullptr);
    if (!m_thread) {
      m_workerEnded = true;
      m_working.End();
      PostMessageW(m_hWnd, WM_DOWNLOAD_END, 0, 0);
    }
  } else if (m_parent) {
    EnableWindow(m_parent, FALSE);
  }
  SetText(m_owner->MessageText(kMsgRemainingImages));
}

// Thread mode: the worker stops after its current picture; the dialog ends
// once it has. Window mode: the request goes on with what arrived.
void CDownLoadDlg::OnCancel() {
  if (m_threadMode) {
    m_cancelRequest = true;
    if (!WorkerEnded()) m_queue->WaitServingSentCalls([this] { return WorkerEnded(); });
    EndDialog(m_hWnd, 0);
    return;
  }
  SetText(m_owner->MessageText(kMsgCanceled));
  m_cancelled = true;
  m_owner->CancelImageDownloads();
}

DWORD CDownLoadDlg::Worker(void* parameter) {
  auto* self = static_cast<CDownLoadDlg*>(parameter);
  int remaining = static_cast<int>(self->m_jobs.size());
  for (const Job& job : self->m_jobs) {
    SendMessageW(self->m_hWnd, WM_DOWNLOAD_COUNT, static_cast<WPARAM>(remaining), 0);
    --remaining;
    if (self->m_cancelRequest) break;
    if (job.entry && IsDownloadedSource(job.entry->Url())) self->Fetch(job);
  }
  PostMessageW(self->m_hWnd, WM_DOWNLOAD_END, 0, 0);
  // The page's thread may wait for this; the dialog may go once it is said.
  std::shared_ptr<com::MessageQueue> queue = self->m_queue;
  com::PendingOperation working = std::move(self->m_working);
  self->m_workerEnded = true;
  working.End();
  if (queue) queue->Wake();
  return 0;
}

// Only an answer with status 200 read to its end hands its bytes over; a
// picture that fails stays without bytes, silently.
void CDownLoadDlg::Fetch(const Job& job) {
  HINTERNET session = InternetOpenW(u"WinInetDownload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return;
  net::SetInternetPage(session, job.page);
  HINTERNET request = InternetOpenUrlW(session, job.url.c_str(), u"Accept: */*", static_cast<DWORD>(-1), 0, 0);
  if (request) {
    DWORD status = 0, size = sizeof status;
    if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
        status == 200) {
      std::string body;
      char chunk[kReadChunk];
      for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, chunk, kReadChunk, &read)) break;
        if (read == 0) {
          job.entry->AppendData(body.data(), static_cast<DWORD>(body.size()));
          break;
        }
        body.append(chunk, read);
      }
    }
    InternetCloseHandle(request);
  }
  InternetCloseHandle(session);
}

}  // namespace folio::report
