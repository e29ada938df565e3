// What QvMenu says about itself: the IMenu member table, the script
// events, the property map, the frame's settings and the registration.
#include "menu/menu_messages.h"
#include "wmenu.h"

namespace folio::menu {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IMenu;

const com::DispatchTable& MenuTable() {
  const CLSID& page = CLSID_QvMenuPropPage;
  static const com::DispatchTable table(
      I::iid, u"IMenu",
      {
          FieldProp<I>(u"DataID", kDataID, FieldOf<&CPaxelWMenu::m_dataID>, &I::put_DataID).Saved(page),
          FieldProp<I>(u"ImgDataID", kImgDataID, FieldOf<&CPaxelWMenu::m_imgDataID>, &I::put_ImgDataID).Saved(page),
          FieldProp<I>(u"TextColumn", kTextColumn, FieldOf<&CPaxelWMenu::m_textColumn>, &I::put_TextColumn).Saved(page),
          FieldProp<I>(u"LevelColumn", kLevelColumn, FieldOf<&CPaxelWMenu::m_levelColumn>, &I::put_LevelColumn)
              .Saved(page),
          FieldProp<I>(u"ImgIndexColumn", kImgIndexColumn, FieldOf<&CPaxelWMenu::m_imgIndexColumn>,
                       &I::put_ImgIndexColumn)
              .Saved(page),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CPaxelWMenu::m_fontName>, &I::put_FontName).Saved(),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWMenu::m_fontSize>, OnPut::Mark).Saved(),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          FieldProp<I>(u"EnableColumn", kEnableColumn, FieldOf<&CPaxelWMenu::m_enableColumn>, &I::put_EnableColumn)
              .Saved(page),
          FieldProp<I>(u"InheritColor", kInheritColor, FieldOf<&CPaxelWMenu::m_inheritColor>, &I::put_InheritColor)
              .Type(VT_BOOL)
              .Saved(page),
          Method(u"Reset", kReset, &I::Reset),
          FieldProp<I>(u"HighLightColor", kHighLightColor, FieldOf<&CPaxelWMenu::m_highLightColorText>,
                       &I::put_HighLightColor)
              .Saved(page),
          FieldProp<I>(u"HighLightBackColor", kHighLightBackColor, FieldOf<&CPaxelWMenu::m_highLightBackColorText>,
                       &I::put_HighLightBackColor)
              .Saved(page),
          FieldProp<I>(u"DisableColor", kDisableColor, FieldOf<&CPaxelWMenu::m_disableColorText>, &I::put_DisableColor)
              .Saved(page),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"ImgMarginAdjust", kImgMarginAdjust, FieldOf<&CPaxelWMenu::m_imgMarginAdjust>)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"PopMenuMarginAdjust", kPopMenuMarginAdjust, FieldOf<&CPaxelWMenu::m_popMenuMarginAdjust>)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"InternalMargin", kInternalMargin, FieldOf<&CPaxelWMenu::m_internalMargin>)
              .Type(VT_BOOL)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"LeftMargin", kLeftMargin, FieldOf<&CPaxelWMenu::m_leftMargin>).Saved().NotWritten(),
          Prop(u"BorderStyle", kBorderStyle, &I::get_BorderStyle, &I::put_BorderStyle).Type(VT_I2).Saved().NotWritten(),
      });
  return table;
}

const com::DispatchTable& MenuEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(DIID__IMenuEvents, u"_IMenuEvents",
                                        {
                                            Event(u"OnError", kOnError),
                                            Event(u"OnClick", kOnClick, {Param(u"row", VT_I4)}),
                                        });
  return table;
}

const common::FrameIdentity& MenuIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvMenu,
      .coclass = u"QvMenu",
      .progId = u"Menu.QvMenu.1",
      .pageClsid = CLSID_QvMenuPropPage,
      .pageCoclass = u"QvMenuPropPage",
      .pageProgId = u"Menu.QvMenuPropPage.1",
      .libid = LIBID_QVMENULib,
  };
  return identity;
}

const com::ControlClass& MenuClass() {
  static const com::ControlClass cls =
      common::FrameControlClass(MenuIdentity(), &MenuTable, &MenuEventsTable, {6200, 800});
  return cls;
}

const common::FrameSettings& MenuFrame() {
  static const common::FrameSettings settings{
      .errorTag = "MENU",
      .catalog = &MenuMessageCatalog(),
      .onErrorEvent = event::kOnError,
  };
  return settings;
}

}  // namespace folio::menu
