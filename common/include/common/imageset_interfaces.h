// The image set's interfaces as its type library (QVIMAGESETLib 1.0)
// declares them, for the image set itself and for every control that takes
// pictures from it: the dual interface IImageSet, the picture interface
// IImageSetBuf, the notification interface IImageSetNotify that bound
// controls implement (common/imageset_sink.h), and the script event
// interface _IImageSetEvents. Declarations only; the image set
// (QvImageSet) implements IImageSet and IImageSetBuf.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

struct IPicture;

// LIBID of the type library QVIMAGESETLib, version 1.0.
inline constexpr GUID LIBID_QVIMAGESETLib = folio::core::MakeGuid("6ACA8DE3-40D9-4B08-B658-AB68103E6775");
// The coclass QvImageSet ("ImageData.QvImageSet.1").
inline constexpr CLSID CLSID_QvImageSet = folio::core::MakeGuid("2B0B1D8B-CAAA-4E06-BD9A-A09A916BD67A");
// The image set's property page ("ImageData.QvImageSetProp.1").
inline constexpr CLSID CLSID_QvImageSetProp = folio::core::MakeGuid("DA443789-B59C-4FB9-B8FD-65003D4D8674");
// The script event dispinterface, the image set's default source.
inline constexpr IID DIID__IImageSetEvents = folio::core::MakeGuid("6C880990-737F-4607-8AFB-6E198E11B2AD");

// What the image set calls on every bound control, early bound, in slot
// order; results are not looked at.
struct IImageSetNotify : IDispatch {
  FOLIO_IID("C50B26E6-066F-4023-B841-33A5FDFB2707");
  virtual HRESULT OnLoadStarted() = 0;
  virtual HRESULT OnLoadCompleted(LONG rowcount) = 0;
  virtual HRESULT OnLoadError() = 0;

 protected:
  ~IImageSetNotify() = default;
};

// Pictures by name.
struct IImageSetBuf : IUnknown {
  FOLIO_IID("5E4C896A-CE53-402B-A54A-0BA3FF167BC9");
  // Always S_OK. When a row of the picture table has the name as its key
  // (ASCII case ignored) and a size above 0, *picture receives a new
  // picture decoded from its bytes (null when they are no picture), which
  // the caller releases; when none has, *picture is left as it was.
  virtual HRESULT GetPicture(LPSTR name, IPicture** picture) = 0;

 protected:
  ~IImageSetBuf() = default;
};

// The image set's dual interface, in slot order.
struct IImageSet : IDispatch {
  FOLIO_IID("997F0FF9-3167-43B1-8A84-FE90DD433FC8");
  virtual HRESULT put_SyncLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_CacheLoad(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  // Starts a load; always S_OK.
  virtual HRESULT Reset() = 0;
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  // Stores the text (a null text is the empty one); does not load.
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  // A sink answering IImageSetNotify, registered once (E_FAIL otherwise).
  virtual HRESULT AddSink(IUnknown* sink) = 0;
  virtual HRESULT RemoveSink(IUnknown* sink) = 0;
  virtual HRESULT get_Name(BSTR* pVal) = 0;
  virtual HRESULT put_Name(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;

 protected:
  ~IImageSet() = default;
};

namespace folio::common {

// DISPIDs of IImageSet.
namespace imageset_dispid {
enum : DISPID {
  kSyncLoad = 1,
  kCacheLoad = 2,
  kErrorMsg = 3,
  kReset = 4,
  kDataID = 5,
  kAddSink = 7,
  kRemoveSink = 8,
  kName = 9,
  kErrorCode = 10,
  kVersion = 11,
};
}  // namespace imageset_dispid

// DISPIDs of the script events (_IImageSetEvents) and of IImageSetNotify.
namespace imageset_event {
enum : DISPID {
  kOnLoadCompleted = 1,
  kOnDataError = 2,
  kOnLoadError = 3,
  kOnLoadStarted = 4,
  kNotifyLoadStarted = 200,
  kNotifyLoadCompleted = 201,
  kNotifyLoadError = 202,
};
}  // namespace imageset_event

}  // namespace folio::common
