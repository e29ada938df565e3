// The binder object: its properties, the data set's notifications, its
// teardown and its picture at design time.
#include "com/server.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "shell/version.h"
#include "wbind.h"
#include "wbind_sink.h"
#include "win/module.h"
#include "win/resource.h"

FOLIO_FILE_VERSION(1, 0, 0, 1);

namespace folio::binder {

using core::Answer;
using core::BstrView;

namespace {

const char kInThisModule = 0;

}  // namespace

CPaxelWBind::CPaxelWBind()
    : m_dataSink(com::Make<common::CPaxelDataset>()), m_elementSink(com::Make<CElementSink>(this)) {}

CPaxelWBind::~CPaxelWBind() {
  m_elementSink->Forget();
  TearDown();
}

// The elements' connection points hold the small sink, not the binder, so a
// binder that is released without being closed still goes; closing lets go
// of everything at once.
void CPaxelWBind::TearDown() {
  m_dataSet = nullptr;
  if (m_dataSink) m_dataSink->Disconnect();
  DetachElements();
}

HRESULT CPaxelWBind::Close(DWORD dwSaveOption) {
  const HRESULT hr = ControlCore::Close(dwSaveOption);
  TearDown();
  return hr;
}

HRESULT CPaxelWBind::InPlaceDeactivate() {
  const HRESULT hr = ControlCore::InPlaceDeactivate();
  TearDown();
  return hr;
}

bool CPaxelWBind::InUserMode() {
  BOOL userMode = TRUE;
  return FAILED(GetAmbientUserMode(&userMode)) || userMode != FALSE;
}

HRESULT CPaxelWBind::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (psizel && InUserMode()) {
    SIZEL none{0, 0};
    return ControlCore::SetExtent(dwDrawAspect, &none);
  }
  return ControlCore::SetExtent(dwDrawAspect, psizel);
}

HRESULT CPaxelWBind::PersistLoadExtent(com::PropertyEntry::Kind kind, const VARIANT& value) {
  if (InUserMode()) {
    SIZEL none{0, 0};
    return ControlCore::SetExtent(DVASPECT_CONTENT, &none);
  }
  return ControlCore::PersistLoadExtent(kind, value);
}

// ---- Properties ----------------------------------------------------------------

HRESULT CPaxelWBind::get_DataID(BSTR* pVal) { return Answer(pVal, m_dataId.view()); }

// The same id in other letters' case changes nothing. A data set that is not
// on the page leaves the binder unbound; nothing is reported.
HRESULT CPaxelWBind::put_DataID(BSTR newVal) {
  const std::u16string_view id = BstrView(newVal);
  if (!id.empty()) Saved().Mark(DISPID_BINDER_DATAID);
  if (core::WcsIEqualAscii(id, m_dataId.view())) return S_OK;
  m_dataId = core::Bstr(id);
  m_dataSink->Connect(this, m_dataId.get(), 0, 1);
  m_dataSet = m_dataSink->Source();
  RefreshColumns();
  RefreshFromData(0);
  return S_OK;
}

HRESULT CPaxelWBind::get_BindInfo(BSTR* pVal) { return Answer(pVal, m_bindInfo.view()); }

// Only a different text (exactly) rebinds; elements that came to the page
// after the last one are bound then.
HRESULT CPaxelWBind::put_BindInfo(BSTR newVal) {
  const std::u16string_view text = BstrView(newVal);
  if (!text.empty()) Saved().Mark(DISPID_BINDER_BINDINFO);
  if (text == m_bindInfo.view()) return S_OK;
  m_bindInfo = core::Bstr(text);
  DetachElements();
  m_entries = ParseBindInfo(text);
  ++m_generation;
  RefreshColumns();
  BindElements();
  if (m_activeBind != VARIANT_FALSE) RefreshFromData(0);
  return S_OK;
}

HRESULT CPaxelWBind::put_ActiveBind(VARIANT_BOOL newVal) {
  if (newVal != VARIANT_TRUE) Saved().Mark(DISPID_BINDER_ACTIVEBIND);
  if (newVal == m_activeBind) return S_OK;
  m_activeBind = newVal;
  if (m_activeBind != VARIANT_FALSE) RefreshFromData(0);
  return S_OK;
}

HRESULT CPaxelWBind::put_ViewNumFormat(VARIANT_BOOL newVal) {
  m_viewNumFormat = newVal;
  RefreshFromData(0);
  return S_OK;
}

HRESULT CPaxelWBind::get_Version(BSTR* pVal) {
  return Answer(pVal, shell::FileVersionText(com::ModulePathOf(&kInThisModule)));
}

// ---- The data set's notifications ------------------------------------------------

HRESULT CPaxelWBind::OnLayoutChanged(LONG, LONG) {
  RefreshColumns();
  return S_OK;
}

HRESULT CPaxelWBind::OnLoadCompleted(LONG, LONG) {
  RefreshFromData(0);
  return S_OK;
}

// What the user typed belongs to the row being left; a text its column
// cannot hold keeps the row (and a transaction's save) from going on.
HRESULT CPaxelWBind::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  WriteBack(-1);
  const bool refused = TellRefusal();
  if (change) *change = refused ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWBind::OnRowPosChanged(LONG, LONG) {
  RefreshFromData(0);
  return S_OK;
}

HRESULT CPaxelWBind::OnColumnChanged(LONG, LONG, LONG col) {
  RefreshFromData(col);
  return S_OK;
}

}  // namespace folio::binder
