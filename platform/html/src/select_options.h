// A SELECT's options as scripts reach them: its `options` collection
// (length, item, add, remove), and add and remove on the SELECT itself.
#pragma once

#include "collection_cache.h"
#include "core/unknown.h"
#include "html/dom.h"

namespace folio::html {

// The live `options` collection of a SELECT: the one kept in `cache`
// while it is held.
HRESULT OptionsCollectionOf(Element& select, CollectionCache& cache, IDispatch** out);
// Adds an OPTION element (made with createElement or `new Option`) before
// the option at index `before` (missing: at the end).
HRESULT AddOption(Element& select, IDispatch* option, const VARIANT& before);
// Takes out the option at `index` (nothing happens past the last).
HRESULT RemoveOption(Element& select, LONG index);

}  // namespace folio::html
