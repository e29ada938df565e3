// The ":name" parameters of the local database's SQL texts: each one
// outside quotes and comments becomes a "?" bound, in the order of the
// text, by the caller. Comments are dropped; a line break or a comment
// outside quotes becomes one blank (so that the words around it stay
// apart); quoted text is copied unchanged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace folio::localdb {

// Rewrites `sql`, calling `bind` with each parameter's name (the letters,
// digits and "_" after the colon, possibly none) as it is met. When `bind`
// answers false the rewriting stops and `sql` is left as it was.
bool SubstituteSqlParameters(std::u16string& sql, const std::function<bool(std::u16string_view name)>& bind);

}  // namespace folio::localdb
