// The dispatch tables of the data-access interfaces: one per interface,
// answering scripts by name.
#pragma once

#include "com/dispatch.h"

namespace folio::ado {

const com::DispatchTable& ErrorTable();
const com::DispatchTable& ErrorsTable();
const com::DispatchTable& ConnectionTable();
const com::DispatchTable& ParameterTable();
const com::DispatchTable& ParametersTable();
const com::DispatchTable& CommandTable();
const com::DispatchTable& FieldTable();
const com::DispatchTable& FieldsTable();
const com::DispatchTable& RecordsetTable();

}  // namespace folio::ado
