// Cabinet files (.cab), read whole: the header, the folders and the file
// table, then the data blocks of each folder, stored or MSZIP-compressed
// (a folder in LZX or Quantum is refused), each block's checksum checked.
// The file table is read, its names and sizes checked, before anything is
// unpacked. A cabinet whose members are not all plain file names is
// refused whole, so that no name from it can reach outside the folder it is
// unpacked into; so is one of a set spanning several cabinets.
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
// unpack to more than kCabinetMaxUnpacked bytes. Only the reasons about a
// member's name mention a name.
std::optional<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes, std::string* reason = nullptr);

}  // namespace folio::shell
