// Keeping the stored column layout in step with run-time changes: one
// attribute of a COLUMN element or of one of its section elements is set
// in the stored text, which is then the DOM's own serialization of the
// cleaned document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_array.h"
#include "core/types.h"
#include "core/variant.h"
#include "mgrid/layout/column.h"

namespace folio::mgrid {

// Where a change goes. `key` is a column attribute ("refcolid",
// "referencecolumnid", "xl_cellformat", "view", "index") or a section key
// ("<HEADER>", "<VIEW>", "<VIEWSUMMARY>", "<GROUP>", "<SUPPRESS>",
// "<CHILD>", "<TREE>"), `attribute` the section element's attribute.
//  - "<GROUP>" changes the GROUP whose level is `groupLevel` (a new GROUP
//    carries that level);
//  - "<SUPPRESS>" takes a comma list of column ids and writes it as the
//    REFCOLID children of SUPPRESS, replacing the old ones;
//  - "<CHILD>" with "comboitemlist" takes a combo item list text and
//    writes its items as the COMBOITEM children of CHILD, replacing the
//    old ones.
struct LayoutAddress {
  LPCWSTR columnId;
  LPCWSTR key;
  LPCWSTR attribute;
  int groupLevel = 0;
};

// Sets the value in every COLUMN of the id (a section element is created
// when the column has none). VT_I4 is written in decimal, VT_BOOL and the
// flags' VT_I4 0/1 as "true"/"false", texts as they are; other types by
// the platform's locale-independent conversion. False, and *text
// unchanged, when the text does not load, a COLUMN has no id, the value
// cannot become text or the DOM refuses a name.
bool SetColumnLayoutAttribute(std::u16string* text, const LayoutAddress& address, const VARIANT& value);

// Cuts the text at every occurrence of `separator` into `pieces` (emptied
// first; empty pieces kept). A separator preceded by `escape` (0: none)
// stays in the piece, without the escape. Each piece loses the characters
// of `trimSet` from both ends. Answers the number of pieces; an empty text
// gives one empty piece.
int SplitText(common::CTextArray& pieces, LPCWSTR text, LPCWSTR separator, LPCWSTR trimSet, WCHAR escape);

}  // namespace folio::mgrid
