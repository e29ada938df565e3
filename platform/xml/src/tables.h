// The dispatch tables by which scripts reach the DOM objects by name.
#pragma once

#include "com/dispatch.h"

namespace folio::xml {

const folio::com::DispatchTable& NodeTable();
const folio::com::DispatchTable& ElementTable();
const folio::com::DispatchTable& AttributeTable();
const folio::com::DispatchTable& TextTable();
const folio::com::DispatchTable& CDataTable();
const folio::com::DispatchTable& CommentTable();
const folio::com::DispatchTable& ProcessingInstructionTable();
const folio::com::DispatchTable& DocumentTable();
const folio::com::DispatchTable& NodeListTable();
const folio::com::DispatchTable& NamedNodeMapTable();
const folio::com::DispatchTable& ParseErrorTable();
const folio::com::DispatchTable& XmlHttpTable();

}  // namespace folio::xml
