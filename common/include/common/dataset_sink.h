// How a control follows a data set: the sink object CPaxelDataset that it
// registers with the data set (IDataSet::AddDataSink), and the handler base
// CPaxelDataNotifyImpl through which the sink hands every notification to
// its owner. Every bound control (grid, tree, combo, ...) and the data set
// itself (to follow another data set) compile these in.
//
//   class CMyGrid : ..., public folio::common::CPaxelDataNotifyImpl {
//     HRESULT OnLoadCompleted(LONG index, LONG rows) override { ... }
//     IOleClientSite* NotifySite() override { return ClientSite(); }
//     folio::com::ComPtr<folio::common::CPaxelDataset> m_sink = folio::com::Make<folio::common::CPaxelDataset>();
//   };
//   m_sink->Connect(this, dataId, 0, 1);   // finds the data set by element id and registers
//   ...
//   m_sink->Disconnect();                  // before the owner goes
#pragma once

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"

namespace folio::common {

// IDataSetNotify as a dispatch table (its IDispatch and type information).
const com::DispatchTable& DataSetNotifyTable();

// The owner's handlers, in the order of the sink's methods, each told the
// index of the sink object that received the notification. Each answers
// E_NOTIMPL unless the owner overrides it; CanRowPosChange first writes
// TRUE into the answer.
class CPaxelDataNotifyImpl {
 public:
  virtual HRESULT OnLoadStarted(LONG index);
  virtual HRESULT OnLayoutChanged(LONG index, LONG columncount);
  virtual HRESULT OnLoadProcess(LONG index, LONG rowcount);
  virtual HRESULT OnLoadCompleted(LONG index, LONG rowcount);
  virtual HRESULT CanRowPosChange(LONG index, LONG row, VARIANT_BOOL* change);
  virtual HRESULT OnRowPosChanged(LONG index, LONG row);
  virtual HRESULT OnRowsetChanged(LONG index);
  virtual HRESULT OnRowStatChanged(LONG index, LONG row);
  virtual HRESULT OnRowInserted(LONG index, LONG row);
  virtual HRESULT OnRowDeleted(LONG index, LONG row);
  virtual HRESULT OnColumnChanged(LONG index, LONG row, LONG col);

  // The owner's client site: the sink finds data sets on the owner's page
  // through it. Null when the owner sits on no page.
  virtual IOleClientSite* NotifySite() = 0;

 protected:
  ~CPaxelDataNotifyImpl() = default;
};

// The sink object. Its owner holds it with one reference and is not held by
// it: the owner disconnects the sink before it goes.
class CPaxelDataset final : public com::Object<com::DispatchImpl<IDataSetNotify, DataSetNotifyTable>> {
 public:
  CPaxelDataset() = default;

  // IDataSetNotify: each calls the owner's handler of the same name with the
  // index first; without an owner E_NOTIMPL.
  HRESULT OnLoadStarted() override;
  HRESULT OnLayoutChanged(LONG columncount) override;
  HRESULT OnLoadProcess(LONG rowcount) override;
  HRESULT OnLoadCompleted(LONG rowcount) override;
  HRESULT CanRowPosChange(LONG row, VARIANT_BOOL* change) override;
  HRESULT OnRowPosChanged(LONG row) override;
  HRESULT OnRowsetChanged() override;
  HRESULT OnRowStatChanged(LONG row) override;
  HRESULT OnRowInserted(LONG row) override;
  HRESULT OnRowDeleted(LONG row) override;
  HRESULT OnColumnChanged(LONG row, LONG col) override;

  // Follows the data set whose element id on the owner's page is `name`:
  // leaves the data set it followed, finds the new one (FindDataSet) and
  // registers with it under `number`. The failure of the registration, else
  // S_OK (also when no data set was found: then nothing is ever forwarded).
  HRESULT Connect(CPaxelDataNotifyImpl* owner, LPCWSTR name, LONG number, LONG index);
  // Follows the data set `object` (asked for IDataSet: its failure is
  // returned); without an owner only leaves the one it followed.
  HRESULT ConnectTo(CPaxelDataNotifyImpl* owner, IUnknown* object, LONG number, LONG index);
  // Leaves the data set it follows and forgets the owner. The owner then
  // drops its reference.
  void Disconnect();
  // Looks the data set named by Name() up on the page of the site
  // (common/page_objects.h): the first element of the page's document with
  // the id, whether or not it is a data set; else the item container's
  // object; else the embedded data set whose Name is the id (ASCII case
  // ignored). A data set found becomes the source (S_OK); nothing found
  // leaves the source as it was.
  HRESULT FindDataSet(IOleClientSite* site);

  IDataSet* Source() const { return m_source.get(); }
  const core::Bstr& Name() const { return m_name; }
  LONG Index() const { return m_index; }

 private:
  ~CPaxelDataset() override;
  void Leave();

  com::ComPtr<IDataSet> m_source;
  core::Bstr m_name;
  CPaxelDataNotifyImpl* m_owner = nullptr;
  LONG m_index = 0;
};

}  // namespace folio::common
