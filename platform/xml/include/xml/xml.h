// The XML DOM and HTTP request objects of the platform, creatable by the
// ProgIDs and class identifiers pages and components use:
//   "Msxml2.DOMDocument"                      CLSID_DOMDocument26
//   "MSXML.DOMDocument", "Microsoft.XMLDOM"   CLSID_DOMDocument
//   "Msxml2.XMLHTTP"                          CLSID_XMLHTTP26
// The objects live in this library, not in a server library: a process makes
// them creatable with RegisterClasses(), which also writes their ProgIDs into
// the registry (where CLSIDFromProgID looks them up).
#pragma once

#include "com/ptr.h"
#include "core/hresult.h"
#include "xml/msxml.h"

namespace folio::xml {

// Makes the classes creatable in this process (CoCreateInstance by CLSID,
// without a server library) and writes the ProgID and class keys that are
// missing or differ. Idempotent.
HRESULT RegisterClasses();
// Removes the registry keys RegisterClasses writes.
HRESULT UnregisterClasses();

// A new, empty DOM document, without going through activation.
HRESULT CreateDocument(folio::com::ComPtr<IXMLDOMDocument2>* document);

}  // namespace folio::xml
