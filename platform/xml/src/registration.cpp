#include <array>

#include "com/activation.h"
#include "com/categories.h"
#include "com/class_factory.h"
#include "com/registry.h"
#include "core/guid.h"
#include "document.h"
#include "xml/xml.h"
#include "xmlhttp.h"

namespace folio::xml {

namespace {

struct ClassEntry {
  CLSID clsid;
  const char16_t* name;
  std::array<const char16_t*, 2> progIds;  // the first is the class's own
  folio::com::ClassObjectGetter getter;
};

template <class T>
HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = folio::com::Make<folio::com::ClassFactory<T>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

const std::array<ClassEntry, 3>& Classes() {
  static const std::array<ClassEntry, 3> classes{{
      {CLSID_DOMDocument26, u"XML DOM Document", {u"Msxml2.DOMDocument", nullptr}, &GetFactory<DomDocument>},
      {CLSID_DOMDocument, u"XML DOM Document", {u"MSXML.DOMDocument", u"Microsoft.XMLDOM"},
       &GetFactory<DomDocument>},
      {CLSID_XMLHTTP26, u"XML HTTP Request", {u"Msxml2.XMLHTTP", nullptr}, &GetFactory<XmlHttpRequest>},
  }};
  return classes;
}

LSTATUS EnsureString(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  return folio::com::RegEnsureString(HKEY_CLASSES_ROOT, key, name, value);
}

}  // namespace

HRESULT RegisterClasses() {
  LSTATUS status = ERROR_SUCCESS;
  auto keep = [&](LSTATUS s) {
    if (status == ERROR_SUCCESS) status = s;
  };
  for (const ClassEntry& entry : Classes()) {
    folio::com::RegisterRuntimeClass(entry.clsid, entry.getter);
    std::u16string clsid = folio::core::GuidToWString(entry.clsid);
    std::u16string classKey = u"CLSID\\" + clsid;
    keep(EnsureString(classKey, u"", entry.name));
    keep(EnsureString(classKey, u"ProgID", entry.progIds[0]));
    keep(EnsureString(classKey + u"\\InprocServer32", u"ThreadingModel", u"Both"));
    // Pages script these objects (new ActiveXObject) and hand them data.
    for (const CATID& category : {CATID_SafeForScripting, CATID_SafeForInitializing})
      keep(EnsureString(classKey + u"\\Implemented Categories\\" + folio::core::GuidToWString(category), u"", u""));
    for (const char16_t* progId : entry.progIds) {
      if (!progId) continue;
      keep(EnsureString(progId, u"", entry.name));
      keep(EnsureString(std::u16string(progId) + u"\\CLSID", u"", clsid));
    }
  }
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

HRESULT UnregisterClasses() {
  for (const ClassEntry& entry : Classes()) {
    std::u16string key = u"CLSID\\" + folio::core::GuidToWString(entry.clsid);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    for (const char16_t* progId : entry.progIds)
      if (progId) RegDeleteTreeW(HKEY_CLASSES_ROOT, progId);
  }
  return S_OK;
}

HRESULT CreateDocument(folio::com::ComPtr<IXMLDOMDocument2>* document) {
  if (!document) return E_POINTER;
  folio::com::ComPtr<DomDocument> made;
  if (HRESULT hr = folio::com::MakeInto(std::addressof(made)); FAILED(hr)) return hr;
  *document = folio::com::ComPtr<IXMLDOMDocument2>(made.get());
  return S_OK;
}

}  // namespace folio::xml
