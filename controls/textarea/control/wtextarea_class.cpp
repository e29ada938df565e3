// What QvTextArea says about itself: the ITextArea member table, the script
// events, the property map, the frame's settings and the registration.
#include "com/misc_status.h"
#include "textarea/textarea_messages.h"
#include "wtextarea.h"

namespace folio::textarea {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ITextArea;

const com::DispatchTable& TextAreaTable() {
  // The saved properties are read in the table's order: the switches that
  // shape the window and the download come before the text and its source.
  const CLSID& page = CLSID_QvTextAreaPropPage;
  static const com::DispatchTable table(
      I::iid, u"ITextArea",
      {
          Method(u"Reset", kReset, &I::Reset),
          Method(u"Focus", kFocus, &I::Focus),
          FieldProp<I>(u"SyncLoad", kSyncLoad, FieldOf<&CPaxelWTextArea::m_syncLoad>, &I::put_SyncLoad)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"CacheLoad", kCacheLoad, FieldOf<&CPaxelWTextArea::m_cacheLoad>, &I::put_CacheLoad)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWTextArea::m_enable>, &I::put_Enable)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"ReadOnly", kReadOnly, FieldOf<&CPaxelWTextArea::m_readOnly>, &I::put_ReadOnly)
              .Type(VT_BOOL)
              .Saved(page),
          FieldPropGet<I>(u"Modified", kModified, FieldOf<&CPaxelWTextArea::m_modified>).Type(VT_BOOL),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          Prop(u"Language", kLanguage, &I::get_Language, &I::put_Language).Saved(page),
          FieldProp<I>(u"WantReturn", kWantReturn, FieldOf<&CPaxelWTextArea::m_wantReturn>, &I::put_WantReturn)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"ApplyRTF", kApplyRTF, FieldOf<&CPaxelWTextArea::m_applyRTF>, &I::put_ApplyRTF)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Border", kBorder, FieldOf<&CPaxelWTextArea::m_border>, &I::put_Border)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Edge", kEdge, FieldOf<&CPaxelWTextArea::m_edge>, &I::put_Edge).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"Src", kSrc, FieldOf<&CPaxelWTextArea::m_src>, &I::put_Src).Saved(page),
          Prop(u"Text", kText, &I::get_Text, &I::put_Text).Saved(page),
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
  static const com::ControlClass cls{
      .coclass = {CLSID_QvTextArea,
                  u"QvTextArea",
                  {{&TextAreaTable, IMPLTYPEFLAG_FDEFAULT},
                   {&TextAreaEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(TextAreaTable(), com::ExtentEntries()),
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
