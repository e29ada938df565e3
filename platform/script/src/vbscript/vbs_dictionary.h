// Scripting.Dictionary: keys and their items, in the order they were added
// (Add, Item, Exists, Keys, Items, Key, Remove, RemoveAll, Count,
// CompareMode, For Each over the keys). A registered class, safe for
// scripting, so that pages create it as they did (CreateObject, new
// ActiveXObject).
#pragma once

#include "core/guid.h"
#include "core/hresult.h"

namespace folio::script::vbs {

inline constexpr CLSID CLSID_Dictionary = folio::core::MakeGuid("EE09B103-97E0-11CF-978F-00A02463E06F");

// Makes the class creatable by its class id and by "Scripting.Dictionary".
HRESULT RegisterDictionary();

}  // namespace folio::script::vbs
