// The property frame: pages under tabs, their sites, OK, Cancel and Apply.
#include "win/property_frame.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/object.h"
#include "core/taskmem.h"
#include "dialog_internal.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialog_impl.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win {

namespace {

class Frame;

// What a page knows of its frame.
class FramePageSite final : public com::Object<IPropertyPageSite> {
 public:
  FramePageSite(Frame* frame, LCID lcid) : m_frame(frame), m_lcid(lcid) {}
  void Detach() { m_frame = nullptr; }

  HRESULT OnStatusChange(DWORD dwFlags) override;
  HRESULT GetLocaleID(LCID* pLocaleID) override {
    if (!pLocaleID) return E_POINTER;
    *pLocaleID = m_lcid;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown** ppUnk) override {
    if (ppUnk) *ppUnk = nullptr;
    return E_NOTIMPL;
  }
  // The frame's dialog manager sees every message of the pages already.
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  Frame* m_frame;
  LCID m_lcid;
};

struct FramePage {
  com::ComPtr<IPropertyPage> page;
  com::ComPtr<FramePageSite> site;
  std::u16string title;
  SIZE size{};
  bool active = false;
  HWND window = nullptr;  // the page's dialog, once active
};

std::mutex g_framesLock;
std::set<HWND> g_frames;

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

class Frame : public DialogImpl<Frame> {
 public:
  Frame(const OCPFIPARAMS& params, std::vector<FramePage> pages)
      : m_objects(params.lplpUnk, params.lplpUnk + params.cObjects),
        m_initialProperty(params.dispidInitialProperty),
        m_owner(params.hWndOwner),
        m_place{static_cast<LONG>(params.x), static_cast<LONG>(params.y)},
        m_pages(std::move(pages)) {}

  using DialogImpl::RunModal;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);
  HWND Window() const { return m_hWnd; }
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  int Current() const { return m_current; }
  HWND PageWindow() const {
    if (m_current < 0) return nullptr;
    HWND window = m_pages[static_cast<size_t>(m_current)].window;
    return window && IsWindow(window) ? window : nullptr;
  }

