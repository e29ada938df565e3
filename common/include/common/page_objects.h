// How a control finds another control of its page by element id (an image
// set, a data set, a plug-in), through the container of its client site:
//   1. a page document (IHTMLDocument2): the first element of `all` whose
//      id equals the id, ASCII case ignored; the search ends there, whether
//      or not that element's object is the one wanted;
//   2. else an item container: IOleItemContainer::GetObject with the id;
//   3. else the container's embedded objects: the first one that answers
//      IOleObject and whose own name, as `named` reads it, equals the id.
#pragma once

#include <functional>
#include <string_view>

#include "com/ole.h"
#include "com/ptr.h"

namespace folio::common {

// S_OK with the object (the caller asks it for the interface it needs),
// S_FALSE when no element or object has the id; a failure of the site or
// its container otherwise. `named` answers whether an embedded object's own
// name is the id (step 3); without it step 3 finds nothing.
HRESULT FindPageObject(IOleClientSite* site, std::u16string_view id,
                       const std::function<bool(IUnknown* object, std::u16string_view id)>& named,
                       com::ComPtr<IUnknown>& found);

}  // namespace folio::common
