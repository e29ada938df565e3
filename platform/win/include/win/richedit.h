// Rich edit messages beyond the plain edit's (win/commctrl.h has the
// others).
#pragma once

#include "win/messages.h"

// Whether the clipboard holds what the edit pastes: text (format 0: any
// format it takes).
inline constexpr UINT EM_CANPASTE = WM_USER + 50;
