// The preview: a modal dialog with a tool row (page count, zoom, page
// navigation, Print, Exit, the print-setup check box, an optional Save) over
// a page view that draws one page of the report at a zoom and scrolls.
#pragma once

#include <string>

#include "core/types.h"
#include "core/windef.h"
#include "win/dialog_impl.h"

namespace folio::report {

class CPaxelReport;
class CPaxelWRep;

// Pixels above the page view at least; the row grows to hold its controls
// where the dialog font makes them taller.
inline constexpr int kPreviewToolRowHeight = 27;
inline constexpr char16_t kPreviewViewText[] = u"PaxelPreviewCtrl";

// The zoom table: percents, 0 for "Fit".
inline constexpr int kPreviewZooms[] = {25, 50, 70, 80, 90, 100, 120, 150, 200, 400, 0};
inline constexpr const char16_t* kPreviewZoomTexts[] = {u"25%",  u"50%",  u"70%",  u"80%",  u"90%", u"100%",
                                                        u"120%", u"150%", u"200%", u"400%", u"Fit"};

// The page view: one page at a zoom, centred when smaller than the view.
class CPreviewCtrl {
 public:
  HWND Create(HWND parent, const RECT& place);
  void SetReport(CPaxelReport* report) { m_report = report; }
  void SetPage(int index);
  int Page() const { return m_page; }
  // Scroll position 0, the bars set anew, the page drawn again.
  void SetZoom(int percent);
  int Zoom() const { return m_zoom; }
  HWND Window() const { return m_hWnd; }
  int OffsetX() const { return m_offsetX; }
  int OffsetY() const { return m_offsetY; }
  // The mapping of the view for the paper's width and length (0.1 mm).
  void ApplyMapping(HDC dc) const;
  void Paint(HDC dc);

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The bars' ranges for the paper and the view's size; a new zoom starts
  // at the top left, a new size keeps what it can of the position.
  void UpdateScrollBars(bool keepPosition = false);
  void OnScroll(int bar, WPARAM wParam);
  // The client rectangle in logical units of the view's mapping.
  RECT LogicalClient() const;
  void PaperSize(int& width, int& length) const;

  HWND m_hWnd = nullptr;
  CPaxelReport* m_report = nullptr;
  int m_page = 0;
  int m_zoom = 100;
  int m_offsetX = 0, m_offsetY = 0;
};

class CPreviewDlg : public win::DialogImpl<CPreviewDlg> {
 public:
  explicit CPreviewDlg(CPaxelWRep* owner) : m_owner(owner) {}

  // Runs modally over `owner`; answers the id that ended it.
  INT_PTR Run(HWND owner, CPaxelReport* report, int pageCount, int zoom);
  int PrintCount() const { return m_printCount; }
  HWND Window() const { return m_hWnd; }
  CPreviewCtrl& View() { return m_view; }
  int CurrentPage() const { return m_current; }
  int ToolRowHeight() const { return m_toolRow; }

 private:
  friend class win::DialogImpl<CPreviewDlg>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnSize();
  void OnCommand(int id, int code);
  void GoTo(int page);
  void ShowCurrent();
  void OnTypedPage();
  void OnPrint();
  int MeasureToolRow() const;

  CPaxelWRep* m_owner;
  CPreviewCtrl m_view;
  CPaxelReport* m_report = nullptr;
  int m_pageCount = 0;
  int m_current = 1;
  int m_zoom = 100;
  int m_printCount = 0;
  bool m_showing = false;  // the page edit is being written, not typed into
  int m_toolRow = kPreviewToolRowHeight;
};

}  // namespace folio::report
