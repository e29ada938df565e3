#include "dochost/style/folio_active_style.h"

#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/resource/data_loader.h"
#include "dochost/resource/resource_interfaces.h"

namespace folio::dochost {

bool FetchStyleSheet(const std::u16string& base, const std::u16string& url, std::u16string* text) {
  if (!MayInclude(base, url)) return false;
  CDataLoader loader;
  if (FAILED(loader.Load(url.c_str()))) return false;
  *text = loader.Text();
  return true;
}

const com::DispatchTable& FolioActiveStyleTable() {
  using namespace com;
  using S = IFolioActiveStyle;
  static const DispatchTable table(
      S::iid, u"IFolioActiveStyle",
      {
          Method(u"ImportVStyleString", 1, &S::ImportVStyleString, {u"bstrBaseUrl", u"bstrVStyleString"}),
          Method(u"ImportVStyleUrl", 2, &S::ImportVStyleUrl, {u"bstrBaseUrl", u"bstrVStyleUrl"}),
          Method(u"SelectVStyle", 3, &S::SelectVStyle,
                 {u"bstrElement", u"bstrID", u"bstrClass", Optional(u"bstrRef")}),
          Method(u"UnselectVStyle", 4, &S::UnselectVStyle),
          Method(u"CollectStyleData", 5, &S::CollectStyleData),
          Method(u"GetStyleData", 6, &S::GetStyleData, {u"nIndex", u"pbstrName"}),
          Method(u"GetStyleDataString", 7, &S::GetStyleDataString, {u"bstrPair", u"bstrSector"}),
          Method(u"GetStyleRealDataCount", 8, &S::GetStyleRealDataCount),
      });
  return table;
}

com::ClassRegistration CFolioActiveStyle::Registration() {
  return QuillonClass(CLSID_FolioActiveStyle, u"FolioActiveStyle");
}

CFolioActiveStyle::CFolioActiveStyle() : m_parser(m_handler, FetchStyleSheet) {}

HRESULT CFolioActiveStyle::ImportVStyleString(BSTR bstrBaseUrl, BSTR bstrVStyleString) {
  m_parser.Parse(core::BstrView(bstrVStyleString), std::u16string(core::BstrView(bstrBaseUrl)));
  return S_OK;
}

HRESULT CFolioActiveStyle::ImportVStyleUrl(BSTR bstrBaseUrl, BSTR bstrVStyleUrl) {
  m_parser.Import(std::u16string(core::BstrView(bstrBaseUrl)), std::u16string(core::BstrView(bstrVStyleUrl)));
  return S_OK;
}

HRESULT CFolioActiveStyle::SelectVStyle(BSTR bstrElement, BSTR bstrID, BSTR bstrClass, VARIANT bstrRef) {
  const VARIANT* ref = bstrRef.vt == (VT_BYREF | VT_VARIANT) ? bstrRef.pvarVal : &bstrRef;
  std::u16string_view refText = ref->vt == VT_BSTR ? core::BstrView(ref->bstrVal) : std::u16string_view();
  m_handler.Select(core::BstrView(bstrElement), core::BstrView(bstrID), core::BstrView(bstrClass), refText);
  return S_OK;
}

HRESULT CFolioActiveStyle::UnselectVStyle() { return m_handler.Unselect() ? S_OK : S_FALSE; }

HRESULT CFolioActiveStyle::CollectStyleData(LONG* nStyleDataCount) {
  const auto count = static_cast<LONG>(m_handler.Collect().size());
  if (nStyleDataCount) *nStyleDataCount = count;
  return count > 0 ? S_OK : S_FALSE;
}

HRESULT CFolioActiveStyle::GetStyleData(LONG nIndex, BSTR* pbstrName, BSTR* pbstrValue) {
  if (pbstrName) *pbstrName = nullptr;
  if (pbstrValue) *pbstrValue = nullptr;
  const auto& collected = m_handler.Collected();
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= collected.size()) return S_FALSE;
  const VStyleCollected& c = collected[static_cast<size_t>(nIndex)];
  if (pbstrName && FAILED(core::Answer(pbstrName, c.name))) return E_OUTOFMEMORY;
  if (pbstrValue && FAILED(core::Answer(pbstrValue, c.value))) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT CFolioActiveStyle::GetStyleDataString(BSTR bstrPair, BSTR bstrSector, BSTR* pbstrOut) {
  std::u16string out;
  const auto& collected = m_handler.Collect();
  for (const VStyleCollected& c : collected) {
    out += c.name;
    out += core::BstrView(bstrPair);
    out += c.value;
    out += core::BstrView(bstrSector);
  }
  HRESULT hr = core::Answer(pbstrOut, out);
  if (FAILED(hr)) return hr;
  return collected.empty() ? S_FALSE : S_OK;
}

HRESULT CFolioActiveStyle::GetStyleRealDataCount(LONG* pnDataCount) {
  const LONG count = m_handler.RealDataCount();
  if (pnDataCount) *pnDataCount = count;
  return count > 0 ? S_OK : S_FALSE;
}

}  // namespace folio::dochost
