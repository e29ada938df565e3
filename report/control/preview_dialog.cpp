#include "preview_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "common/message_catalog.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "report/page_images.h"
#include "report/report_engine.h"
#include "report/report_messages.h"
#include "report/report_resource.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"
#include "wrep.h"

namespace folio::report {

namespace {

constexpr int kTotalLabel = 210, kPageCount = 203, kZoom = 201, kFirst = 204, kPrevious = 205, kNext = 206,
              kLast = 207, kPageEdit = 208, kPrint = 209, kExit = 104, kSetup = 202, kSave = 211;
constexpr int kLineStep = 20;  // 2 mm

const char16_t kViewClass[] = u"FolioReportPreview";

ATOM RegisterViewClass(WNDPROC proc) {
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = win::ThisModule();
  wc.lpszClassName = kViewClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  atom = RegisterClassExW(&wc);
  return atom;
}

std::u16string Decimal(int value) { return core::FormatInt(value); }

}  // namespace

// ---- The page view ---------------------------------------------------------------

HWND CPreviewCtrl::Create(HWND parent, const RECT& place) {
  RegisterViewClass(reinterpret_cast<WNDPROC>(Proc));
  m_hWnd = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, kPreviewViewText,
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                           place.left, place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                           win::ThisModule(), this);
  return m_hWnd;
}

LRESULT CPreviewCtrl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<CPreviewCtrl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      self->Paint(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      return 1;
    }
    case WM_SIZE: self->UpdateScrollBars(true); return 0;
    case WM_HSCROLL: self->OnScroll(SB_HORZ, wParam); return 0;
    case WM_VSCROLL: self->OnScroll(SB_VERT, wParam); return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (self->m_hWnd == hwnd) self->m_hWnd = nullptr;
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CPreviewCtrl::PaperSize(int& width, int& length) const {
  width = length = 0;
  if (m_report) m_report->Info().PageSize(&width, &length);
  width = std::abs(width);
  length = std::abs(length);
}

void CPreviewCtrl::ApplyMapping(HDC dc) const {
  int width = 0, length = 0;
  PaperSize(width, length);
  if (m_zoom != 0) {
    SetTenthMillimetreMapping(dc, m_zoom);
    return;
  }
  RECT client{};
  GetClientRect(m_hWnd, &client);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, std::max(width, 1), -std::max(length, 1), nullptr);
  SetViewportExtEx(dc, std::max<int>(std::abs(client.right - client.left), 1),
                   std::max<int>(std::abs(client.bottom - client.top), 1), nullptr);
  SetWindowOrgEx(dc, 0, length, nullptr);
}

RECT CPreviewCtrl::LogicalClient() const {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  HDC dc = GetDC(m_hWnd);
  ApplyMapping(dc);
  DPtoLP(dc, reinterpret_cast<POINT*>(&client), 2);
  ReleaseDC(m_hWnd, dc);
  return client;
}

// A page smaller than the view is centred; a larger one shows from the
// scroll position.
void CPreviewCtrl::Paint(HDC dc) {
  if (!m_report) return;
  ApplyMapping(dc);
  int width = 0, length = 0;
  PaperSize(width, length);
  // The view's size in page units (the fit mapping's origin does not count).
  RECT client{};
  GetClientRect(m_hWnd, &client);
  DPtoLP(dc, reinterpret_cast<POINT*>(&client), 2);
  const int across = client.right - client.left, down = std::abs(client.bottom - client.top);
  if (across > width) m_offsetX = -((across - width) / 2);
  if (down > length) m_offsetY = -((down - length) / 2);
  PageCursor& cursor = m_report->PreviewCursorForDrawing();
  if (!CPaxelReport::SeekPage(cursor, m_page)) return;
  SetWindowOrgEx(dc, m_offsetX, -m_offsetY, nullptr);
  Rectangle(dc, 0, 0, width, -length);
  const int oldMode = SetBkMode(dc, m_report->Transparent() ? TRANSPARENT : OPAQUE);
  int done = 0;
  m_report->DrawPage(dc, done, cursor);
  SetBkMode(dc, oldMode);
}

