// What QvFileControl says about itself: the IFileControl member table, the
// script event, the property map, the frame's settings and the
// registration.
#include "com/misc_status.h"
#include "winputfile.h"

namespace folio::filecontrol {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IFileControl;

const com::DispatchTable& FileControlTable() {
  static const com::DispatchTable table(
      I::iid, u"IFileControl",
      {
          FieldProp<I>(u"Text", kText, FieldOf<&CPaxelWInputFile::m_text>, &I::put_Text).Saved(),
          Prop(u"Value", kValue, &I::get_Value, &I::put_Value).Saved(),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWInputFile::m_fontSize>, &I::put_FontSize).Saved(),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CPaxelWInputFile::m_fontName>, &I::put_FontName).Saved(),
          Method(u"Open", kOpen, &I::Open),
          Method(u"Focus", kFocus, &I::Focus),
          PropGet(u"FileInfo", kFileInfo, &I::get_FileInfo, {Param(u"type", VT_BSTR)}),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWInputFile::m_enable>, &I::put_Enable).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"OpenFileName", kOpenFileName, FieldOf<&CPaxelWInputFile::m_openFileName>, &I::put_OpenFileName)
              .Saved(),
          FieldProp<I>(u"SelectState", kSelectState, FieldOf<&CPaxelWInputFile::m_selectState>).Saved(),
          FieldProp<I>(u"FileFilterString", kFileFilterString, FieldOf<&CPaxelWInputFile::m_fileFilterString>).Saved(),
          Method(u"SetFileFilterString", kSetFileFilterString, &I::SetFileFilterString, {Param(u"filter", VT_BSTR)}),
          FieldProp<I>(u"MultiSelect", kMultiSelect, FieldOf<&CPaxelWInputFile::m_multiSelect>, &I::put_MultiSelect)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"FileInfo2", kFileInfo2, &I::FileInfo2, {Param(u"path", VT_BSTR), Param(u"type", VT_BSTR)}),
      });
  return table;
}

const com::DispatchTable& FileControlEventsTable() {
  static const com::DispatchTable table(DIID__IFileControlEvents, u"_IFileControlEvents",
                                        {com::Event(u"OnClick", event::kOnClick)});
  return table;
}

const common::FrameIdentity& FileControlIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvFileControl,
      .coclass = u"QvFileControl",
      .progId = u"FileControl.QvFileControl.1",
      .pageClsid = CLSID_QvFileControlProp,
      .pageCoclass = u"QvFileControlProp",
      .pageProgId = u"FileControl.QvFileControlProp.1",
      .libid = LIBID_QVFILECONTROLLib,
  };
  return identity;
}

const com::ControlClass& FileControlClass() {
  // The extent is read last; no entry names the property page, so the
  // control offers none (the page is registered all the same).
  static const com::ControlClass cls{
      .coclass = {CLSID_QvFileControl,
                  u"QvFileControl",
                  {{&FileControlTable, IMPLTYPEFLAG_FDEFAULT},
                   {&FileControlEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(FileControlTable(), {}, com::ExtentEntries()),
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {com::HimetricToPixels(1800), com::HimetricToPixels(800)},
  };
  return cls;
}

const common::FrameSettings& FileControlFrame() {
  // No error reporting: no prefix, no OnError.
  static const common::FrameSettings settings{};
  return settings;
}

}  // namespace folio::filecontrol
