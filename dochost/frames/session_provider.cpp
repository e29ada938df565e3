#include "dochost/frames/session_provider.h"

#include "com/activation.h"
#include "core/ascii_text.h"
#include "core/bstr.h"
#include "dochost/frames/frame_maker.h"
#include "html/axhost.h"
#include "html/mshtml.h"
#include "net/url.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

INT_PTR SessionDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }


}  // namespace

bool ParseSessionCall(std::u16string_view text, std::u16string* name, std::vector<std::u16string>* arguments) {
  name->clear();
  arguments->clear();
  const size_t open = text.find(u'(');
  if (open == std::u16string_view::npos) return false;
  name->assign(text.substr(0, open));
  std::u16string argument;
  char16_t quote = 0;
  bool literal = false;
  const auto end = [&] {
    if (!argument.empty()) arguments->push_back(std::move(argument));
    argument.clear();
  };
  for (size_t i = open + 1; i < text.size() && arguments->size() < kMaxSessionArguments; ++i) {
    const char16_t c = text[i];
    if (quote) {
      argument += c;
      if (literal) literal = false;
      else if (c == u'\\') literal = true;
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == u',') {
      end();
    } else if (c == u')') {
      end();
      break;
    } else if (!core::IsBlank(c)) {
      if (c == u'\'' || c == u'"') quote = c;
      argument += c;
    }
  }
  // An argument that no "," or ")" ended is not one.
  return true;
}

std::u16string WithoutRedirect(std::u16string_view url) {
  const size_t hash = url.find(u'#');
  std::u16string out(url.substr(0, hash));
  out += out.find(u'?') == std::u16string::npos ? u'?' : u'&';
  out += kNoRedirect;
  if (hash != std::u16string_view::npos) out += url.substr(hash);
  return out;
}

HRESULT CSessionProvider::Create(HWND parent, IDispatch* frameProvider, std::u16string_view base,
                                 std::u16string_view url, bool show) {
  if (m_browser || m_window) return S_FALSE;
  m_window = CreateDialogParamW(win::ThisModule(), MAKEINTRESOURCEW(IDD_SESSION), parent, SessionDialogProc, 0);
  if (!m_window) return S_FALSE;
  com::ComPtr<IWebBrowser2> browser;
  HRESULT hr = com::CreateInstance(CLSID_WebBrowser, browser.put());
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  browser->put_Visible(VARIANT_TRUE);
  com::ComPtr<IUnknown> container;
  hr = AtlAxAttachControl(browser.get(), m_window, container.put());
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  // The session page's window.external is the frame provider.
  if (auto host = container.As<IAxWinHostWindow>()) host->SetExternalDispatch(frameProvider);
  m_browser = browser;
  if (show) ShowWindow(m_window, SW_SHOWNORMAL);

  std::u16string target(url);
  if (!base.empty())
    if (std::optional<std::u16string> combined = net::ResolveUrl(base, url)) target = std::move(*combined);
  target = WithoutRedirect(target);
  core::Variant address(target);
  return m_browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
}

HRESULT CSessionProvider::CallScript(std::u16string_view text, VARIANT* result) {
  if (!m_browser) return E_FAIL;
  std::u16string name;
  std::vector<std::u16string> arguments;
  // A text without a parenthesis names no function.
  if (!ParseSessionCall(text, &name, &arguments)) return DISP_E_UNKNOWNNAME;
  if (name.empty()) return S_OK;
  com::ComPtr<IDispatch> document;
  HRESULT hr = m_browser->get_Document(document.put());
  if (FAILED(hr)) return hr;
  if (!document) return E_FAIL;
  com::ComPtr<IHTMLDocument> html;
  if (FAILED(hr = document.As(html.put()))) return hr;
  com::ComPtr<IDispatch> script;
  if (FAILED(hr = html->get_Script(script.put()))) return hr;
  if (!script) return E_FAIL;
  LPOLESTR names[] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  hr = script->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) hr = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  if (id <= 0) return DISP_E_MEMBERNOTFOUND;
  // Arguments go in reverse order.
  static_assert(sizeof(core::Variant) == sizeof(VARIANT));
  std::vector<core::Variant> values;
  values.reserve(arguments.size());
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) values.emplace_back(std::u16string_view(*it));
  DISPPARAMS params{values.empty() ? nullptr : static_cast<VARIANTARG*>(values.data()), nullptr,
                    static_cast<UINT>(values.size()), 0};
  return script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

void CSessionProvider::Close() {
  m_browser = nullptr;
  if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
  m_window = nullptr;
}

}  // namespace folio::dochost
