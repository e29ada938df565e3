// The cursor shapes a control's `Cursor` property names: 0 "Arrow",
// 1 "Hand", 2 "IBeam", 3 "Cross", 4 "No", 5 "Help", 6 "Wait", 7 "Starting".
// Each control says what an unknown name stands for.
#pragma once

#include <string_view>

#include "core/types.h"

namespace folio::common {

// The shape of a name, ASCII case ignored; `unknown` for any other name.
int CursorShapeOf(std::u16string_view name, int unknown);
// The name of a shape; `unknown` outside 0 to 7.
const char16_t* CursorShapeName(int shape, const char16_t* unknown);
// Shows the system cursor of a shape (0 to 7); false, nothing shown, for
// any other value.
bool ShowCursorShape(int shape);

}  // namespace folio::common
