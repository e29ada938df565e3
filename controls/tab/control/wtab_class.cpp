// What QvTab says about itself: the ITab member table, the script events,
// the property map, the frame's settings and the registration.
#include "tab/tab_messages.h"
#include "wtab.h"

namespace folio::tab {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ITab;

const com::DispatchTable& TabTable() {
  const CLSID& page = CLSID_QvTabPropPage;
  static const com::DispatchTable table(
      I::iid, u"ITab",
      {
          FieldProp<I>(u"Format", kFormat, FieldOf<&CPaxelWTab::m_format>, &I::put_Format).Saved(page),
          Prop(u"BackColor", kBackColor, &I::get_BackColor, &I::put_BackColor).Saved(page),
          Prop(u"TextColor", kTextColor, &I::get_TextColor, &I::put_TextColor).Saved(page),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CPaxelWTab::m_fontName>, &I::put_FontName).Saved(),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"TabItemCount", kTabItemCount, &I::get_TabItemCount),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWTab::m_fontSize>, &I::put_FontSize).Saved(),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWTab::m_enable>, &I::put_Enable).Type(VT_BOOL).Saved(page),
          Prop(u"DisableBackColor", kDisableBackColor, &I::get_DisableBackColor, &I::put_DisableBackColor).Saved(page),
          Prop(u"DisableTextColor", kDisableTextColor, &I::get_DisableTextColor, &I::put_DisableTextColor).Saved(page),
          Prop(u"ActiveIndex", kActiveIndex, &I::get_ActiveIndex, &I::put_ActiveIndex).Saved(page),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"DisplayTabBottomLine", kDisplayTabBottomLine, FieldOf<&CPaxelWTab::m_displayTabBottomLine>)
              .Type(VT_BOOL)
              .Saved(page)
              .NotWritten(),
          Prop(u"ShowFocus", kShowFocus, &I::get_ShowFocus, &I::put_ShowFocus).Type(VT_BOOL).Saved(page).NotWritten(),
          Prop(u"TabTitle", kTabTitle, &I::get_TabTitle, &I::put_TabTitle, {u"idx"}),
      });
  return table;
}

const com::DispatchTable& TabEventsTable() {
  using namespace event;
  using com::Event;
  const Param index(u"nIndex", VT_I4);
  static const com::DispatchTable table(DIID__ITabEvents, u"_ITabEvents",
                                        {
                                            Event(u"OnSelChanged", kOnSelChanged, {index}),
                                            Event(u"OnError", kOnError),
                                            Event(u"CanSelChange", kCanSelChange, {index}).Type(VT_BOOL),
                                            Event(u"PreSelChangeNotify", kPreSelChangeNotify, {index}).Type(VT_BOOL),
                                        });
  return table;
}

const common::FrameIdentity& TabIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvTab,
      .coclass = u"QvTab",
      .progId = u"Tab.QvTab.1",
      .pageClsid = CLSID_QvTabPropPage,
      .pageCoclass = u"QvTabPropPage",
      .pageProgId = u"Tab.QvTabPropPage.1",
      .libid = LIBID_QVTABLib,
  };
  return identity;
}

const com::ControlClass& TabClass() {
  // ShowFocus is written by the tab strip itself, and
  // DisplayTabBottomLine never.
  static const com::ControlClass cls =
      common::FrameControlClass(TabIdentity(), &TabTable, &TabEventsTable, {4200, 1000});
  return cls;
}

const common::FrameSettings& TabFrame() {
  static const common::FrameSettings settings{
      .errorTag = "TTAB",
      .catalog = &TabMessageCatalog(),
      .onErrorEvent = event::kOnError,
      .wholePointFont = true,
  };
  return settings;
}

}  // namespace folio::tab
