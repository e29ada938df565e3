// The elements of the page a control sits on, as the page's document lists
// them in its `all` collection: how controls find the data sets, local
// databases and plug-ins a page names by element id.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/ole.h"
#include "com/ptr.h"

namespace folio::common {

// Calls `visit` with every element of the page document of the site's
// container, in document order, and its id, until `visit` answers false.
// False when the site has no container or the container is no page
// document (IHTMLDocument2).
bool ForEachPageElement(IOleClientSite* site,
                        const std::function<bool(IDispatch* element, std::u16string_view id)>& visit);

// The data sets of the page, in document order: each element that answers
// IDataSet and has an id, as (element id, its DataID).
std::vector<std::pair<std::u16string, std::u16string>> PageDataSets(IOleClientSite* site);
// The image sets of the page, likewise.
std::vector<std::pair<std::u16string, std::u16string>> PageImageSets(IOleClientSite* site);

// The control an OBJECT element holds; null for any other element, or an
// OBJECT whose control could not be made.
com::ComPtr<IDispatch> ObjectOfElement(IDispatch* element);

// The first element whose id equals `id` (ASCII case ignored) that answers
// both interfaces; `out` gets the second. Elements of that id that do not
// are passed over. E_FAIL when none does, or `id` is empty.
HRESULT FindPageElement(IOleClientSite* site, std::u16string_view id, REFIID first, REFIID second, void** out);

}  // namespace folio::common
