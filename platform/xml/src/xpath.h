// XPath selection (selectNodes, selectSingleNode) through libxml2.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/hresult.h"

namespace folio::xml {

// The prefixes of a "SelectionNamespaces" text: declarations of the form
// xmlns:prefix='uri' (or "uri") separated by white space. A default
// namespace (xmlns='uri') is accepted and, as XPath 1.0 has no default
// namespace, has no effect.
HRESULT ParseSelectionNamespaces(std::u16string_view text, std::vector<std::pair<std::string, std::string>>* out);
HRESULT CheckSelectionNamespaces(std::u16string_view text);

}  // namespace folio::xml
