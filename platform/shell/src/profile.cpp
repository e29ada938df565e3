#include "shell/profile.h"

#include "core/ascii_text.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/folders.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace folio::shell {

namespace {

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Copies zero-ended texts one after another, with one more zero at the end,
// into a buffer of `size` characters; the count as the profile calls answer.
DWORD CopyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  if (size == 1) {
    out[0] = 0;
    return 0;
  }
  DWORD at = 0;
  for (const auto& item : items) {
    if (at + item.size() + 2 > size) {
      // Cut: what fits of this item, then the two zeros.
      DWORD room = size - 2 - at;
      std::memcpy(out + at, item.data(), room);
      out[size - 2] = 0;
      out[size - 1] = 0;
      return size - 2;
    }
    std::memcpy(out + at, item.data(), item.size());
    at += static_cast<DWORD>(item.size());
    out[at++] = 0;
  }
  out[at] = 0;
  return at;
}

DWORD CopyText(std::string_view text, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return n;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile file;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = core::TrimRight(core::TrimLeft(text.substr(start, end - start)), " \t\r");
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      std::string_view name = core::TrimRight(core::TrimLeft(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)), " \t\r");
      file.m_sections.push_back(Section{std::string(name), {}});
      current = &file.m_sections.back();
      continue;
    }
    if (!current) continue;  // lines before the first section belong to none
    Line entry;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      entry.key = std::string(line);
    } else {
      entry.key = std::string(core::TrimRight(core::TrimLeft(line.substr(0, equals)), " \t\r"));
      entry.value = std::string(core::TrimRight(core::TrimLeft(line.substr(equals + 1)), " \t\r"));
      entry.hasValue = true;
    }
    current->lines.push_back(std::move(entry));
  }
  return file;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  for (const auto& s : m_sections)
    if (core::StrIEqualAscii(s.name, section)) return &s;
  return nullptr;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  for (const auto& line : s->lines)
    if (line.hasValue && core::StrIEqualAscii(line.key, key)) return Unquoted(line.value);
  return std::nullopt;
}

}  // namespace folio::shell

using folio::shell::IniFile;

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  std::optional<IniFile> file = lpFileName ? IniFile::Load(folio::shell::FileSystemPathA(lpFileName)) : std::nullopt;
  if (!file) SetLastError(ERROR_FILE_NOT_FOUND);
  if (!lpAppName) {
    std::vector<std::string> names;
    if (file)
      for (const auto& s : file->sections()) names.push_back(s.name);
    return folio::shell::CopyList(names, lpReturnedString, nSize);
  }
  if (!lpKeyName) {
    std::vector<std::string> keys;
    if (file)
      if (const auto* s = file->Find(lpAppName))
        for (const auto& line : s->lines)
          if (line.hasValue) keys.push_back(line.key);
    return folio::shell::CopyList(keys, lpReturnedString, nSize);
  }
  if (file)
    if (auto value = file->Value(lpAppName, folio::core::TrimRight(folio::core::TrimLeft(lpKeyName), " \t\r")))
      return folio::shell::CopyText(*value, lpReturnedString, nSize);
  std::string_view fallback = lpDefault ? std::string_view(lpDefault) : std::string_view();
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return folio::shell::CopyText(fallback, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  std::vector<std::string> lines;
  std::optional<IniFile> file = lpFileName ? IniFile::Load(folio::shell::FileSystemPathA(lpFileName)) : std::nullopt;
  if (file && lpAppName)
    if (const auto* s = file->Find(lpAppName))
      for (const auto& line : s->lines) lines.push_back(line.hasValue ? line.key + "=" + line.value : line.key);
  return folio::shell::CopyList(lines, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::optional<IniFile> file = lpFileName ? IniFile::Load(folio::shell::FileSystemPathA(lpFileName)) : std::nullopt;
  if (!file || !lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  auto value = file->Value(lpAppName, lpKeyName);
  if (!value) return static_cast<UINT>(nDefault);
  return static_cast<UINT>(std::strtol(value->c_str(), nullptr, 10));
}
