// Files named by page scripts: the one rule every component follows before
// it writes or reads a file whose path a page script gave it (an export, an
// import, a copy of received data, a saved report).
//
// A page from the local machine or from a trusted site (its zone, as
// net/url_zone.h answers it) may name any path: the file is the one it
// names. A page from any other zone, or one whose address is not known,
// gets the user's choice: the Save As dialog (or the Open dialog for a
// read) proposes the script's path, and only the path the user confirms is
// used. Without a confirmation nothing is written or read.
//
// A component calls it where it would open the file, with its page's
// address (common::GetContainerUrl of its client site):
//
//   LPWSTR page = nullptr;
//   common::GetContainerUrl(ClientSite(), &page);
//   shell::ScriptFileRequest request{page ? page : u"", path, shell::ScriptFileAccess::kWrite};
//   request.filter = u"xml files(*.xml)\0*.xml\0";
//   CoTaskMemFree(page);
//   std::optional<std::string> file = shell::ScriptFilePath(request);
//   if (!file) return;  // refused: the command does nothing more
//   ... open *file ...
//
// Paths as pages write them (Windows paths) reach the file system through
// LocalPath.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "core/windef.h"

namespace folio::shell {

// A file written (the Save As dialog, which asks before it replaces one),
// read (the Open dialog, of a file that exists), or read and written in
// place, as a database is (the Open dialog, which takes a new name too).
enum class ScriptFileAccess { kWrite, kRead, kReadWrite };

struct ScriptFileRequest {
  std::u16string_view pageUrl;  // the address of the page whose script named the file; empty when unknown
  std::u16string_view path;     // the path the script gave
  ScriptFileAccess access = ScriptFileAccess::kWrite;
  HWND owner = nullptr;            // the dialog's owner
  const WCHAR* filter = nullptr;   // the dialog's file types, pairs of texts each ended by a NUL
  const WCHAR* defaultExtension = nullptr;
};

// Whether a page at this address may name files itself.
bool PageMayNameFiles(std::u16string_view pageUrl);

// The local path of the file to use; nothing when the page may not name
// it and the user chose none.
std::optional<std::string> ScriptFilePath(const ScriptFileRequest& request);

// A path as pages and settings write it, as a path of this machine (UTF-8):
// "X:\dir\file" is $FOLIO_HOME/drive_x/dir/file (the drive's folder is
// made when missing, as a drive always exists); "/" and "\" both separate;
// "." and ".." are resolved, and a ".." never climbs above the drive's
// folder, as "C:\.." is "C:\" on Windows; a file: URL gives the path it
// names; any other path is kept as it is (a relative one stays relative to
// the working folder).
std::string LocalPath(std::u16string_view path);

}  // namespace folio::shell
