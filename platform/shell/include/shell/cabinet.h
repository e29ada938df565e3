// Cabinet files (.cab: stored, MSZIP or LZX members), read whole with
// libarchive. A cabinet whose members are not all plain file names is
// refused whole, so that no name from it can reach outside the folder it is
// unpacked into.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::shell {

struct CabinetMember {
  std::string name;
  std::string bytes;
};

// The most a cabinet may unpack to, in all.
inline constexpr size_t kCabinetMaxUnpacked = 256u << 20;

// A plain file name: not empty, not "." or "..", without "/", "\", ":" (a
// drive or a stream) or control characters.
bool IsPlainFileName(std::string_view name);

// Every member of the cabinet, in order; nothing (and the reason) when the
// bytes are not a readable cabinet, a member's name is not a plain file
// name, two members share a name (ASCII case ignored), or the members
// unpack to more than kCabinetMaxUnpacked bytes.
std::optional<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes, std::string* reason = nullptr);

}  // namespace folio::shell
