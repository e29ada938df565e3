#pragma once

#include <map>
#include <string>

namespace folio::rc {

const std::map<std::string, long long>& BuiltinSymbols();

}  // namespace folio::rc
