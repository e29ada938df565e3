// The save-to-file dialog (113): the page files' name, type, quality or
// depth, pages per file, pages and size, and a worker that writes them
// while the dialog shows the progress and can cancel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "core/types.h"
#include "core/windef.h"
#include "report/save_settings.h"
#include "win/dialog_impl.h"

namespace folio::report {

class CPaxelReport;
class CPaxelWRep;

class CSaveToFileDlg : public win::DialogImpl<CSaveToFileDlg> {
 public:
  explicit CSaveToFileDlg(CPaxelWRep* owner);
  ~CSaveToFileDlg();

  // Runs modally over `parent` on the report (paginated, with its
  // environment and immediate flag).
  INT_PTR Run(HWND parent, CPaxelReport* report);

  HWND Window() const { return m_hWnd; }
  bool Saving() const { return m_saving; }

 private:
  friend class win::DialogImpl<CSaveToFileDlg>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnCommand(int id, int code);
  void EnableForType();
  void Couple(int changed);
  // Reads the fields, checks them and starts the export; false when a
  // check stopped it (the user was told why).
  bool StartSave();
  void OnSaveDone();
  void OnClose();
  void Inform(const std::u16string& text);
  bool WorkerRunning() const;
  void WaitForWorker();
  static DWORD Worker(void* self);

  CPaxelWRep* m_owner;
  CPaxelReport* m_report = nullptr;
  SaveSettings m_settings;
  int m_paperWidth = 0, m_paperHeight = 0;
  bool m_immediate = false;
  bool m_closeWhenDone = false;
  bool m_saving = false;
  bool m_editGuard = false;
  // The name came from the page: the user confirms it before anything is
  // written.
  bool m_nameFromPage = false;
  HANDLE m_worker = nullptr;
  std::shared_ptr<com::MessageQueue> m_queue;
  struct Job;
  std::unique_ptr<Job> m_job;
};

}  // namespace folio::report
