// Members the browser of the era gave its elements, its document and its
// window that this page model does not have. A page that asks for one (to
// call it, or to test whether it is there) would otherwise read undefined
// and go on down another branch without a word: its host is told, once for
// each member of each kind of object (PageHost::MissingMember).
#pragma once

#include <string_view>

namespace folio::html {

enum class EraObject { Element, Document, Window };

// Whether `name` (ASCII case ignored) is such a member of that object.
bool IsMissingEraMember(EraObject object, std::u16string_view name);

}  // namespace folio::html
