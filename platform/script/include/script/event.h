// The `event` attribute of a `<script for="id" event="Name(a, b)">` block:
// the event's name and the names its handler gives the event's arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::script {

struct EventSignature {
  std::u16string name;
  std::vector<std::u16string> params;
};

// Reads "Name", "Name()" or "Name(a, b)" (blanks allowed around every part).
// False when the text is not of that form or a name is not an identifier.
bool ParseEventSignature(std::u16string_view text, EventSignature* out);

}  // namespace folio::script
