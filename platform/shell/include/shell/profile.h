// Initialisation files (INI, and the INF files of downloaded code) as the
// kernel's profile calls read them: "[section]" lines, "key=value" lines,
// ";" comments; section and key names matched without regard to ASCII case,
// blanks around names and values dropped, a value in matching quotes
// without them; the first of repeated sections or keys counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::shell {

// A parsed file: each section with its lines in order.
class IniFile {
 public:
  struct Line {
    std::string key;    // blanks dropped; the whole line when it has no "="
    std::string value;  // blanks dropped; quotes kept
    bool hasValue = false;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

  static IniFile Parse(std::string_view text);
  // Empty when the file cannot be read.
  static std::optional<IniFile> Load(const std::string& path);

  const std::vector<Section>& sections() const { return m_sections; }
  const Section* Find(std::string_view section) const;
  // The value of a key, quotes taken off; nothing when absent.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

 private:
  std::vector<Section> m_sections;
};

}  // namespace folio::shell

// No section: the section names; no key: the section's key names (each
// ended by a zero, one more zero at the end). A missing key gives the
// default without its trailing blanks. The answer is cut to fit and counts
// the characters copied without the final zero(s).
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
// The section's lines ("key=value" as written, comments left out), each
// ended by a zero, one more zero at the end.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The key's value read as a decimal number (leading digits, an optional
// sign); the default when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