void CPreviewCtrl::SetPage(int index) {
  m_page = index;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreviewCtrl::SetZoom(int percent) {
  m_offsetX = m_offsetY = 0;
  m_zoom = percent;
  UpdateScrollBars();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreviewCtrl::UpdateScrollBars(bool keepPosition) {
  if (!keepPosition) m_offsetX = m_offsetY = 0;
  if (!m_hWnd) return;
  int width = 0, length = 0;
  PaperSize(width, length);
  const RECT logical = LogicalClient();
  auto set = [this, keepPosition](int bar, int maximum, int page) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | (keepPosition ? 0u : SIF_POS);
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(page == maximum ? page + 1 : page);
    info.nPos = 0;
    SetScrollInfo(m_hWnd, bar, &info, TRUE);
    if (!keepPosition) return;
    // The bar keeps its position within the new range; the page follows it.
    info.fMask = SIF_ALL;
    GetScrollInfo(m_hWnd, bar, &info);
    const long long last = static_cast<long long>(info.nMax) - info.nPage;
    (bar == SB_HORZ ? m_offsetX : m_offsetY) = static_cast<int>(std::max<long long>(std::min<long long>(info.nPos, last), 0));
  };
  set(SB_VERT, length, std::abs(std::abs(logical.bottom) - std::abs(logical.top)));
  set(SB_HORZ, width, std::abs(logical.right - logical.left));
}

void CPreviewCtrl::OnScroll(int bar, WPARAM wParam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(m_hWnd, bar, &info)) return;
  long long position = info.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= info.nPage; break;
    case SB_PAGEDOWN: position += info.nPage; break;
    case SB_THUMBPOSITION: position = HIWORD(wParam); break;
    default: break;
  }
  if (std::min<long long>(position, info.nMax) < info.nMin) position = info.nMin;
  if (position >= info.nMax) position = info.nMax;
  if (position == info.nPos) return;
  const int offset = static_cast<int>(std::min<long long>(position, static_cast<long long>(info.nMax) - info.nPage));
  (bar == SB_HORZ ? m_offsetX : m_offsetY) = offset;
  info.fMask = SIF_POS;
  info.nPos = offset;
  SetScrollInfo(m_hWnd, bar, &info, TRUE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- The dialog ----------------------------------------------------------------------

INT_PTR CPreviewDlg::Run(HWND owner, CPaxelReport* report, int pageCount, int zoom) {
  m_report = report;
  m_pageCount = pageCount;
  m_zoom = zoom;
  m_printCount = 0;
  const INT_PTR result = RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_REPORT_PREVIEW), owner);
  m_report = nullptr;
  return result;
}

INT_PTR CPreviewDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_SIZE: OnSize(); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DESTROY:
      if (m_view.Window()) DestroyWindow(m_view.Window());
      return FALSE;
    default: return FALSE;
  }
}

void CPreviewDlg::OnInitDialog() {
  const std::u16string caption = m_owner->PreviewCaptionText();
  if (!caption.empty()) {
    const UINT codePage = m_owner->ReportCodePage();
    SetWindowTextW(m_hWnd, core::ToWide(core::ToNarrow(caption, codePage), codePage).c_str());
  }
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));

  const UINT textPage = m_owner->EnglishUIOn() ? 1252 : GetACP();
  auto text = [textPage](int number) { return common::LoadMessageTextW(ReportMessageCatalog(), textPage, number); };
  SetDlgItemTextW(m_hWnd, kTotalLabel, text(kMsgTotalPage).c_str());
  SetDlgItemTextW(m_hWnd, kPrint, text(kMsgPrint).c_str());
  SetDlgItemTextW(m_hWnd, kExit, text(kMsgExit).c_str());
  SetDlgItemTextW(m_hWnd, kSetup, text(kMsgPrintSetup).c_str());
  SetDlgItemTextW(m_hWnd, kSave, text(kMsgSave).c_str());

  HWND save = GetDlgItem(m_hWnd, kSave), exitButton = GetDlgItem(m_hWnd, kExit), setup = GetDlgItem(m_hWnd, kSetup);
  if (m_owner->SaveButtonShown()) {
    // Save takes Exit's place; Exit and the check box move right.
    RECT place{};
    GetWindowRect(exitButton, &place);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    const int w = place.right - place.left, h = place.bottom - place.top;
    MoveWindow(save, place.left, place.top, w, h, TRUE);
    MoveWindow(exitButton, place.left + w + 1, place.top, w, h, TRUE);
    MoveWindow(setup, place.left + 2 * w + 10, place.top, w, h, TRUE);
  } else {
    ShowWindow(save, SW_HIDE);
  }

  int selected = 5;
  for (int i = 0; i < static_cast<int>(std::size(kPreviewZooms)); ++i) {
    SendDlgItemMessageW(m_hWnd, kZoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPreviewZoomTexts[i]));
    if (kPreviewZooms[i] == m_zoom) selected = i;
  }
  SendDlgItemMessageW(m_hWnd, kZoom, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

  SetDlgItemTextW(m_hWnd, kPageCount, Decimal(m_pageCount).c_str());
  m_toolRow = MeasureToolRow();
  RECT view{};
  GetClientRect(m_hWnd, &view);
  view.top += m_toolRow;
  m_current = 1;
  m_view.SetReport(m_report);
  m_view.Create(m_hWnd, view);
  m_view.SetPage(m_current - 1);
  ShowCurrent();
  CheckDlgButton(m_hWnd, kSetup, m_report && m_report->PrintSetup() == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_view.SetZoom(kPreviewZooms[selected]);
  ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
  SetCursor(old);
  const BOOL printable = m_owner->PrintButtonDisabled() ? FALSE : TRUE;
  EnableWindow(GetDlgItem(m_hWnd, kPrint), printable);
  EnableWindow(setup, printable);
}

void CPreviewDlg::OnSize() {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (m_view.Window())
    MoveWindow(m_view.Window(), client.left, client.top + m_toolRow, client.right, client.bottom - m_toolRow, TRUE);
}

// The tool row holds its controls whole: the page view begins below the
// lowest of them (a Save button the template keeps out of the row aside).
int CPreviewDlg::MeasureToolRow() const {
  int bottom = 0;
  for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    bottom = std::max<int>(bottom, place.bottom);
  }
  return std::max(kPreviewToolRowHeight, bottom + 3);
}

