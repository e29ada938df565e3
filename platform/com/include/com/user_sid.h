// How the registry names users.
#pragma once

#include <string>

namespace folio::com {

// The registry names a user by the text of the user's security identifier,
// "S-1-22-1-<uid>": HKEY_USERS\<that text> is the user's HKEY_CURRENT_USER
// (another user's registry file only with the rights to it).
std::u16string UserSidText(unsigned uid);

}  // namespace folio::com
