// The HTTP request object: a synchronous GET through the platform's
// WinINet-style transport (which gives up on a silent server after its
// receive time-out), with the answer as text, bytes, stream or document.
#pragma once

#include <string>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/object_with_site.h"
#include "tables.h"
#include "xml/msxml.h"

namespace folio::xml {

// Given a site (a page makes it on its bind host), a relative address is
// taken from the site's page, and the request reaches only what the page
// may reach (fetch.h).
class XmlHttpRequest final : public folio::com::Object<folio::com::DispatchImpl<IXMLHTTPRequest, XmlHttpTable>,
                                                       folio::com::SupportErrorInfoImpl<IXMLHTTPRequest>,
                                                       folio::com::ObjectWithSiteImpl> {
 public:
  HRESULT open(BSTR method, BSTR url, VARIANT async, VARIANT user, VARIANT password) override;
  HRESULT setRequestHeader(BSTR header, BSTR value) override;
  HRESULT getResponseHeader(BSTR header, BSTR* value) override;
  HRESULT getAllResponseHeaders(BSTR* headers) override;
  HRESULT send(VARIANT body) override;
  HRESULT abort() override;
  HRESULT get_status(LONG* status) override;
  HRESULT get_statusText(BSTR* text) override;
  HRESULT get_responseXML(IDispatch** document) override;
  HRESULT get_responseText(BSTR* text) override;
  HRESULT get_responseBody(VARIANT* body) override;
  HRESULT get_responseStream(VARIANT* stream) override;
  HRESULT get_readyState(LONG* state) override;

 private:
  HRESULT Refuse(std::u16string_view description, HRESULT hr = E_INVALIDARG);
  HRESULT NeedResponse();
  LONG m_readyState = 0;  // 0 not opened, 1 opened, 4 answered
  std::u16string m_page;  // the address of the page it fetches for; empty without a site
  std::u16string m_url;
  bool m_post = false;
  std::u16string m_requestHeaders;  // "Name: value" lines, each ended by CR LF
  LONG m_status = 0;
  std::u16string m_statusText;
  std::u16string m_responseHeaders;  // the header lines of the answer, without the status line
  std::string m_body;
};

}  // namespace folio::xml
