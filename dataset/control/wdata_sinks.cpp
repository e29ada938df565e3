// Bound controls: the IDataSetNotify sinks registered through AddDataSink,
// one reference each, called in registration order.
#include "wdata.h"

namespace folio::dataset {

HRESULT CPaxelWData::AddDataSink(IUnknown* sink, LONG number) {
  com::ComPtr<IDataSetNotify> notify;
  if (!sink || FAILED(sink->QueryInterface(IDataSetNotify::iid, notify.put_void())) || !notify) return E_FAIL;
  // A sink registered again moves to the end of the list, still once.
  std::erase_if(m_sinks, [&](const SinkEntry& e) { return com::IsSameObject(e.sink.get(), notify.get()); });
  m_sinks.push_back({std::move(notify), number});
  return S_OK;
}

HRESULT CPaxelWData::RemoveDataSink(IUnknown* sink) {
  com::ComPtr<IDataSetNotify> notify;
  if (!sink || FAILED(sink->QueryInterface(IDataSetNotify::iid, notify.put_void())) || !notify) return E_FAIL;
  // The entry goes first and its reference after, so that a sink released
  // here may call back into a list that no longer holds it.
  std::vector<SinkEntry> gone;
  std::erase_if(m_sinks, [&](SinkEntry& e) {
    if (!com::IsSameObject(e.sink.get(), notify.get())) return false;
    gone.push_back(std::move(e));
    return true;
  });
  return S_OK;
}

void CPaxelWData::ReleaseSinks() {
  std::vector<SinkEntry> gone = std::move(m_sinks);
  m_sinks.clear();
}

// Every sink registered when the notification starts is called, in order;
// the list may change meanwhile (a control that unbinds while handling it),
// and the sinks stay alive until the walk ends. The result is the last call's.
template <class Call>
HRESULT CPaxelWData::ForEachSink(Call call) {
  std::vector<com::ComPtr<IDataSetNotify>> sinks;
  sinks.reserve(m_sinks.size());
  for (const SinkEntry& e : m_sinks) sinks.push_back(e.sink);
  HRESULT hr = S_OK;
  for (const auto& sink : sinks) hr = call(sink.get());
  return hr;
}

HRESULT CPaxelWData::SinksLoadStarted() {
  return ForEachSink([](IDataSetNotify* s) { return s->OnLoadStarted(); });
}
HRESULT CPaxelWData::SinksLayoutChanged(LONG columns) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnLayoutChanged(columns); });
}
HRESULT CPaxelWData::SinksLoadProcess(LONG rows) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnLoadProcess(rows); });
}
HRESULT CPaxelWData::SinksLoadCompleted(LONG rows) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnLoadCompleted(rows); });
}
HRESULT CPaxelWData::SinksRowPosChanged(LONG row) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnRowPosChanged(row); });
}
HRESULT CPaxelWData::SinksRowsetChanged() {
  return ForEachSink([](IDataSetNotify* s) { return s->OnRowsetChanged(); });
}
HRESULT CPaxelWData::SinksRowStatChanged(LONG row) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnRowStatChanged(row); });
}
HRESULT CPaxelWData::SinksRowInserted(LONG row) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnRowInserted(row); });
}
HRESULT CPaxelWData::SinksRowDeleted(LONG row) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnRowDeleted(row); });
}
HRESULT CPaxelWData::SinksColumnChanged(LONG row, LONG column) {
  return ForEachSink([=](IDataSetNotify* s) { return s->OnColumnChanged(row, column); });
}

bool CPaxelWData::SinksCanRowPosChange(LONG row) {
  VARIANT_BOOL answer = VARIANT_TRUE;
  ForEachSink([&](IDataSetNotify* s) {
    // A sink that has already said no is not asked again, nor any after it.
    if (answer == VARIANT_FALSE) return S_OK;
    return s->CanRowPosChange(row, &answer);
  });
  return answer != VARIANT_FALSE;
}

}  // namespace folio::dataset
