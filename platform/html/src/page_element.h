// The engine's elements as the page layout makes them: a given height
// sized as a given width is (box_sizing.h), inherited style properties
// kept once found (inherited_styles.h).
#pragma once

#include "box_sizing.h"
#include "inherited_styles.h"

namespace folio::html {

template <class Base>
using PageElement = Sized<InheritedStyles<Base>>;

}  // namespace folio::html
