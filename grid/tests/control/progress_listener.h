// A window standing in for an export's progress dialog: it writes down the
// events a run reports to it, with the counts of the rows events.
#pragma once

#include <utility>
#include <vector>

#include "grid/export/export_run.h"
#include "win/win.h"

namespace folio::grid::testing {

class ProgressListener {
 public:
  ProgressListener() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ProgressListener() {
    DestroyWindow(m_window);
    UnregisterClassW(kClass, nullptr);
  }
  ProgressListener(const ProgressListener&) = delete;
  ProgressListener& operator=(const ProgressListener&) = delete;

  HWND Window() const { return m_window; }
  std::vector<WPARAM> events;                // every event, in order
  std::vector<std::pair<int, int>> rows;     // rows done and in total, per rows event

 private:
  static constexpr const char16_t* kClass = u"FolioExportProgressListener";
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ProgressListener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_EXPORT_PROGRESS) {
      self->events.push_back(wParam);
      if (wParam == kExportRows && lParam) {
        const int* counts = reinterpret_cast<const int*>(lParam);
        self->rows.emplace_back(counts[0], counts[1]);
      }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  HWND m_window = nullptr;
};

}  // namespace folio::grid::testing
