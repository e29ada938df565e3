// QvImageSet (CPaxelWImgData): the image set as a page meets it. It
// downloads one answer from its DataID, keeps the pictures of that answer
// in its picture table and hands a decoded picture to any control that asks
// by name (IImageSetBuf::GetPicture). Bound controls register a sink
// (IImageSetNotify) and hear when a load starts, completes and fails; the
// page's script hears the same through _IImageSetEvents.
#pragma once

#include <string>
#include <vector>

#include "com/com.h"
#include "common/bind_status_callback.h"
#include "common/design_view.h"
#include "common/imageset_interfaces.h"
#include "core/bstr.h"
#include "imageset/answer_reader.h"
#include "imageset/picture_table.h"

namespace folio::imageset {

const com::DispatchTable& ImageSetTable();
const com::DispatchTable& ImageSetEventsTable();
const com::ControlClass& ImageSetClass();
com::ClassRegistration ImageSetRegistration();

// The version text the image set adds to its URL, as `Version` answers it.
std::u16string ImageSetVersion();

// The URL of a load: "X-UIClient=N40/I" and the version after the "?" of
// the DataID (a "?" at its first character does not count), before the
// query it had; unchanged when its query names the mark already (ASCII case
// ignored).
std::u16string AddImageClientMark(std::u16string_view dataId, std::u16string_view version);

class CPaxelWImgData final
    : public com::Object<com::DispatchImpl<IImageSet, ImageSetTable>, IImageSetBuf, com::Control<ImageSetClass>,
                         com::SupportErrorInfoImpl<IImageSet>, common::DesignTimeView> {
 public:
  using com::ControlCore::GetExtent;  // IOleObject's, beside the view's
  using Callback = common::CPaxelBindStatusCallback<CPaxelWImgData>;

  CPaxelWImgData() = default;
  ~CPaxelWImgData() override;

  // IImageSet
  HRESULT put_SyncLoad(VARIANT_BOOL newVal) override;
  HRESULT put_CacheLoad(VARIANT_BOOL newVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT Reset() override;
  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT AddSink(IUnknown* sink) override;
  HRESULT RemoveSink(IUnknown* sink) override;
  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;

  // IImageSetBuf
  HRESULT GetPicture(LPSTR name, IPicture** picture) override;

  // IPersistPropertyBag, IPersistStreamInit: the PARAMs, then a load in
  // user mode.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  HRESULT Load(IStream* pStm) override;
  using com::PersistImpl::Save;

  // The download's routines.
  void OnDownloadData(Callback* callback, const char* bytes, DWORD count);
  void OnDownloadError(Callback* callback, LONG code, LPCWSTR text);

  int PictureCount() const { return m_table.RowCount(); }

 protected:
  void OnClientSiteChanged() override;
  bool PersistIsMarked(DISPID dispid) const override;

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& ImageSetTable();

  // Events to the script and the bound controls.
  void Fire(DISPID event, LONG rows = 0);
  void NotifySinks(DISPID notification, LONG rows = 0);
  void ReportLoadError(int message);
  void LoadError();
  void SetMessage(int message, std::u16string_view after = {});

  void PutUpWaitCursor();
  void TakeDownWaitCursor();
  void EndLoad();
  void ReadAnswer();
  bool InUserMode();

  VARIANT_BOOL m_syncLoad = VARIANT_FALSE;
  VARIANT_BOOL m_cacheLoad = VARIANT_FALSE;
  core::Bstr m_dataId;
  core::Bstr m_errorMsg;
  LONG m_errorCode = 0;
  UINT m_codePage = 0;

  com::ComPtr<Callback> m_callback;
  bool m_loading = false;
  HRESULT m_loadResult = S_OK;
  CImageAnswer m_answer;
  CPictureTable m_table;
  std::vector<com::ComPtr<IImageSetNotify>> m_sinks;

  bool m_waitCursor = false;
  HCURSOR m_savedCursor = nullptr;
};

}  // namespace folio::imageset
