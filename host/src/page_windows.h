// Pages a page opens in windows of their own: window.open's and
// showModelessDialog's, each in a browser frame of its own that the run
// keeps until its page closes itself (window.close()) or the run ends; and
// showModalDialog's, in a modal dialog the opening script waits on. The
// page is loaded before the call returns, its opener (window.open) or its
// dialogArguments (the dialogs) given to its scripts before they run.
//
// Under `folio open` the windows of window.open and showModelessDialog are
// windows of the desktop of their own, beside the page's; closing one
// closes that window only.
//
// A page opens only what it may fetch (net/page_reach.h), and the scripts
// of the two pages reach each other only where they are of one origin, as
// a frame's and its page's do: the opening script gets no window of
// another origin, the opened page no opener nor arguments from one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/variant.h"
#include "core/windef.h"
#include "html/mshtml.h"

namespace folio::host {

class BrowserFrame;
class PageRun;
class WebBrowser;

// What a window's features ask of its size: "width=400,height=300"
// (window.open) or "dialogWidth:400px; dialogHeight:300px" (the dialogs);
// names in any ASCII case, other features passed over.
struct WindowFeatures {
  std::optional<LONG> width, height;
};
WindowFeatures ParseFeatures(std::u16string_view features);

class OpenedWindows {
 public:
  explicit OpenedWindows(PageRun& run);
  ~OpenedWindows();
  OpenedWindows(const OpenedWindows&) = delete;
  OpenedWindows& operator=(const OpenedWindows&) = delete;

  // Shows `url` in the window named `name` (a window of that name already
  // open shows it in place of its page; "_blank" or no name is always a
  // new one) of `size`, for the page whose reach is `reach`; answers its
  // page's window.
  HRESULT Open(const std::u16string& url, const std::u16string& name, SIZE size, IDispatch* opener,
               const VARIANT* dialogArguments, const std::u16string& reach, IHTMLWindow2** window);
  // Lets every window go (the run ends).
  void CloseAll();
  // The page window of the opened window `window` lies in (its page's, a
  // control's on it, or one its frame owns); null for any other.
  HWND PageWindowOf(HWND window) const;

 private:
  struct Opened;
  void Close(WebBrowser* browser);

  PageRun& m_run;
  std::vector<std::unique_ptr<Opened>> m_windows;
};

// showModalDialog: the page of `url` in a modal dialog of `size` over
// `owner`, for the page whose reach is `reach`, given `arguments`; answers
// its returnValue once it is closed, by its script or by the user
// (headless: the dialogs' answer).
HRESULT ShowModalPage(PageRun& run, HWND owner, const std::u16string& url, SIZE size, const VARIANT& arguments,
                      const std::u16string& reach, VARIANT* result);

// The window of the page a browser shows (null before it shows one).
folio::com::ComPtr<IHTMLWindow2> WindowOfBrowser(WebBrowser& browser);

}  // namespace folio::host
