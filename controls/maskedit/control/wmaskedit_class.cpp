// What QvMaskEdit says about itself: the IMaskEdit member table, the script
// events, the property map, the frame's settings and the registration.
#include "common/cursor_shapes.h"
#include "wmaskedit.h"

namespace folio::maskedit {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IMaskEdit;

const com::DispatchTable& MaskEditTable() {
  // The PARAM load order: InputFormat before Format, Format before Numeric,
  // Text after both and after the lengths; the switches that shape how a
  // value is taken come after Text.
  const CLSID& page = CLSID_QvMaskEditPropPage;
  const Param start(u"SelStart", VT_INT), length(u"SelLength", VT_INT);
  static const com::DispatchTable table(
      I::iid, u"IMaskEdit",
      {
          FieldProp<I>(u"Enabled", kEnabled, FieldOf<&CPaxelWMaskEdit::m_enable>, &I::put_Enabled)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Visible", kVisible, FieldOf<&CPaxelWMaskEdit::m_visible>, &I::put_Visible)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"IsComma", kIsComma, &I::get_IsComma, &I::put_IsComma).Type(VT_BOOL).Saved(page),
          Prop(u"VisibleMaxDecimal", kVisibleMaxDecimal, &I::get_VisibleMaxDecimal, &I::put_VisibleMaxDecimal)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"Alignment", kAlignment, &I::get_Alignment, &I::put_Alignment).Type(VT_INT).Saved(page),
          Prop(u"MaxLength", kMaxLength, &I::get_MaxLength, &I::put_MaxLength).Type(VT_UINT).Saved(page),
          Prop(u"InputFormat", kInputFormat, &I::get_InputFormat, &I::put_InputFormat).Saved(page),
          Prop(u"Format", kFormat, &I::get_Format, &I::put_Format).Saved(page),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWMaskEdit::m_enable>, &I::put_Enable)
              .Type(VT_BOOL)
              .Saved(page),
          FieldPropGet<I>(u"Modified", kModified, FieldOf<&CPaxelWMaskEdit::m_modified>).Type(VT_BOOL),
          Prop(u"Numeric", kNumeric, &I::get_Numeric, &I::put_Numeric).Type(VT_BOOL).Saved(page),
          Prop(u"NumericRange", kNumericRange, &I::get_NumericRange, &I::put_NumericRange).Saved(page),
          FieldProp<I>(u"InheritColor", kInheritColor, FieldOf<&CPaxelWMaskEdit::m_inheritColor>, &I::put_InheritColor)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"SelStart", kSelStart, &I::get_SelStart, &I::put_SelStart).Type(VT_INT).Saved(page),
          Prop(u"SelLength", kSelLength, &I::get_SelLength, &I::put_SelLength).Type(VT_INT).Saved(page),
          FieldProp<I>(u"Border", kBorder, FieldOf<&CPaxelWMaskEdit::m_border>, &I::put_Border)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"MoveCaret", kMoveCaret, FieldOf<&CPaxelWMaskEdit::m_moveCaret>, &I::put_MoveCaret)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"SelectAll", kSelectAll, FieldOf<&CPaxelWMaskEdit::m_selectAll>, &I::put_SelectAll)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"MaxDecimalPlace", kMaxDecimalPlace, &I::get_MaxDecimalPlace, &I::put_MaxDecimalPlace)
              .Type(VT_INT)
              .Saved(page),
          Prop(u"DisabledBackColor", kDisabledBackColor, &I::get_DisabledBackColor, &I::put_DisabledBackColor)
              .Saved(page),
          Prop(u"FontName", kFontName, &I::get_FontName, &I::put_FontName).Saved(page),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWMaskEdit::m_fontSize>, &I::put_FontSize).Saved(page),
          Prop(u"OverWrite", kOverWrite, &I::get_OverWrite, &I::put_OverWrite).Type(VT_BOOL).Saved(page),
          Prop(u"ClipMode", kClipMode, &I::get_ClipMode, &I::put_ClipMode).Type(VT_BOOL).Saved(page),
          Prop(u"UpperFlag", kUpperFlag, &I::get_UpperFlag, &I::put_UpperFlag).Type(VT_INT).Saved(page),
          Prop(u"SelectedYear", kSelectedYear, &I::get_SelectedYear, &I::put_SelectedYear).Saved(page),
          Prop(u"Text", kText, &I::get_Text, &I::put_Text).Saved(page),
          Prop(u"PromptChar", kPromptChar, &I::get_PromptChar, &I::put_PromptChar).Saved(page),
          FieldProp<I>(u"ReadOnly", kReadOnly, FieldOf<&CPaxelWMaskEdit::m_readOnly>, &I::put_ReadOnly)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"ReadOnlyForeColor", kReadOnlyForeColor, &I::get_ReadOnlyForeColor, &I::put_ReadOnlyForeColor)
              .Saved(page),
          Method(u"Focus", kFocus, &I::Focus),
          Method(u"GetSelText", kGetSelText, &I::GetSelText, {start, length}),
          Method(u"PutSelText", kPutSelText, &I::PutSelText, {start, length, Param(u"val", VT_BSTR)}),
          Method(u"GetSelClipText", kGetSelClipText, &I::GetSelClipText, {start, length}),
          Method(u"PutSelClipText", kPutSelClipText, &I::PutSelClipText, {start, length, Param(u"val", VT_BSTR)}),
          Prop(u"ReadOnlyBackColor", kReadOnlyBackColor, &I::get_ReadOnlyBackColor, &I::put_ReadOnlyBackColor)
              .Saved(page),
          Prop(u"GeneralEdit", kGeneralEdit, &I::get_GeneralEdit, &I::put_GeneralEdit).Type(VT_BOOL).Saved(page),
          Method(u"GetSelectAllOnClick", kGetSelectAllOnClick, &I::GetSelectAllOnClick, {Param(u"Factor", VT_INT)})
              .Type(VT_BOOL),
          Method(u"PutSelectAllOnClick", kPutSelectAllOnClick, &I::PutSelectAllOnClick,
                 {Param(u"bSelectAll", VT_BOOL), Param(u"bAlways", VT_BOOL)}),
          FieldProp<I>(u"Language", kLanguage, FieldOf<&CPaxelWMaskEdit::m_language>, &I::put_Language).Saved(page),
          Prop(u"Cursor", kCursor, &I::get_Cursor, &I::put_Cursor).Saved(page),
          Prop(u"ShowLiteral", kShowLiteral, &I::get_ShowLiteral, &I::put_ShowLiteral).Saved(page),
          FieldProp<I>(u"SelectAllOnClick", kSelectAllOnClick, FieldOf<&CPaxelWMaskEdit::m_selectAllOnClick>,
                       &I::put_SelectAllOnClick)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"SelectAllOnClickAny", kSelectAllOnClickAny, FieldOf<&CPaxelWMaskEdit::m_selectAllOnClickAny>,
                       &I::put_SelectAllOnClickAny)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"DateModify", kDateModify, FieldOf<&CPaxelWMaskEdit::m_dateModify>, &I::put_DateModify)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"InputFormatText", kInputFormatText, &I::get_InputFormatText, &I::put_InputFormatText)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"LastCharEventByScript", kLastCharEventByScript,
                       FieldOf<&CPaxelWMaskEdit::m_lastCharEventByScript>, &I::put_LastCharEventByScript)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"AllowNumberFormatForUnActiveEditor", kAllowNumberFormatForUnActiveEditor,
               &I::get_AllowNumberFormatForUnActiveEditor, &I::put_AllowNumberFormatForUnActiveEditor)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"VAlign", kVAlign, &I::get_VAlign, &I::put_VAlign).Type(VT_INT).Saved(page),
          FieldProp<I>(u"LeftMargin", kLeftMargin, FieldOf<&CPaxelWMaskEdit::m_leftMargin>, &I::put_LeftMargin)
              .Type(VT_I2)
              .Saved(page),
          FieldProp<I>(u"RightMargin", kRightMargin, FieldOf<&CPaxelWMaskEdit::m_rightMargin>, &I::put_RightMargin)
              .Type(VT_I2)
              .Saved(page),
          Method(u"DoMethod", kDoMethod, &I::DoMethod, {Param(u"newVal", VT_BSTR), Param(u"params", VT_BSTR)}),
          FieldProp<I>(u"UsePartMask", kUsePartMask, FieldOf<&CPaxelWMaskEdit::m_usePartMask>, &I::put_UsePartMask)
              .Type(VT_BOOL)
              .Saved(page),
          PropGet(u"Version", kVersion, &I::get_Version),
      });
  return table;
}

