// A SELECT's options as scripts reach them: its `options` collection
// (length, item, add, remove), and add and remove on the SELECT itself.
#pragma once

#include "core/unknown.h"
#include "html/dom.h"

namespace folio::html {

// The live `options` collection of a SELECT.
HRESULT MakeOptionsCollection(Element& select, IDispatch** out);
// Adds an OPTION element (made with createElement or `new Option`) before
// the option at index `before` (missing: at the end).
HRESULT AddOption(Element& select, IDispatch* option, const VARIANT& before);
// Takes out the option at `index` (nothing happens past the last).
HRESULT RemoveOption(Element& select, LONG index);

}  // namespace folio::html
