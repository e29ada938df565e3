#include "shell/version.h"
#include "core/hresult.h"
#include "core/wtext.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kSectionName[] = ".folio.version";
// A bound on what a version lookup reads of a file it does not trust.
constexpr std::uint64_t kMaxNameTable = 1 << 20;

class File {
 public:
  explicit File(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (m_fd >= 0) ::close(m_fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return m_fd >= 0; }
  // Exactly `size` bytes at `offset`, or false.
  bool Read(std::uint64_t offset, void* out, std::uint64_t size) const {
    auto* p = static_cast<char*>(out);
    while (size > 0) {
      ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
      if (n <= 0) return false;
      p += n;
      offset += static_cast<std::uint64_t>(n);
      size -= static_cast<std::uint64_t>(n);
    }
    return true;
  }

 private:
  int m_fd;
};

bool ValidRecord(const VS_FIXEDFILEINFO& info) {
  return info.dwSignature == VS_FFI_SIGNATURE && info.dwStrucVersion >= VS_FFI_STRUCVERSION;
}

// Finds the version record in an ELF file of this machine's class and byte
// order; every offset and size is checked against what can be read.
bool ReadRecord(const File& file, VS_FIXEDFILEINFO& out) {
  Elf64_Ehdr header;
  if (!file.Read(0, &header, sizeof header)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB))
    return false;
  if (header.e_shoff == 0 || header.e_shnum == 0 ||
      header.e_shentsize < sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    return false;

  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::uint64_t i = 0; i < header.e_shnum; ++i)
    if (!file.Read(header.e_shoff + i * header.e_shentsize, &sections[i], sizeof(Elf64_Shdr))) return false;

  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_type == SHT_NOBITS || names.sh_size == 0 || names.sh_size > kMaxNameTable) return false;
  std::string table(names.sh_size, '\0');
  if (!file.Read(names.sh_offset, table.data(), table.size())) return false;
  table.push_back('\0');  // a name that runs to the end still ends

  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= names.sh_size || std::strcmp(table.c_str() + s.sh_name, kSectionName) != 0) continue;
    if (s.sh_type == SHT_NOBITS || s.sh_size < sizeof(VS_FIXEDFILEINFO)) return false;
    return file.Read(s.sh_offset, &out, sizeof out) && ValidRecord(out);
  }
  return false;
}

bool RecordOf(LPCWSTR path, VS_FIXEDFILEINFO& out) {
  if (!path || !*path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  File file(folio::core::Utf16ToUtf8(path));
  if (!file.ok()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!ReadRecord(file, out)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

// The version block of a file: its record, one translation (Korean,
// Unicode) and the string table of that translation, which holds the file
// version as text.
constexpr WORD kLanguage = 0x0412;
constexpr WORD kCodePage = 0x04B0;
constexpr size_t kVersionTextSize = 48;

struct VersionBlock {
  VS_FIXEDFILEINFO fixed;
  WORD translation[2];
  char16_t fileVersion[kVersionTextSize];
};

VersionBlock BlockOf(const VS_FIXEDFILEINFO& info) {
  VersionBlock block{};
  block.fixed = info;
  block.translation[0] = kLanguage;
  block.translation[1] = kCodePage;
  using folio::core::FormatUInt;
  const std::u16string text =
      FormatUInt(HIWORD(info.dwFileVersionMS)) + u"," + FormatUInt(LOWORD(info.dwFileVersionMS)) + u"," +
      FormatUInt(HIWORD(info.dwFileVersionLS)) + u"," + FormatUInt(LOWORD(info.dwFileVersionLS));
  std::memcpy(block.fileVersion, text.data(), std::min(text.size(), kVersionTextSize - 1) * sizeof(char16_t));
  return block;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  VS_FIXEDFILEINFO info;
  return RecordOf(lptstrFilename, info) ? sizeof(VersionBlock) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  VS_FIXEDFILEINFO info;
  if (!RecordOf(lptstrFilename, info)) return FALSE;
  if (dwLen < sizeof(VersionBlock)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const VersionBlock block = BlockOf(info);
  std::memcpy(lpData, &block, sizeof block);
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (lplpBuffer) *lplpBuffer = nullptr;
  if (puLen) *puLen = 0;
  if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen) return FALSE;
  auto* block = static_cast<VersionBlock*>(const_cast<void*>(pBlock));
  if (!ValidRecord(block->fixed)) return FALSE;
  const std::u16string_view name(lpSubBlock);
  if (name == u"\\") {
    *lplpBuffer = &block->fixed;
    *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (EqualNoCase(name, u"\\VarFileInfo\\Translation")) {
    *lplpBuffer = block->translation;
    *puLen = sizeof block->translation;
    return TRUE;
  }
  // "\StringFileInfo\<language><code page>\FileVersion", in hexadecimal.
  char16_t table[9];
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  const DWORD id = (static_cast<DWORD>(block->translation[0]) << 16) | block->translation[1];
  for (int i = 0; i < 8; ++i) table[i] = kDigits[(id >> (28 - 4 * i)) & 0xF];
  table[8] = 0;
  const std::u16string stringName = u"\\StringFileInfo\\" + std::u16string(table) + u"\\FileVersion";
  if (EqualNoCase(name, stringName)) {
    *lplpBuffer = block->fileVersion;
    *puLen = static_cast<UINT>(std::char_traits<char16_t>::length(block->fileVersion) + 1);
    return TRUE;
  }
  return FALSE;
}

namespace folio::shell {

std::u16string FileVersionText(const std::u16string& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data())) return {};
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return {};
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  using core::FormatUInt;
  return FormatUInt(HIWORD(info->dwFileVersionMS)) + u"," + FormatUInt(LOWORD(info->dwFileVersionMS)) + u"," +
         FormatUInt(HIWORD(info->dwFileVersionLS)) + u"," + FormatUInt(LOWORD(info->dwFileVersionLS));
}

}  // namespace folio::shell
