#include "xmlhttp.h"

#include <cstring>

#include "com/ole.h"
#include "com/stream.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "document.h"
#include "encoding.h"
#include "fetch.h"
#include "net/http_status.h"
#include "net/page_reach.h"

namespace folio::xml {

using folio::com::ComPtr;
using folio::core::BstrView;

namespace {

bool IsMissing(const VARIANT& v) {
  return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

}  // namespace

HRESULT XmlHttpRequest::Refuse(std::u16string_view description, HRESULT hr) {
  return folio::com::ReportError(CLSID_XMLHTTP26, IXMLHTTPRequest::iid, description, hr);
}

HRESULT XmlHttpRequest::NeedResponse() {
  return m_readyState == 4 ? S_OK : Refuse(u"The answer is not there yet: send the request first.", E_PENDING);
}

HRESULT XmlHttpRequest::open(BSTR method, BSTR url, VARIANT async, VARIANT user, VARIANT password) {
  const bool post = folio::core::WcsIEqualAscii(BstrView(method), u"POST");
  if (!post && !folio::core::WcsIEqualAscii(BstrView(method), u"GET"))
    return Refuse(u"Only GET and POST requests are supported: " + std::u16string(BstrView(method)), E_NOTIMPL);
  folio::core::Variant asyncFlag;
  bool isAsync = IsMissing(async) || (SUCCEEDED(VariantChangeType(&asyncFlag, &async, 0, VT_BOOL)) &&
                                      asyncFlag.boolVal != VARIANT_FALSE);
  if (isAsync) return Refuse(u"Only synchronous requests are supported: open with async false.", E_NOTIMPL);
  for (const VARIANT* credential : {&user, &password}) {
    folio::core::Variant text;
    if (!IsMissing(*credential) && SUCCEEDED(VariantChangeType(&text, credential, 0, VT_BSTR)) &&
        SysStringLen(text.bstrVal) > 0)
      return Refuse(u"Requests with a user or a password are not supported.", E_NOTIMPL);
  }
  abort();
  // A page's request goes only where the page may reach.
  const std::u16string page = SitePage(Site());
  const std::u16string target = ResolveForSite(Site(), BstrView(url));
  if (!page.empty() && folio::net::PageReachOf(page, target) != folio::net::PageReach::kAllowed)
    return Refuse(folio::net::AccessDeniedText(target), E_ACCESSDENIED);
  m_page = page;
  m_url = target;
  m_post = post;
  m_readyState = 1;
  return S_OK;
}

HRESULT XmlHttpRequest::setRequestHeader(BSTR header, BSTR value) {
  if (m_readyState != 1) return Refuse(u"Headers are set between open and send.", E_UNEXPECTED);
  std::u16string_view name = BstrView(header), text = BstrView(value);
  auto unsafe = [](std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; };
  if (name.empty() || name.find(u':') != std::u16string_view::npos || unsafe(name) || unsafe(text))
    return Refuse(u"The header name or value is not valid.");
  m_requestHeaders += std::u16string(name) + u": " + std::u16string(text) + u"\r\n";
  return S_OK;
}

HRESULT XmlHttpRequest::send(VARIANT body) {
  if (m_readyState != 1) return Refuse(u"The request is not open.", E_UNEXPECTED);
  const VARIANT* b = body.vt == (VT_BYREF | VT_VARIANT) ? body.pvarVal : &body;
  const bool empty = IsMissing(*b) || (b->vt == VT_BSTR && SysStringLen(b->bstrVal) == 0);
  if (!m_post && !empty) return Refuse(u"A GET request carries no body.");
  GetAnswer answer;
  std::u16string reason;
  if (m_post) {
    // A text goes as UTF-8, bytes as they are.
    std::string bytes;
    if (b->vt == VT_BSTR) {
      bytes = folio::core::Utf16ToUtf8(BstrView(b->bstrVal));
    } else if (b->vt == (VT_ARRAY | VT_UI1) && b->parray) {
      void* data = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(b->parray, &data))) {
        bytes.assign(static_cast<const char*>(data), b->parray->rgsabound[0].cElements);
        SafeArrayUnaccessData(b->parray);
      }
    } else if (!empty) {
      folio::core::Variant text;
      if (FAILED(VariantChangeType(&text, b, 0, VT_BSTR))) return Refuse(u"The body is neither text nor bytes.");
      bytes = folio::core::Utf16ToUtf8(BstrView(text.bstrVal));
    }
    if (HRESULT hr = HttpPost(m_page, m_url, m_requestHeaders, bytes, &answer, &reason); FAILED(hr))
      return Refuse(reason, hr);
  } else if (HRESULT hr = HttpGet(m_page, m_url, m_requestHeaders, &answer, &reason); FAILED(hr)) {
    return Refuse(reason, hr);
  }
  m_status = answer.status;
  m_statusText = std::move(answer.statusText);
  m_responseHeaders = std::move(answer.headers);
  m_body = std::move(answer.body);
  m_readyState = 4;
  return S_OK;
}

