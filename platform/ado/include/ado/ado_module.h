// The data-access module (libfolio_ado.so: the objects over ODBC) is loaded
// when a process first creates one of its objects, not linked by the page
// host: most pages never open a connection, and a module linked is loaded
// and relocated at every start. RegisterClasses (ado.h) makes the classes
// creatable through this loader; the module gives their class objects
// through the entry point it exports.
#pragma once

#include "core/guid.h"
#include "core/hresult.h"

namespace folio::ado {

// The module's file, as the loader finds it beside the program's libraries.
inline constexpr char kAdoModuleFile[] = "libfolio_ado.so";
// The entry point the module exports (extern "C"), of type AdoClassObject.
inline constexpr char kAdoModuleEntry[] = "FolioAdoClassObject";

// The class object of one of the module's classes (adodb.h);
// CLASS_E_CLASSNOTAVAILABLE for any other class.
using AdoClassObject = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);

// The module's entry, the module loaded on the first call and kept for the
// life of the process; null, the reason on standard error, when it cannot
// be loaded.
AdoClassObject AdoModule();

}  // namespace folio::ado
