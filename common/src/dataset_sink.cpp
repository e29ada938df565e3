#include "common/dataset_sink.h"

#include <string_view>

#include "common/page_objects.h"
#include "common/text_functions.h"
#include "core/wtext.h"

namespace folio::common {

using namespace dataset_event;

const com::DispatchTable& DataSetNotifyTable() {
  using namespace com;
  using I = IDataSetNotify;
  static const DispatchTable table(
      I::iid, u"IDataSetNotify",
      {
          Method(u"OnLoadStarted", kOnLoadStarted, &I::OnLoadStarted),
          Method(u"OnLayoutChanged", kOnLayoutChanged, &I::OnLayoutChanged, {u"columncount"}),
          Method(u"OnLoadProcess", kOnLoadProcess, &I::OnLoadProcess, {u"rowcount"}),
          Method(u"OnLoadCompleted", kOnLoadCompleted, &I::OnLoadCompleted, {u"rowcount"}),
          Method(u"CanRowPosChange", kCanRowPosChange, &I::CanRowPosChange, {u"row", Param(u"change", VT_BOOL)}),
          Method(u"OnRowPosChanged", kOnRowPosChanged, &I::OnRowPosChanged, {u"row"}),
          Method(u"OnRowsetChanged", kOnRowsetChanged, &I::OnRowsetChanged),
          Method(u"OnRowStatChanged", kOnRowStatChanged, &I::OnRowStatChanged, {u"row"}),
          Method(u"OnRowInserted", kOnRowInserted, &I::OnRowInserted, {u"row"}),
          Method(u"OnRowDeleted", kOnRowDeleted, &I::OnRowDeleted, {u"row"}),
          Method(u"OnColumnChanged", kOnColumnChanged, &I::OnColumnChanged, {u"row", u"col"}),
      });
  return table;
}

// ---- The owner's default handlers ----------------------------------------

HRESULT CPaxelDataNotifyImpl::OnLoadStarted(LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnLayoutChanged(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnLoadProcess(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnLoadCompleted(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (change) *change = VARIANT_TRUE;
  return E_NOTIMPL;
}
HRESULT CPaxelDataNotifyImpl::OnRowPosChanged(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnRowsetChanged(LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnRowStatChanged(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnRowInserted(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnRowDeleted(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelDataNotifyImpl::OnColumnChanged(LONG, LONG, LONG) { return E_NOTIMPL; }

// ---- The sink object ---------------------------------------------------------

CPaxelDataset::~CPaxelDataset() { Leave(); }

HRESULT CPaxelDataset::OnLoadStarted() { return m_owner ? m_owner->OnLoadStarted(m_index) : E_NOTIMPL; }
HRESULT CPaxelDataset::OnLayoutChanged(LONG columncount) {
  return m_owner ? m_owner->OnLayoutChanged(m_index, columncount) : E_NOTIMPL;
}
HRESULT CPaxelDataset::OnLoadProcess(LONG rowcount) {
  return m_owner ? m_owner->OnLoadProcess(m_index, rowcount) : E_NOTIMPL;
}
HRESULT CPaxelDataset::OnLoadCompleted(LONG rowcount) {
  return m_owner ? m_owner->OnLoadCompleted(m_index, rowcount) : E_NOTIMPL;
}
HRESULT CPaxelDataset::CanRowPosChange(LONG row, VARIANT_BOOL* change) {
  if (!change) return E_POINTER;
  if (m_owner) return m_owner->CanRowPosChange(m_index, row, change);
  *change = VARIANT_TRUE;
  return E_NOTIMPL;
}
HRESULT CPaxelDataset::OnRowPosChanged(LONG row) {
  return m_owner ? m_owner->OnRowPosChanged(m_index, row) : E_NOTIMPL;
}
HRESULT CPaxelDataset::OnRowsetChanged() { return m_owner ? m_owner->OnRowsetChanged(m_index) : E_NOTIMPL; }
HRESULT CPaxelDataset::OnRowStatChanged(LONG row) {
  return m_owner ? m_owner->OnRowStatChanged(m_index, row) : E_NOTIMPL;
}
HRESULT CPaxelDataset::OnRowInserted(LONG row) { return m_owner ? m_owner->OnRowInserted(m_index, row) : E_NOTIMPL; }
HRESULT CPaxelDataset::OnRowDeleted(LONG row) { return m_owner ? m_owner->OnRowDeleted(m_index, row) : E_NOTIMPL; }
HRESULT CPaxelDataset::OnColumnChanged(LONG row, LONG col) {
  return m_owner ? m_owner->OnColumnChanged(m_index, row, col) : E_NOTIMPL;
}

void CPaxelDataset::Leave() {
  // Held until the call returns: the data set may let go of its last
  // reference to us while we unregister.
  com::ComPtr<IDataSet> source = std::move(m_source);
  if (source) source->RemoveDataSink(static_cast<IDataSetNotify*>(this));
}

HRESULT CPaxelDataset::Connect(CPaxelDataNotifyImpl* owner, LPCWSTR name, LONG number, LONG index) {
  com::ComPtr<IDataSetNotify> self(this);  // Leave may drop the data set's reference to us
  m_owner = owner;
  m_name = core::Bstr(name ? name : u"");
  m_index = index;
  Leave();
  if (m_owner && !m_name.empty()) FindDataSet(m_owner->NotifySite());
  if (!m_source) return S_OK;
  HRESULT hr = m_source->AddDataSink(static_cast<IDataSetNotify*>(this), number);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPaxelDataset::ConnectTo(CPaxelDataNotifyImpl* owner, IUnknown* object, LONG number, LONG index) {
  com::ComPtr<IDataSetNotify> self(this);
  m_owner = owner;
  m_name.Reset();
  m_index = index;
  Leave();
  if (!m_owner) return S_OK;
  if (!object) return E_POINTER;
  HRESULT hr = object->QueryInterface(IDataSet::iid, m_source.put_void());
  if (FAILED(hr)) return hr;
  hr = m_source->AddDataSink(static_cast<IDataSetNotify*>(this), number);
  return FAILED(hr) ? hr : S_OK;
}

void CPaxelDataset::Disconnect() {
  com::ComPtr<IDataSetNotify> self(this);
  Leave();
  m_owner = nullptr;
}

// The page's document first (the first element of the id ends the search,
// whatever it is), then the item container, then the embedded objects by
// their data set's Name (common/page_objects.h).
HRESULT CPaxelDataset::FindDataSet(IOleClientSite* site) {
  if (m_name.empty()) return E_INVALIDARG;
  auto named = [](IUnknown* object, std::u16string_view id) {
    com::ComPtr<IDataSet> dataSet;
    core::Bstr own;
    return SUCCEEDED(object->QueryInterface(IDataSet::iid, dataSet.put_void())) && dataSet &&
           SUCCEEDED(dataSet->get_Name(&own)) && core::WcsIEqualAscii(own.view(), id);
  };
  com::ComPtr<IUnknown> object;
  HRESULT hr = FindPageObject(site, m_name.view(), named, object);
  if (hr != S_OK) return hr;
  auto found = object.As<IDataSet>();
  if (!found) return E_NOINTERFACE;
  m_source = std::move(found);
  return S_OK;
}

}  // namespace folio::common
