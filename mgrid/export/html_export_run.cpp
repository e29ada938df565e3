// GridToHtml's run: the path settled and the grid read on the grid's
// thread, the file formatted and written on the worker's.
#include "mgrid/export/html_export_run.h"

#include "com/apartment.h"
#include "com/message_queue.h"
#include "common/export_file_dialogs.h"
#include "core/replacing_file.h"
#include "core/wtext.h"
#include "shell/files.h"
#include "shell/process.h"
#include "shell/script_files.h"
#include "shell/threads.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {

constexpr std::u16string_view kSeparators = u"\\/";

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsWithAscii(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && core::WcsIEqualAscii(text.substr(text.size() - end.size()), end);
}

// The records read on the grid's thread, one call each; the steps go to
// the dialog while it is there.
class WorkerRecords final : public CHtmlRecordSource {
 public:
  WorkerRecords(CHtmlExportRun& run, const std::function<bool(std::vector<CHtmlCell>*)>& read)
      : m_run(run), m_read(read) {}
  bool Cancelled() override { return m_run.State().exportCancel.load() > 0; }
  void Step() override {
    if (HWND window = m_run.State().progressWindow.load()) SendMessageW(window, kMsgHtmlProgress, 0, 0);
  }
  bool NextRecord(std::vector<CHtmlCell>* cells) override {
    bool read = false;
    return m_run.OnGridThread([&] { read = m_read(cells); }) && read;
  }

 private:
  CHtmlExportRun& m_run;
  std::function<bool(std::vector<CHtmlCell>*)> m_read;
};

}  // namespace

void SetExportItems(std::vector<std::u16string>& items, long option, std::u16string_view text) {
  if (option == 0) items.clear();
  else if (option == 1) items.emplace_back(text);
}

bool EnsureFolder(std::u16string_view path) {
  const size_t last = path.find_last_of(kSeparators);
  if (last == std::u16string_view::npos) return false;
  const std::u16string folder(path.substr(0, last));
  if (folder.empty() || IsFolder(folder)) return !folder.empty() || last == 0;
  // Each level in turn, then the folder itself.
  for (size_t at = folder.find_first_of(kSeparators);; at = folder.find_first_of(kSeparators, at + 1)) {
    const std::u16string level = folder.substr(0, at);
    if (!level.empty() && !IsFolder(level) && !CreateDirectoryW(level.c_str(), nullptr) && !IsFolder(level))
      return false;
    if (at == std::u16string::npos) break;
  }
  return IsFolder(folder);
}

bool ResolveHtmlPath(CExportState& state, bool ask, HWND owner) {
  std::u16string& path = state.exportPath;
  if (path.size() >= kHtmlMaxPath) return false;
  if (ask)
    return common::AskExportSavePath(owner, u"Html File(*.html)\0*.html\0All Files(*.*)\0*.*\0", &path, nullptr,
                                     kHtmlMaxPath);
  // A page names only HTML files.
  if (!EndsWithAscii(path, u".htm") && !EndsWithAscii(path, u".html")) return false;
  if (!EnsureFolder(path)) return false;
  HANDLE existing = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) return true;
  CloseHandle(existing);
  return common::MayReplaceExportFile(nullptr, path);
}

int RunGridToHtml(CExportState& state, const CHtmlExportGrid& grid, std::u16string_view path, long option,
                  long viewSummary, bool pageMayNameFiles, LONG total) {
  if (state.running) return 0;
  state.running = true;
  state.exportPath = path;
  state.exportOption = option;
  state.exportCancel = 0;
  state.writeError.clear();
  CHtmlExportRun run(state, grid, viewSummary, pageMayNameFiles);
  const int result = run.Run(grid.window, total);
  state.running = false;
  return result;
}

CHtmlExportRun::CHtmlExportRun(CExportState& state, const CHtmlExportGrid& grid, long viewSummary,
                               bool pageMayNameFiles)
    : CExportWorkerRun(state),
      m_grid(grid),
      m_viewSummary(viewSummary),
      m_option(state.exportOption),
      m_pageMayNameFiles(pageMayNameFiles) {}

CHtmlExportRun::~CHtmlExportRun() { m_context.Free(); }