HRESULT XmlHttpRequest::abort() {
  m_readyState = 0;
  m_requestHeaders.clear();
  m_status = 0;
  m_statusText.clear();
  m_responseHeaders.clear();
  m_body.clear();
  return S_OK;
}

HRESULT XmlHttpRequest::getResponseHeader(BSTR header, BSTR* value) {
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  std::optional<std::u16string> found = folio::net::FindHeader(m_responseHeaders, BstrView(header));
  return core::Answer(value, found ? *found : u"");
}

HRESULT XmlHttpRequest::getAllResponseHeaders(BSTR* headers) {
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  return core::Answer(headers, m_responseHeaders);
}

HRESULT XmlHttpRequest::get_status(LONG* status) {
  if (!status) return E_POINTER;
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  *status = m_status;
  return S_OK;
}

HRESULT XmlHttpRequest::get_statusText(BSTR* text) {
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  return core::Answer(text, m_statusText);
}

HRESULT XmlHttpRequest::get_responseXML(IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  ComPtr<DomDocument> made;
  if (HRESULT hr = folio::com::MakeInto(std::addressof(made)); FAILED(hr)) return hr;
  made->LoadBytes(m_body, m_url);  // a body that does not parse gives a document with its parse error
  return made->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(document));
}

HRESULT XmlHttpRequest::get_responseText(BSTR* text) {
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  std::string_view bytes = m_body;
  std::u16string decoded;
  auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
  if (b(0) == 0xFF && b(1) == 0xFE) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) decoded += static_cast<char16_t>(b(i) | (b(i + 1) << 8));
  } else if (b(0) == 0xFE && b(1) == 0xFF) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) decoded += static_cast<char16_t>((b(i) << 8) | b(i + 1));
  } else {
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) bytes.remove_prefix(3);
    UINT codePage = CP_UTF8;  // unless the answer names its charset
    if (auto type = folio::net::FindHeader(m_responseHeaders, u"Content-Type")) {
      size_t at = folio::core::ToLowerAscii(*type).find(u"charset=");
      if (at != std::u16string::npos) {
        std::u16string charset = type->substr(at + 8);
        charset = charset.substr(0, charset.find_first_of(u"; "));
        if (charset.size() >= 2 && charset.front() == u'"') charset = charset.substr(1, charset.size() - 2);
        if (auto page = CodePageOfEncoding(charset); page && *page != kUtf16CodePage) codePage = *page;
      }
    }
    decoded = folio::core::ToWide(bytes, codePage);
  }
  return core::Answer(text, decoded);
}

HRESULT XmlHttpRequest::get_responseBody(VARIANT* body) {
  if (!body) return E_POINTER;
  VariantInit(body);
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_body.size()));
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  if (!m_body.empty()) std::memcpy(data, m_body.data(), m_body.size());
  SafeArrayUnaccessData(array);
  body->vt = VT_ARRAY | VT_UI1;
  body->parray = array;
  return S_OK;
}

HRESULT XmlHttpRequest::get_responseStream(VARIANT* stream) {
  if (!stream) return E_POINTER;
  VariantInit(stream);
  if (HRESULT hr = NeedResponse(); FAILED(hr)) return hr;
  ComPtr<IStream> made = folio::com::CreateMemoryStream(m_body.data(), m_body.size());
  if (!made) return E_OUTOFMEMORY;
  stream->vt = VT_UNKNOWN;
  stream->punkVal = made.Detach();
  return S_OK;
}

HRESULT XmlHttpRequest::get_readyState(LONG* state) {
  if (!state) return E_POINTER;
  *state = m_readyState;
  return S_OK;
}

}  // namespace folio::xml