const com::DispatchTable& MaskEditEventsTable() {
  using namespace event;
  using com::Event;
  const Param keyCode(u"keycode", VT_I2), keyState(u"skeycode", VT_I2), ch(u"ch", VT_I2);
  static const com::DispatchTable table(DIID__IMaskEditEvents, u"_IMaskEditEvents",
                                        {
                                            Event(u"OnChar", kOnChar, {ch}),
                                            Event(u"OnKeyDown", kOnKeyDown, {keyCode, keyState}),
                                            Event(u"OnSetFocus", kOnSetFocus),
                                            Event(u"OnKillFocus", kOnKillFocus).Type(VT_BOOL),
                                            Event(u"OnLastChar", kOnLastChar, {ch}),
                                            Event(u"OnError", kOnError),
                                            Event(u"OnKeyUp", kOnKeyUp, {keyCode, keyState}),
                                            Event(u"OnDblClick", kOnDblClick),
                                        });
  return table;
}

const common::FrameIdentity& MaskEditIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvMaskEdit,
      .coclass = u"QvMaskEdit",
      .progId = u"MaskEdit.QvMaskEdit.1",
      .pageClsid = CLSID_QvMaskEditPropPage,
      .pageCoclass = u"QvMaskEditPropPage",
      .pageProgId = u"MaskEdit.QvMaskEditPropPage.1",
      .libid = LIBID_QVMASKEDITLib,
      .safetyCategories = true,
  };
  return identity;
}

const com::ControlClass& MaskEditClass() {
  static const com::ControlClass cls =
      common::FrameControlClass(MaskEditIdentity(), &MaskEditTable, &MaskEditEventsTable, {2540, 529});
  return cls;
}

const common::FrameSettings& MaskEditFrame() {
  // No error reporting of its own: OnError is declared and never fired.
  static const common::FrameSettings settings{};
  return settings;
}

// An unknown name is the I-beam, the edit's own cursor.
int CursorCodeOf(std::u16string_view name) { return common::CursorShapeOf(name, 2); }

const char16_t* CursorNameOf(int code) { return common::CursorShapeName(code, u"IBeam"); }

}  // namespace folio::maskedit
