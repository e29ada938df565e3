#include "shell/cabinet.h"

#include "core/wtext.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace folio::shell {

namespace {

std::nullopt_t Refuse(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return std::nullopt;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::optional<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes, std::string* reason) {
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  if (!reader) return Refuse(reason, "out of memory");
  archive_read_support_format_cab(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    return Refuse(reason, "not a cabinet");
  std::vector<CabinetMember> members;
  size_t total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return Refuse(reason, "the cabinet is damaged");
    const char* name = archive_entry_pathname(entry);
    CabinetMember member;
    member.name = name ? name : "";
    if (!IsPlainFileName(member.name)) return Refuse(reason, "a member is not a plain file name: " + member.name);
    for (const auto& other : members)
      if (core::StrIEqualAscii(other.name, member.name)) return Refuse(reason, "two members named " + member.name);
    char buffer[65536];
    for (;;) {
      la_ssize_t n = archive_read_data(reader.get(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) return Refuse(reason, "the cabinet is damaged");
      total += static_cast<size_t>(n);
      if (total > kCabinetMaxUnpacked) return Refuse(reason, "the cabinet unpacks to too much");
      member.bytes.append(buffer, static_cast<size_t>(n));
    }
    members.push_back(std::move(member));
  }
  if (members.empty()) return Refuse(reason, "the cabinet holds nothing");
  return members;
}

}  // namespace folio::shell
