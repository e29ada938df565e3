// Cabinet files (.cab), read whole: the header, the folders and the file
// table, then the data blocks of each folder, stored or MSZIP-compressed
// (a folder in LZX or Quantum is refused), each block's checksum checked.
// The file table is read, its names and sizes checked, before anything is
// unpacked. A cabinet whose members are not all plain file names is
// refused whole, so that no name from it can reach outside the folder it is
// unpacked into; so is one of a set spanning several cabinets. Names are
// read in the encoding the member gives them (UTF-8, or the code page of
// the system that made the cabinet, which here is the system's ANSI code
// page) and kept as UTF-8, as the file system takes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::shell {

struct CabinetMember {
  std::string name;  // UTF-8
  std::string bytes;
};

// The most a cabinet may unpack to, in all.
inline constexpr size_t kCabinetMaxUnpacked = 256u << 20;

// A plain file name: not empty, not "." or "..", without "/", "\", ":" (a
// drive or a stream) or control characters.
bool IsPlainFileName(std::string_view name);

// Every member of the cabinet, in order; nothing (and the reason, which
// says what is wrong) when the bytes are not a readable cabinet, a member's
// name is longer than the format's 255 bytes, is no text of its encoding or
// is not a plain file name, two members share a name (ASCII case ignored),
// a member lies in a folder the cabinet lacks, or the members unpack to
// more than kCabinetMaxUnpacked bytes. Only the reasons about a member's
// name mention a name.
std::optional<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes, std::string* reason = nullptr);

}  // namespace folio::shell
