// What QvImageSet says about itself: the IImageSet member table, the script
// events, the property map, the class information and the registration;
// and its plain properties.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "common/imageset_sink.h"
#include "shell/version.h"
#include "wimgdata.h"

namespace folio::imageset {

using namespace common::imageset_dispid;
using namespace common::imageset_event;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IImageSet;

namespace {
// Any address inside this library names its file.
const char kInThisModule = 0;
}  // namespace

const com::DispatchTable& ImageSetTable() {
  constexpr const CLSID& kPage = CLSID_QvImageSetProp;
  static const com::DispatchTable table(
      I::iid, u"IImageSet",
      {
          FieldProp<I>(u"SyncLoad", kSyncLoad, FieldOf<&CPaxelWImgData::m_syncLoad>, &I::put_SyncLoad)
              .Type(VT_BOOL)
              .Saved(kPage),
          FieldProp<I>(u"CacheLoad", kCacheLoad, FieldOf<&CPaxelWImgData::m_cacheLoad>, &I::put_CacheLoad)
              .Type(VT_BOOL)
              .Saved(kPage),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          Method(u"Reset", kReset, &I::Reset),
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID).Saved(kPage),
          Method(u"AddSink", kAddSink, &I::AddSink, {u"sink"}),
          Method(u"RemoveSink", kRemoveSink, &I::RemoveSink, {u"sink"}),
          Prop(u"Name", kName, &I::get_Name, &I::put_Name),
          FieldPropGet<I>(u"ErrorCode", kErrorCode, FieldOf<&CPaxelWImgData::m_errorCode>),
          PropGet(u"Version", kVersion, &I::get_Version),
      });
  return table;
}

const com::DispatchTable& ImageSetEventsTable() {
  static const com::DispatchTable table(
      DIID__IImageSetEvents, u"_IImageSetEvents",
      {
          com::Event(u"OnLoadCompleted", kOnLoadCompleted, {Param(u"rowcount", VT_I4)}),
          com::Event(u"OnDataError", kOnDataError),
          com::Event(u"OnLoadError", kOnLoadError),
          com::Event(u"OnLoadStarted", kOnLoadStarted),
      },
      com::DispatchTable::Kind::Dispinterface);
  return table;
}

const com::ControlClass& ImageSetClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_QvImageSet,
                  u"QvImageSet",
                  {{&ImageSetTable, IMPLTYPEFLAG_FDEFAULT},
                   {&ImageSetEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                   {&common::ImageSetNotifyTable, IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read and saved.
      .properties = com::SavedProperties(ImageSetTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusInvisibleControl,
      .defaultExtent = {28, 28},
  };
  return cls;
}

com::ClassRegistration ImageSetRegistration() {
  return common::FrameControlRegistration({.clsid = CLSID_QvImageSet,
                                           .coclass = u"QvImageSet",
                                           .progId = u"ImageData.QvImageSet.1",
                                           .libid = LIBID_QVIMAGESETLib,
                                           .miscStatus = com::kMiscStatusInvisibleControl});
}

std::u16string ImageSetVersion() { return shell::FileVersionText(com::ModulePathOf(&kInThisModule)); }

// ---- Plain properties -------------------------------------------------------------------

HRESULT CPaxelWImgData::put_SyncLoad(VARIANT_BOOL newVal) {
  m_syncLoad = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT CPaxelWImgData::put_CacheLoad(VARIANT_BOOL newVal) {
  m_cacheLoad = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT CPaxelWImgData::get_ErrorMsg(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_errorMsg.Copy();
  return S_OK;
}
HRESULT CPaxelWImgData::get_DataID(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_dataId.Copy();
  return S_OK;
}
HRESULT CPaxelWImgData::put_DataID(BSTR newVal) {
  // A null text is the empty one; setting DataID does not load.
  std::u16string_view text = core::BstrView(newVal);
  if (text != m_dataId.view()) m_dataId = core::Bstr(text);
  return S_OK;
}
// The image set has no name of its own: the caller gets the null text.
HRESULT CPaxelWImgData::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return S_OK;
}
HRESULT CPaxelWImgData::put_Name(BSTR) { return S_OK; }
HRESULT CPaxelWImgData::get_Version(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string version = ImageSetVersion();
  *pVal = version.empty() ? nullptr : core::Bstr(version).Detach();
  return S_OK;
}

// Saved: DataID when not empty, the flags when TRUE.
bool CPaxelWImgData::PersistIsMarked(DISPID dispid) const {
  switch (dispid) {
    case kDataID: return !m_dataId.empty();
    case kSyncLoad: return m_syncLoad != VARIANT_FALSE;
    case kCacheLoad: return m_cacheLoad != VARIANT_FALSE;
    default: return false;
  }
}

}  // namespace folio::imageset
