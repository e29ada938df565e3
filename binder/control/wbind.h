// CPaxelWBind: the binder control ("Binder.QvBinder"). It ties columns of
// one data set to elements of the page: the current row's values show in
// the bound elements, and what the user changes in a two-way binding goes
// back into the row, as soon as the element reports it or before the row
// moves. It takes no room on a running page and has no events.
#pragma once

#include <vector>

#include "binder/bind_info.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/dataset_sink.h"
#include "common/design_view.h"
#include "core/bstr.h"

namespace folio::binder {

inline constexpr GUID LIBID_QVBINDERLib = core::MakeGuid("9338DCB0-8324-4DD1-88C1-11BFD23627B5");
inline constexpr CLSID CLSID_QvBinder = core::MakeGuid("4A35BB2C-B831-4199-A486-FEA332D085D9");
inline constexpr IID DIID__IBinderEvents = core::MakeGuid("B6DEE992-1A2E-4C00-8DE6-9DE4F8C1FDDC");
inline constexpr CLSID CLSID_QvBinderProp = core::MakeGuid("D67901D6-56F2-4598-8C4B-535C450F85C7");

inline constexpr DISPID DISPID_BINDER_DATAID = 1;
inline constexpr DISPID DISPID_BINDER_BINDINFO = 2;
inline constexpr DISPID DISPID_BINDER_ACTIVEBIND = 100;
inline constexpr DISPID DISPID_BINDER_VIEWNUMFORMAT = 101;
inline constexpr DISPID DISPID_BINDER_VERSION = 700;

struct IBinder : IDispatch {
  FOLIO_IID("9CCFE1B1-BABE-46D4-92D4-400E68951C9F");
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT get_BindInfo(BSTR* pVal) = 0;
  virtual HRESULT put_BindInfo(BSTR newVal) = 0;
  virtual HRESULT put_ActiveBind(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ViewNumFormat(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;

 protected:
  ~IBinder() = default;
};

const com::DispatchTable& BinderTable();
const com::ControlClass& BinderClass();
com::ClassRegistration BinderRegistration();

class CElementSink;

class CPaxelWBind final : public com::Object<com::DispatchImpl<IBinder, BinderTable>, com::Control<BinderClass>,
                                             com::SupportErrorInfoImpl<IBinder>, common::DesignTimeView>,
                          public common::CPaxelDataNotifyImpl {
 public:
  CPaxelWBind();

  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT get_BindInfo(BSTR* pVal) override;
  HRESULT put_BindInfo(BSTR newVal) override;
  HRESULT put_ActiveBind(VARIANT_BOOL newVal) override;
  HRESULT put_ViewNumFormat(VARIANT_BOOL newVal) override;
  HRESULT get_Version(BSTR* pVal) override;

  // IOleObject: closing lets go of the data set and the elements.
  HRESULT Close(DWORD dwSaveOption) override;
  // A running page: no room.
  HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;

  using com::ControlCore::GetExtent;

  // The data set's notifications.
  HRESULT OnLayoutChanged(LONG index, LONG columncount) override;
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT CanRowPosChange(LONG index, LONG row, VARIANT_BOOL* change) override;
  HRESULT OnRowPosChanged(LONG index, LONG row) override;
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }

  // A bound element told of a change of one of its properties.
  void OnElementChanged(DISPID dispid);

 protected:
  HRESULT InPlaceDeactivate() override;
  HRESULT PersistLoadExtent(com::PropertyEntry::Kind kind, const VARIANT& value) override;

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& BinderTable();

  class Walk;
  ~CPaxelWBind() override;

  bool InUserMode();
  // Lets go of the data set and of every element, drops the bindings.
  void TearDown();

  // Element synchronisation (wbind_sync.cpp).
  void RefreshColumns();
  void BindElements();
  void AttachElement(BindEntry& entry, IDispatch* element);
  void DetachElements();
  void RefreshFromData(LONG column);
  void ShowEntry(BindEntry& entry, LONG previousRow);
  void ShowEmpty(BindEntry& entry);
  void WriteBack(DISPID dispid);
  // A binding whose element shows a text its column cannot hold: its reason
  // told in a message box and the focus put in the element; false when
  // there is none.
  bool TellRefusal();
  // The page's code page, in which the data set keeps its sizes.
  UINT PageCodePage();
  bool ReadBack(BindEntry& entry, const VARIANT& value);
  bool TakeBoolean(BindEntry& entry, bool on);
  void ApplyEnableState(BindEntry& entry, bool writable);
  void PutElement(BindEntry& entry, DISPID id, const core::Variant& value);
  void CallElement(BindEntry& entry, DISPID id);

  core::Bstr m_dataId;
  core::Bstr m_bindInfo;
  VARIANT_BOOL m_activeBind = VARIANT_TRUE;
  VARIANT_BOOL m_viewNumFormat = VARIANT_FALSE;

  com::ComPtr<common::CPaxelDataset> m_dataSink;
  com::ComPtr<IDataSet> m_dataSet;
  com::ComPtr<CElementSink> m_elementSink;
  std::vector<BindEntry> m_entries;
  LONG m_currentRow = 0;
  int m_writing = -1;  // the binding whose element the binder writes
  int m_reading = -1;  // the binding whose value goes back into the data set
  // Counts the rebuilds of the bindings: a walk over them stops when an
  // element or the data set it called rebuilt them under it.
  unsigned m_generation = 0;
  // Bindings dropped while a walk over them was under way stay here (their
  // elements let go) until the outermost walk is over.
  std::vector<std::vector<BindEntry>> m_retired;
  int m_walks = 0;
};

com::ClassRegistration BinderPropRegistration();

}  // namespace folio::binder
