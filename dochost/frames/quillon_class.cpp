// What the host control says about itself: the IQuillon member table, its
// event, the property map, and its registration with the screen documents'
// extensions and media types that full-page activation reads.
#include "com/misc_status.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "dochost/frames/quillon.h"
#include "dochost/frames/quillon_registration.h"
#include "dochost/resource/resource_interfaces.h"

namespace folio::dochost {

using namespace quillon_dispid;

const com::DispatchTable& QuillonTable() {
  using com::FieldOf;
  using com::FieldProp;
  using com::Method;
  using com::Optional;
  using com::Prop;
  using com::PropGet;
  using I = IQuillon;
  static const com::DispatchTable table(
      IID_IQuillon, u"IQuillon",
      {
          FieldProp<I>(u"src", kSrc, FieldOf<&CQuillon::m_src>).Saved(),
          Prop(u"port", kPort, &I::get_port, &I::put_port).Saved(),
          FieldProp<I>(u"TransMap", kTransMap, FieldOf<&CQuillon::m_transMap>).SavedAs(u"transmap"),
          FieldProp<I>(u"BrokerType", kBrokerType, FieldOf<&CQuillon::m_brokerType>, &I::put_BrokerType)
              .SavedAs(u"brokertype"),
          PropGet(u"Provider", kProvider, &I::get_Provider),
          Prop(u"OuterWindow", kOuterWindow, &I::get_OuterWindow, &I::put_OuterWindow),
          Method(u"CreateClientArea", kCreateClientArea, &I::CreateClientArea,
                 {u"bstrURL", u"bstrTitle", Optional(u"varByRef")}),
          Method(u"CloseClientArea", kCloseClientArea, &I::CloseClientArea),
          Prop(u"DisableContextMenu", kDisableContextMenu, &I::get_DisableContextMenu, &I::put_DisableContextMenu)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"XPBorderStyle", kXPBorderStyle, &I::get_XPBorderStyle, &I::put_XPBorderStyle).Type(VT_BOOL).Saved(),
      });
  return table;
}

namespace {

const com::DispatchTable& QuillonEventsTable() {
  static const com::DispatchTable table(DIID__IQuillonEvents, u"_IQuillonEvents",
                                        {com::Event(u"OnCreateComplete", kOnCreateComplete)});
  return table;
}

constexpr char16_t kProgId[] = u"Aurelin.Quillon.1";
constexpr char16_t kVersionIndependentProgId[] = u"Aurelin.Quillon";

struct DocumentType {
  const char16_t* extension;
  const char16_t* contentType;
};
constexpr DocumentType kDocumentTypes[] = {
    {u".fol", u"application/x-folios-xml"},
    {u".fcd", u"application/x-folios-deflate"},
    {u".atm", u"application/x-aurelin-transmap"},
};

}  // namespace

const com::ControlClass& QuillonControlClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_Quillon,
                  u"Quillon",
                  {{&QuillonTable, IMPLTYPEFLAG_FDEFAULT},
                   {&QuillonEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(QuillonTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {com::HimetricToPixels(5080), com::HimetricToPixels(5080)},
  };
  return cls;
}

com::ClassRegistration CQuillon::Registration() {
  com::ClassRegistration r = QuillonClass(CLSID_Quillon, u"Quillon");
  r.programmable = true;
  r.control = true;
  r.insertable = true;
  r.toolboxBitmap = 102;
  r.miscStatus = com::kMiscStatusControl;
  for (const DocumentType& type : kDocumentTypes) r.fullPageTypes.emplace_back(type.contentType);
  return r;
}

// ---- the library's own keys around its classes

namespace {

std::u16string AppIdText() { return core::GuidToWString(APPID_Aurelin); }

// Removes HKCR\<key> when its value `name` is `expected`.
void RemoveKeyHolding(const std::u16string& key, const char16_t* name, std::u16string_view expected) {
  std::u16string value;
  if (com::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS && value == expected)
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
}

}  // namespace

HRESULT RegisterAppId() {
  com::RegistryTransaction transaction;
  bool ok = com::RegSetString(HKEY_CLASSES_ROOT, u"AppID\\" + AppIdText(), u"", u"Aurelin") == ERROR_SUCCESS;
  ok &= com::RegSetString(HKEY_CLASSES_ROOT, u"AppID\\Aurelin.DLL", u"AppID", AppIdText()) == ERROR_SUCCESS;
  return transaction.Commit() == ERROR_SUCCESS && ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterAppId() {
  com::RegistryTransaction transaction;
  RemoveKeyHolding(u"AppID\\Aurelin.DLL", u"AppID", AppIdText());
  RemoveKeyHolding(u"AppID\\" + AppIdText(), u"", u"Aurelin");
  return transaction.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterQuillonDocuments() {
  com::RegistryTransaction transaction;
  const std::u16string clsidKey = u"CLSID\\" + core::GuidToWString(CLSID_Quillon);
  bool ok = true;
  auto set = [&](const std::u16string& key, const char16_t* name, std::u16string_view value) {
    ok &= com::RegSetString(HKEY_CLASSES_ROOT, key, name, value) == ERROR_SUCCESS;
  };
  for (const DocumentType& type : kDocumentTypes) {
    set(type.extension, u"", kVersionIndependentProgId);
    set(type.extension, u"Content Type", type.contentType);
    set(std::u16string(u"MIME\\Database\\Content Type\\") + type.contentType, u"Extension", type.extension);
  }
  set(std::u16string(kProgId) + u"\\Insertable", u"", u"");
  set(std::u16string(kProgId) + u"\\Shell\\Open\\Command", u"",
      u"\"%PROGRAMFILES%\\Internet Explorer\\IEXPLORE.EXE\" %1");
  set(clsidKey, u"AppID", AppIdText());
  set(clsidKey + u"\\EnableFullPage", u"", u"folios");
  set(clsidKey + u"\\EnableFullPage", u".fol", u"folios");
  set(clsidKey + u"\\EnableFullPage", u".fcd", u"folios deflate");
  return transaction.Commit() == ERROR_SUCCESS && ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterQuillonDocuments() {
  com::RegistryTransaction transaction;
  // The extensions go only while they still name the control.
  for (const DocumentType& type : kDocumentTypes) RemoveKeyHolding(type.extension, u"", kVersionIndependentProgId);
  return transaction.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

}  // namespace folio::dochost
