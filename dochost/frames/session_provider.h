// CSessionProvider: the session page of a screen application. A hidden (or,
// on request, shown) window of its own with a browser that loads the
// session page, whose window.external is the frame provider that made it;
// page scripts call the session page's functions through it by a text such
// as "Save('a, b', 2)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "core/windef.h"
#include "html/exdisp.h"

namespace folio::dochost {

// The query item that keeps the server from redirecting the session page.
inline constexpr char16_t kNoRedirect[] = u"_REDIRECT=FALSE";
// The most arguments a session call passes.
inline constexpr size_t kMaxSessionArguments = 20;

// A call text split into the function's name (all before the first "(")
// and its arguments (quotation marks kept); false when it has no "(".
bool ParseSessionCall(std::u16string_view text, std::u16string* name, std::vector<std::u16string>* arguments);
// The URL with kNoRedirect added to its query (before any fragment).
std::u16string WithoutRedirect(std::u16string_view url);

class CSessionProvider {
 public:
  CSessionProvider() = default;
  ~CSessionProvider() { Close(); }
  CSessionProvider(const CSessionProvider&) = delete;
  CSessionProvider& operator=(const CSessionProvider&) = delete;

  // The window (in `parent`) and its browser, navigated to `url` resolved
  // against `base` (when given) without redirection. 1 when made already
  // or the window cannot be made; else the browser's answer.
  HRESULT Create(HWND parent, IDispatch* frameProvider, std::u16string_view base, std::u16string_view url, bool show);
  // Calls the session page's function: E_FAIL without a browser,
  // DISP_E_UNKNOWNNAME for a text without "(", S_OK for an empty name.
  HRESULT CallScript(std::u16string_view text, VARIANT* result);
  void Close();

  HWND Window() const { return m_window; }
  IWebBrowser2* Browser() const { return m_browser.get(); }

 private:
  HWND m_window = nullptr;
  com::ComPtr<IWebBrowser2> m_browser;
};

}  // namespace folio::dochost
