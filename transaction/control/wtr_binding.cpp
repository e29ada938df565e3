// The KeyValue binding of a post, and the error rows the server names:
// the row it complained about becomes the current row of the data set.
#include "common/page_elements.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

// Late-bound calls on data sets go with the neutral locale.
constexpr LCID kNeutralLocale = 1024;

}  // namespace

bool CPaxelWTR::ParseKeyValue() {
  if (auto usage = transaction::ParseKeyValue(m_binding, m_keyValue.view(), m_keyName.view(), m_codePage))
    SetError(kErrorKeyValue, *usage);
  m_post.SetMode(m_binding.syntaxMode);
  return m_binding.parsed;
}

int CPaxelWTR::MarkErrorRowByService(std::string_view service, LONG row) {
  if (m_binding.syntaxMode != 0 || service.empty()) return 0;
  const CPaxelStrArray& pairs = m_binding.pairs;
  for (int i = 0; i + 1 < pairs.GetCount(); i += 2)
    if (core::StrIEqualAscii(pairs.GetAt(i), service)) return MarkErrorRowByDataSet(pairs.GetAt(i + 1), row);
  return 0;
}

int CPaxelWTR::MarkErrorRowByDataSet(std::optional<std::string_view> elementId, LONG row) {
  if (!elementId) return 0;
  com::ComPtr<IDispatch> dataSet;
  const bool onDocument = common::ForEachPageElement(ClientSite(), [&](IDispatch* element, std::u16string_view id) {
    if (!core::StrIEqualAscii(core::ToNarrow(id, m_codePage), *elementId)) return true;
    dataSet = common::ObjectOfElement(element);  // the first of the id, whatever it is
    return false;
  });
  if (!onDocument) {
    com::ComPtr<IOleContainer> container;
    IOleClientSite* site = ClientSite();
    if (site && SUCCEEDED(site->GetContainer(container.put())) && container) {
      if (auto items = container.As<IOleItemContainer>()) {
        std::u16string name = core::ToWide(*elementId, m_codePage);
        items->GetObject(name.data(), BINDSPEED_INDEFINITE, nullptr, IDispatch::iid, dataSet.put_void());
      }
    }
  }
  if (!dataSet) return 0;
  MarkErrorRow(dataSet.get(), row);
  return 1;
}

HRESULT CPaxelWTR::MarkErrorRow(IDispatch* dataSet, LONG row) {
  DISPID errorRow = DISPID_UNKNOWN, rowPosition = DISPID_UNKNOWN;
  // A name the data set does not know gives its failure back unreported.
  if (HRESULT hr = com::GetDispId(dataSet, u"ErrorRow", &errorRow); FAILED(hr)) return hr;
  com::DispArgs index{core::Variant(row)};
  core::Variant position;
  HRESULT hr = dataSet->Invoke(errorRow, IID_NULL, kNeutralLocale, DISPATCH_PROPERTYGET, index.get(), &position,
                               nullptr, nullptr);
  if (FAILED(hr)) {
    ReportDispatchError(hr);
    return hr;
  }
  if (position.vt != VT_I4 || position.lVal < 1) return S_OK;
  if (hr = com::GetDispId(dataSet, u"RowPosition", &rowPosition); FAILED(hr)) return hr;
  com::DispArgs value{core::Variant(position.lVal)};
  value.AsPut();
  hr = dataSet->Invoke(rowPosition, IID_NULL, kNeutralLocale, DISPATCH_PROPERTYPUT, value.get(), nullptr, nullptr,
                       nullptr);
  if (FAILED(hr)) ReportDispatchError(hr);
  return hr;
}

}  // namespace folio::transaction
