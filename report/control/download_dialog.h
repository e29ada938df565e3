// The picture download's progress window (dialog 103): modal over a worker
// thread that fetches absolute http and ftp pictures one after the other,
// or modeless while the page's bindings fetch them.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/types.h"
#include "core/windef.h"
#include "win/dialog_impl.h"

namespace folio::report {

class CFileDown;
class CPaxelWRep;

inline constexpr UINT WM_DOWNLOAD_COUNT = 0x0400 + 1;  // WM_USER + 1: wParam, the pictures still to come
inline constexpr UINT WM_DOWNLOAD_END = 0x0400 + 2;    // WM_USER + 2: the worker is done

class CDownLoadDlg : public win::DialogImpl<CDownLoadDlg> {
 public:
  // A picture the worker fetches: its entry, its address as the worker
  // opens it, and the page it is fetched for (net/page_reach.h).
  struct Job {
    CFileDown* entry = nullptr;
    std::u16string url;
    std::u16string page;
  };

  explicit CDownLoadDlg(CPaxelWRep* owner) : m_owner(owner) {}
  ~CDownLoadDlg();

  // Thread mode: runs modally while the worker fetches the jobs; answers
  // when the worker has ended (all fetched, or cancelled).
  INT_PTR RunWorker(HWND parent, std::vector<Job> jobs);
  // Window mode: the modeless window over `parent` (disabled meanwhile).
  HWND Open(HWND parent);
  void SetCount(int count);
  // Window mode: the window goes and its parent is enabled again.
  void Close();

  HWND Window() const { return m_hWnd; }
  bool Cancelled() const { return m_cancelled; }

 private:
  friend class win::DialogImpl<CDownLoadDlg>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(LPARAM mode);
  void OnCancel();
  void SetText(const std::u16string& text);
  static DWORD Worker(void* self);
  void Fetch(const Job& job);
  bool WorkerEnded() const { return m_workerEnded.load(); }

  CPaxelWRep* m_owner;
  HWND m_parent = nullptr;
  bool m_threadMode = false;
  bool m_cancelled = false;
  std::atomic<bool> m_cancelRequest{false};
  std::atomic<bool> m_workerEnded{true};
  HANDLE m_thread = nullptr;
  std::vector<Job> m_jobs;
  std::shared_ptr<com::MessageQueue> m_queue;
  // While the worker runs the page is not idle: nobody answers the dialog
  // for a user who would wait for it.
  com::PendingOperation m_working;
};

}  // namespace folio::report