int CHtmlExportRun::Run(HWND owner, LONG total) {
  CHtmlProgressDlg dialog(total);
  dialog.DoModal(owner, this);
  // The dialog may have ended before the worker (100 percent, Cancel).
  const DWORD result = WaitWorker(dialog.TakeWorker());
  m_state.progressWindow = nullptr;
  return result == 1 ? 1 : 0;
}

CExportWorkerRun::CExportWorkerRun(CExportState& state)
    : m_state(state), m_gridQueue(com::MessageQueue::Current()) {}

DWORD CExportWorkerRun::WaitWorker(HANDLE thread) {
  DWORD result = 0;
  if (!thread) return result;
  // What the worker still sends here is served, and nothing of the run
  // goes away until it has ended.
  m_gridQueue->WaitServingSentCalls([&] { return m_workerEnded.load(); });
  WaitForSingleObject(thread, INFINITE);
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  return result;
}

HANDLE CExportWorkerRun::StartWorker() {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ThreadRoutine, this, 0, &id);
  if (!thread) m_workerEnded = true;
  return thread;
}

DWORD CExportWorkerRun::ThreadRoutine(LPVOID parameter) {
  auto& run = *static_cast<CExportWorkerRun*>(parameter);
  CoInitialize(nullptr);
  const int result = run.Work();
  CoUninitialize();
  std::shared_ptr<com::MessageQueue> queue = run.m_gridQueue;
  run.m_workerEnded = true;
  if (queue) queue->Wake();
  return static_cast<DWORD>(result);
}

bool CExportWorkerRun::OnGridThread(const std::function<void()>& work) {
  return m_gridQueue && m_gridQueue->Send(work);
}

int CHtmlExportRun::ExportHtmlWorker() {
  bool go = false;
  CHtmlDocument document;
  std::u16string path;
  const bool ask = (m_option & kHtmlAskName) || !m_pageMayNameFiles;
  if (!OnGridThread([&] {
        go = ResolveHtmlPath(m_state, ask, m_grid.window);
        if (!go) return;
        path = m_state.exportPath;
        document = ReadHtmlDocument(m_grid, m_context);
        document.titleItems = m_state.titleItems;
        document.footerItems = m_state.footerItems;
        document.viewSummary = m_viewSummary;
      }) ||
      !go)
    return 0;
  // The file replaces the old one only once it is whole: a full disk, a
  // Cancel or a data set let go leave the old file as it was.
  core::ReplacingFile file(shell::LocalPath(path));
  auto failed = [&] {
    OnGridThread([&] { m_state.writeError = path + u": " + core::Utf8ToUtf16(file.Error()); });
    return 0;
  };
  if (file.Failed()) return failed();
  // The page's loop runs under the dialog: a load that ends there builds
  // the layout and the rows again, and the cells are then read from the new
  // ones, on from the row last written; a data set let go ends the records
  // and the file is not complete.
  bool unbound = false;
  long lastRow = 0;
  WorkerRecords records(*this, [&](std::vector<CHtmlCell>* cells) {
    if (m_grid.unbound && m_grid.unbound()) {
      unbound = true;
      return false;
    }
    if (m_grid.rebuilt && m_grid.rebuilt()) {
      m_context.Init(m_grid.tree->Root());
      PrepareExportLayout(m_context, *m_grid.columns, *m_grid.tree, m_grid.dataSet);
      if (lastRow > 0) m_context.lastNode = m_grid.tree->FindByRow(lastRow);
      if (!m_context.lastNode) return false;
    }
    if (!ReadHtmlRecord(m_grid, m_context, cells)) return false;
    lastRow = m_context.lastNode->row;
    return true;
  });
  bool written = false;
  {
    CHtmlOutput out(&file);
    written = WriteHtmlFile(out, document, records);
  }
  if (file.Failed()) return failed();
  written = written && !unbound && m_state.exportCancel == 0;
  if (written && !file.Commit()) return failed();
  if (written && !(m_option & kHtmlDoNotOpen)) {
    const std::u16string parameter = u"\"" + path + u"\"";
    ShellExecuteW(nullptr, u"open", u"iexplore.exe", parameter.c_str(), nullptr, SW_SHOWNORMAL);
  }
  return written ? 1 : 0;
}

}  // namespace folio::mgrid