void CPreviewDlg::ShowCurrent() {
  m_showing = true;
  SetDlgItemTextW(m_hWnd, kPageEdit, Decimal(m_current).c_str());
  m_showing = false;
}

void CPreviewDlg::GoTo(int page) {
  if (page != m_current) {
    m_current = page;
    m_view.SetPage(m_current - 1);
  }
  ShowCurrent();
}

void CPreviewDlg::OnTypedPage() {
  if (m_showing || !m_report) return;
  WCHAR text[128] = {};
  GetDlgItemTextW(m_hWnd, kPageEdit, text, 128);
  long long value = 0;
  for (const char16_t* c = text; *c >= u'0' && *c <= u'9' && value <= 0x7FFFFFFF; ++c) value = value * 10 + (*c - u'0');
  const int pages = m_report->PageCount();
  if (value <= 0 || value > pages) {
    ShowCurrent();
    SetFocus(GetDlgItem(m_hWnd, kPageEdit));
    return;
  }
  if (value != m_current) {
    m_current = static_cast<int>(value);
    m_view.SetPage(m_current - 1);
  }
}

void CPreviewDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
    case kExit: EndDialog(m_hWnd, id); return;
    case kZoom:
      if (code == CBN_SELCHANGE) {
        const auto index = static_cast<int>(SendDlgItemMessageW(m_hWnd, kZoom, CB_GETCURSEL, 0, 0));
        if (index >= 0 && index < static_cast<int>(std::size(kPreviewZooms))) m_view.SetZoom(kPreviewZooms[index]);
      }
      return;
    case kPageEdit:
      if (code == EN_UPDATE) OnTypedPage();
      return;
    default: break;
  }
  if (code != BN_CLICKED || !m_report) return;
  const int pages = m_report->PageCount();
  switch (id) {
    case kFirst: GoTo(1); break;
    case kPrevious: GoTo(m_current > 1 ? m_current - 1 : m_current); break;
    case kNext: GoTo(m_current < pages ? m_current + 1 : m_current); break;
    case kLast: GoTo(pages); break;
    case kSetup: m_report->SetPrintSetup(IsDlgButtonChecked(m_hWnd, kSetup) == BST_CHECKED ? 1 : 0); break;
    case kPrint: OnPrint(); break;
    case kSave: m_owner->SaveReportPages(m_report, m_hWnd); break;
    default: break;
  }
}

void CPreviewDlg::OnPrint() {
  if (!m_report || !m_report->PrintReport()) return;
  ++m_printCount;
  m_owner->FirePrintCompleted();
  const LONG option = m_owner->PreviewOptionBits();
  if (option & 1) {
    EndDialog(m_hWnd, kPrint);
    return;
  }
  if (option & 2) {
    EnableWindow(GetDlgItem(m_hWnd, kPrint), FALSE);
    EnableWindow(GetDlgItem(m_hWnd, kSetup), FALSE);
  }
}

}  // namespace folio::report
