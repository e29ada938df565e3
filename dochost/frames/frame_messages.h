// The document host's message table: the texts of its result codes. Codes
// 0 to 12 are the page tree's, 13 to 29 the frame services', 30 to 35 the
// mapping-table manager's; error events of frames carry these texts.
#pragma once

#include <string>

namespace folio::dochost {

inline constexpr int kMessageCodes = 36;

// The text of a code; empty for a code without one or outside the table.
std::u16string FrameMessageText(int code);

}  // namespace folio::dochost
