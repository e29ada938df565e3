// What QvTextArea says about itself: the ITextArea member table, the script
// events, the property map, the frame's settings and the registration.
#include "com/misc_status.h"
#include "textarea/textarea_messages.h"
#include "wtextarea.h"

namespace folio::textarea {

using namespace dispid;
using com::Field;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ITextArea;

const com::DispatchTable& TextAreaTable() {
  static const com::DispatchTable table(
      I::iid, u"ITextArea",
      {
          Method(u"Reset", kReset, &I::Reset),
          Method(u"Focus", kFocus, &I::Focus),
          FieldProp<I>(u"Src", kSrc, Field<&CPaxelWTextArea::m_src>, &I::put_Src),
          Prop(u"Text", kText, &I::get_Text, &I::put_Text),
          FieldProp<I>(u"SyncLoad", kSyncLoad, Field<&CPaxelWTextArea::m_syncLoad>, &I::put_SyncLoad).Type(VT_BOOL),
          FieldProp<I>(u"CacheLoad", kCacheLoad, Field<&CPaxelWTextArea::m_cacheLoad>, &I::put_CacheLoad).Type(VT_BOOL),
          FieldPropGet<I>(u"Modified", kModified, Field<&CPaxelWTextArea::m_modified>).Type(VT_BOOL),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          FieldProp<I>(u"Enable", kEnable, Field<&CPaxelWTextArea::m_enable>, &I::put_Enable).Type(VT_BOOL),
          FieldProp<I>(u"ReadOnly", kReadOnly, Field<&CPaxelWTextArea::m_readOnly>, &I::put_ReadOnly).Type(VT_BOOL),
          Prop(u"Language", kLanguage, &I::get_Language, &I::put_Language),
          FieldProp<I>(u"WantReturn", kWantReturn, Field<&CPaxelWTextArea::m_wantReturn>, &I::put_WantReturn)
              .Type(VT_BOOL),
          FieldProp<I>(u"ApplyRTF", kApplyRTF, Field<&CPaxelWTextArea::m_applyRTF>, &I::put_ApplyRTF).Type(VT_BOOL),
          FieldProp<I>(u"Border", kBorder, Field<&CPaxelWTextArea::m_border>, &I::put_Border).Type(VT_BOOL),
          FieldProp<I>(u"Edge", kEdge, Field<&CPaxelWTextArea::m_edge>, &I::put_Edge).Type(VT_BOOL),
          PropGet(u"Version", kVersion, &I::get_Version),
      });
  return table;
}

const com::DispatchTable& TextAreaEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(DIID__ITextAreaEvents, u"_ITextAreaEvents",
                                        {
                                            Event(u"OnDownFailed", kOnDownFailed),
                                            Event(u"OnDownCompleted", kOnDownCompleted, {Param(u"size", VT_I4)}),
                                            Event(u"OnChange", kOnChange),
                                            Event(u"OnKillFocus", kOnKillFocus),
                                            Event(u"OnError", kOnError),
                                            Event(u"OnLoadCompleted", kOnLoadCompleted),
                                        });
  return table;
}

const common::FrameIdentity& TextAreaIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvTextArea,
      .coclass = u"QvTextArea",
      .progId = u"TextArea.QvTextArea.1",
      .pageClsid = CLSID_QvTextAreaPropPage,
      .pageCoclass = u"QvTextAreaPropPage",
      .pageProgId = u"TextArea.QvTextAreaPropPage.1",
      .libid = LIBID_QVTEXTAREALib,
  };
  return identity;
}

const com::ControlClass& TextAreaClass() {
  using com::Persisted;
  using com::PropertyEntry;
  const CLSID& page = CLSID_QvTextAreaPropPage;
  // The switches that shape the window and the download come before the
  // text and its source.
  static const com::ControlClass cls{
      .coclass = {CLSID_QvTextArea,
                  u"QvTextArea",
                  {{&TextAreaTable, IMPLTYPEFLAG_FDEFAULT},
                   {&TextAreaEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = {{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                      Persisted(u"SyncLoad", kSyncLoad, page),
                      Persisted(u"CacheLoad", kCacheLoad, page),
                      Persisted(u"Enable", kEnable, page),
                      Persisted(u"ReadOnly", kReadOnly, page),
                      Persisted(u"Language", kLanguage, page),
                      Persisted(u"WantReturn", kWantReturn, page),
                      Persisted(u"ApplyRTF", kApplyRTF, page),
                      Persisted(u"Border", kBorder, page),
                      Persisted(u"Edge", kEdge, page),
                      Persisted(u"Src", kSrc, page),
                      Persisted(u"Text", kText, page)},
                     {}},
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {com::HimetricToPixels(5080), com::HimetricToPixels(2540)},
  };
  return cls;
}

const common::FrameSettings& TextAreaFrame() {
  static const common::FrameSettings settings{
      .errorTag = "TEXT",
      .catalog = &TextAreaMessageCatalog(),
      .onErrorEvent = event::kOnError,
  };
  return settings;
}

}  // namespace folio::textarea
