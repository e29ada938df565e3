// The installer's deployment utilities: file-time texts and their
// comparison, long path names, folder creation, version texts, the browser's
// major version, a control's all-sites permission and the installer's own
// per-user options. The update manager compiles the same source.
//
// Texts are narrow, in the thread's ANSI code page. Paths use "/" between
// names (the platform's file calls also take "\" and drive letters).
//
// A time text is "%d-%02d-%02d %02d:%02d:%02d" (year, month, day, hour,
// minute, second) in local time; a version text is four decimal numbers
// joined by commas ("11,5,0,14").
#pragma once

#include <string>

#include "core/types.h"

namespace folio::installer {

// HKEY_CURRENT_USER key of the installer's options (DWORD values).
inline constexpr char16_t kInstallerOptionKey[] = u"Software\\DeltaLoad4";
// HKEY_LOCAL_MACHINE key of this installation's own settings.
inline constexpr char16_t kInstallerSettingsKey[] = u"SOFTWARE\\Folio\\Installer";

// 1 and the file's last-write time as a time text; 0 when the file cannot be
// opened for reading without sharing (out unchanged).
int GetFileTimeText(const std::string& path, std::string& timeText);

// The path rebuilt from the names the file system reports for each part,
// and its length; 0 and an empty text when a part does not exist.
int GetLongPathText(const std::string& path, std::string& longPath);

// 1 when the folder exists afterwards (every missing folder on the way is
// made), 0 otherwise.
int CreateDirectoryTree(const std::string& folder);

// 0 equal, -1 expected earlier, 1 expected later; -2 when the expected text
// is malformed or the probe file cannot be made. On an NTFS volume the texts
// are compared as they are; on any other the expected time first goes
// through the volume's own storage of times (a probe file in the folder).
int CompareFileTimeText(const std::string& expected, const std::string& actual, const std::string& folder);

// 0 equal, 1 a greater, -1 a smaller, -2 different numbers of fields (spaces
// ignored, fields compared as numbers).
int CompareVersionText(const std::string& a, const std::string& b);

// The browser's major version, -1 when it cannot be read.
int GetBrowserVersion();

// The per-user all-sites permission key of a control (CLSID text with
// braces, as given).
int IsControlAllowedOnAllSites(const std::string& clsid);
void AllowControlOnAllSites(const std::string& clsid);

void SetInstallerOption(const std::string& name, DWORD value);
// The DWORD, -1 when the key or the value is missing.
long long GetInstallerOption(const std::string& name);

}  // namespace folio::installer