  void Init(HWND hwnd) {
    {
      std::lock_guard guard(g_framesLock);
      g_frames.insert(hwnd);
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    auto child = [&](LPCWSTR cls, LPCWSTR text, DWORD style, int id) {
      HWND h = AddDialogControl(hwnd, cls, text, style, {0, 0, 10, 10}, id);
      if (h && font) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      return h;
    };
    m_tabs = child(WC_TABCONTROL, u"", WS_TABSTOP | WS_CLIPSIBLINGS, kPropertyFrameTabs);
    child(u"Button", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK);
    child(u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    m_apply = child(u"Button", u"&Apply", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kPropertyFrameApply);

    SIZE area{1, 1};
    for (size_t i = 0; i < m_pages.size(); ++i) {
      area.cx = std::max(area.cx, m_pages[i].size.cx);
      area.cy = std::max(area.cy, m_pages[i].size.cy);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = m_pages[i].title.data();
      SendMessageW(m_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // The frame's top-left corner, caption and all, goes to the point asked
    // for in its owner's client area.
    POINT at = m_place;
    if (m_owner && IsWindow(m_owner)) ClientToScreen(m_owner, &at);
    // The frame stays on the work area: a frame taller than it gives up the
    // difference from its page area, whose page is cut at its bottom (a
    // page's template is measured in the sheet's font, larger than most
    // pages' own, and so mostly ends in empty space), so that OK, Cancel and
    // Apply stay in sight.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SIZE frame = Layout(hwnd, area);
    const LONG excess = frame.cy - (work.bottom - work.top);
    if (excess > 0) frame = Layout(hwnd, {area.cx, std::max<LONG>(1, area.cy - excess)});
    at = detail::OntoWorkArea(at, frame);
    SetWindowPos(hwnd, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    int first = 0;
    if (m_initialProperty != DISPID_UNKNOWN) {
      for (int i = 0; i < PageCount(); ++i) {
        auto page2 = m_pages[static_cast<size_t>(i)].page.As<IPropertyPage2>();
        if (!page2 || !ActivatePage(i)) continue;
        if (page2->EditProperty(m_initialProperty) == S_OK) {
          first = i;
          break;
        }
      }
    }
    Choose(first);
    UpdateApply();
  }

  // The tabs round a page area of `area`, the buttons below them on the
  // right; answers the frame's window size.
  SIZE Layout(HWND hwnd, SIZE area) {
    RECT tabs{0, 0, area.cx, area.cy};
    SendMessageW(m_tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabs));
    OffsetRect(&tabs, kMargin - tabs.left, kMargin - tabs.top);
    MoveWindow(m_tabs, tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top, FALSE);
    m_pageRect = tabs;
    SendMessageW(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_pageRect));
    const int width = tabs.right + kMargin;
    const int buttonTop = tabs.bottom + kMargin;
    int x = width - kMargin - kButtonWidth;
    for (HWND button : {m_apply, GetDlgItem(hwnd, IDCANCEL), GetDlgItem(hwnd, IDOK)}) {
      MoveWindow(button, x, buttonTop, kButtonWidth, kButtonHeight, FALSE);
      x -= kButtonWidth + kButtonGap;
    }
    RECT frame{0, 0, width, buttonTop + kButtonHeight + kMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
  }

  // A tab chosen: its page is made (the first time) and shown, then the
  // others hidden. In that order the frame's background that a hidden page
  // uncovers is painted with the new page over it, its controls' edges
  // too; a page shown after the others were hidden is drawn at once and
  // then wiped by that background.
  void Choose(int index) {
    if (index < 0 || index >= PageCount()) return;
    SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_current = index;
    ActivatePage(index);
    if (m_pages[static_cast<size_t>(index)].active) m_pages[static_cast<size_t>(index)].page->Show(SW_SHOW);
    for (int i = 0; i < PageCount(); ++i) {
      FramePage& p = m_pages[static_cast<size_t>(i)];
      if (p.active && i != index) p.page->Show(SW_HIDE);
    }
  }

  bool ActivatePage(int index) {
    FramePage& p = m_pages[static_cast<size_t>(index)];
    if (p.active) return true;
    // The page's dialog is the child the page adds to the frame.
    std::set<HWND> before;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) before.insert(child);
    if (FAILED(p.page->Activate(m_hWnd, &m_pageRect, TRUE))) return false;
    p.active = true;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (!before.count(child)) p.window = child;
    // The page lies over the tabs' panel, in front of it.
    if (p.window) SetWindowPos(p.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    p.page->Show(SW_HIDE);
    return true;
  }

  // Applies every dirty page; a refusal stops there and shows that page.
  bool ApplyAll() {
    for (int i = 0; i < PageCount(); ++i) {
      com::ComPtr<IPropertyPage> page = m_pages[static_cast<size_t>(i)].page;
      if (page->IsPageDirty() != S_OK) continue;
      if (FAILED(page->Apply())) {
        if (IsWindow(m_hWnd)) {
          Choose(i);
          UpdateApply();
        }
        return false;
      }
    }
    UpdateApply();
    return true;
  }

  void UpdateApply() {
    if (!m_apply || !IsWindow(m_apply)) return;
    bool dirty = std::any_of(m_pages.begin(), m_pages.end(), [](const FramePage& p) { return p.page->IsPageDirty() == S_OK; });
    EnableWindow(m_apply, dirty);
  }

  // The frame's window goes: every page leaves it.
  void Close() {
    for (FramePage& p : m_pages)
      if (p.active) {
        p.page->Deactivate();
        p.active = false;
        p.window = nullptr;
      }
    std::lock_guard guard(g_framesLock);
    g_frames.erase(m_hWnd);
  }

  // After the modal loop: the pages let go of their sites and objects.
  void Release() {
    for (FramePage& p : m_pages) {
      p.page->SetObjects(0, nullptr);
      p.page->SetPageSite(nullptr);
      p.site->Detach();
    }
    m_pages.clear();
  }

  std::vector<FramePage>& Pages() { return m_pages; }
  IUnknown** Objects() { return m_objects.data(); }
  ULONG ObjectCount() const { return static_cast<ULONG>(m_objects.size()); }

 private:
  HWND m_tabs = nullptr;
  HWND m_apply = nullptr;
  RECT m_pageRect{};
  std::vector<IUnknown*> m_objects;
  DISPID m_initialProperty;
  HWND m_owner;
  POINT m_place;
  std::vector<FramePage> m_pages;
  int m_current = -1;
};

HRESULT FramePageSite::OnStatusChange(DWORD) {
  if (m_frame) m_frame->UpdateApply();
  return S_OK;
}

Frame* FrameOf(HWND hwnd) {
  {
    std::lock_guard guard(g_framesLock);
    if (!g_frames.count(hwnd)) return nullptr;
  }
  return reinterpret_cast<Frame*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR Frame::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    Init(m_hWnd);
    return TRUE;
  }
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (ApplyAll()) EndDialog(m_hWnd, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(m_hWnd, IDCANCEL); return TRUE;
        case kPropertyFrameApply: ApplyAll(); return TRUE;
        default: return FALSE;
      }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->idFrom == static_cast<UINT_PTR>(kPropertyFrameTabs) && header->code == TCN_SELCHANGE) {
        Choose(static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      Close();
      return FALSE;
    default: return FALSE;
  }
}

// The frame's dialog template: a caption and a font; its controls are made
// when it opens, sized for its pages.
std::vector<WORD> FrameTemplate(const OCPFIPARAMS& params, std::u16string_view caption) {
  std::vector<WORD> words = EmptyDialogTemplate(caption, 10, 10);
  DLGTEMPLATE t{};
  std::memcpy(&t, words.data(), sizeof t);
  t.x = static_cast<short>(params.x);
  t.y = static_cast<short>(params.y);
  std::memcpy(words.data(), &t, sizeof t);
  return words;
}

HRESULT OpenFrame(LPOCPFIPARAMS params) {
  if (!params) return E_POINTER;
  if (params->cbStructSize < sizeof(OCPFIPARAMS)) return E_INVALIDARG;
  if ((params->cObjects && !params->lplpUnk) || (params->cPages && !params->lpPages)) return E_POINTER;
  std::vector<FramePage> pages;
  HRESULT firstFailure = E_INVALIDARG;
  for (ULONG i = 0; i < params->cPages; ++i) {
    FramePage p;
    HRESULT hr = CoCreateInstance(params->lpPages[i], nullptr, CLSCTX_INPROC_SERVER, IPropertyPage::iid, p.page.put_void());
    if (FAILED(hr) || !p.page) {
      if (pages.empty() && firstFailure == E_INVALIDARG) firstFailure = FAILED(hr) ? hr : E_NOINTERFACE;
      continue;
    }
    PROPPAGEINFO info{};
    info.cb = sizeof info;
    if (SUCCEEDED(p.page->GetPageInfo(&info))) {
      if (info.pszTitle) p.title = info.pszTitle;
      p.size = info.size;
      CoTaskMemFree(info.pszTitle);
      CoTaskMemFree(info.pszDocString);
      CoTaskMemFree(info.pszHelpFile);
    }
    pages.push_back(std::move(p));
  }
  if (pages.empty()) return firstFailure;

  Frame frame(*params, std::move(pages));
  for (FramePage& p : frame.Pages()) {
    p.site = com::Make<FramePageSite>(&frame, params->lcid);
    if (!p.site) return E_OUTOFMEMORY;
    p.page->SetPageSite(p.site.get());
    p.page->SetObjects(frame.ObjectCount(), frame.Objects());
  }
  std::u16string caption = params->lpszCaption ? params->lpszCaption : u"";
  caption += caption.empty() ? u"Properties" : u" Properties";
  std::vector<WORD> bytes = FrameTemplate(*params, caption);
  INT_PTR result = frame.RunModal(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), params->hWndOwner);
  frame.Release();
  return result == -1 ? E_FAIL : S_OK;
}

// The frame is the one a control opens without a site that shows frames.
struct InstallFrame {
  InstallFrame() { com::SetPropertyFrameOpener(&OleCreatePropertyFrameIndirect); }
  ~InstallFrame() { com::SetPropertyFrameOpener(nullptr); }
} g_install;

}  // namespace

bool IsPropertyFrame(HWND hwnd) { return FrameOf(hwnd) != nullptr; }

int PropertyFramePageCount(HWND frame) {
  Frame* f = FrameOf(frame);
  return f ? f->PageCount() : 0;
}

int PropertyFrameCurrentPage(HWND frame) {
  Frame* f = FrameOf(frame);
  return f ? f->Current() : -1;
}

HWND PropertyFramePageWindow(HWND frame) {
  Frame* f = FrameOf(frame);
  return f ? f->PageWindow() : nullptr;
}

}  // namespace folio::win

HRESULT OleCreatePropertyFrameIndirect(LPOCPFIPARAMS lpParams) { return folio::win::OpenFrame(lpParams); }

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, CLSID* pPageClsID, LCID lcid, DWORD, LPVOID) {
  OCPFIPARAMS params{sizeof(OCPFIPARAMS), hwndOwner, static_cast<int>(x), static_cast<int>(y), lpszCaption, cObjects,
                     ppUnk, cPages, pPageClsID, lcid, DISPID_UNKNOWN};
  return OleCreatePropertyFrameIndirect(&params);
}
