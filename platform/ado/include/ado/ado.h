// The data-access objects of the platform (ado/adodb.h), creatable by the
// class identifiers and ProgIDs components name ("ADODB.Connection",
// "ADODB.Command", "ADODB.Recordset", "ADODB.Parameter"). They live in this
// library, over the ODBC driver manager (one ODBC environment per process):
// a process makes them creatable with RegisterClasses(), which also writes
// their ProgIDs into the registry (where CLSIDFromProgID looks them up).
// RegisterClasses loads nothing: the module is loaded when the first object
// is created (ado_module.h).
//
// Pointing a page at a database: a data-source name defined in ~/.odbc.ini
// or /etc/odbc.ini ($ODBCINI names another file), or a whole connection
// string such as "Driver=SQLite3;Database=/home/me/app.db".
#pragma once

#include "ado/adodb.h"
#include "core/hresult.h"

namespace folio::ado {

// Makes the classes creatable in this process (CoCreateInstance by CLSID,
// without a server library) and writes the ProgID and class keys that are
// missing or differ. Idempotent.
HRESULT RegisterClasses();
// Removes the registry keys RegisterClasses writes.
HRESULT UnregisterClasses();

}  // namespace folio::ado
