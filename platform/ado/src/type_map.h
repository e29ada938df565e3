// Column types: the ODBC SQL type a driver reports for a result column, as
// the ADO data type its field shows, the size ADO defines for it, and the
// C type the value is read as.
#pragma once

#include "odbc.h"

namespace folio::ado {

// DataTypeEnum of a column of SQL type `sqlType` (adVarWChar for types this
// table does not know: their values are read as text).
LONG AdoTypeFromSql(SQLSMALLINT sqlType, bool isUnsigned);

// Field::DefinedSize: the column's size in characters or bytes for texts
// and binaries (as the driver reports it), the value's size for the others.
LONG DefinedSizeOf(LONG adoType, SQLULEN columnSize);

}  // namespace folio::ado
