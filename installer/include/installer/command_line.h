// The installer's command line, as the update manager builds it:
//
//   ADDRESS [SOURCE] WINDOW [ -Image"PATH"] [ -Caption<7F>TEXT<7F>] [ #AllSite=YES| #AllSite=NO]
//
// ADDRESS is the install information's address, SOURCE where to read it
// (the address again when absent), WINDOW the manager's wait window in
// decimal. Only that form (4) starts an installation; the others are told
// apart so that the refusal can go where it may be seen.
#pragma once

#include <functional>
#include <string>

#include "core/windef.h"

namespace folio::installer {

struct CInstallerCommandLine {
  // 0 refused, 1 a word alone, 2 nothing (the document beside the program),
  // 3 a window number alone, 4 an address with the manager's window.
  int StartMode = 0;
  std::string DocumentAddress;
  std::string DocumentSource;
  HWND ManagerWindow = nullptr;
  std::string ImagePath;
  std::string CaptionText;
  int ApplyAllSite = -1;  // the " #AllSite=" part: 1 YES, 0 NO, -1 absent
};

// Reads the text after the program's own word (searches are exact and find
// the first occurrence). `programFolder` is the folder of the program file;
// `isWindow` tells whether a number names a live window.
CInstallerCommandLine ParseCommandLine(std::string text, const std::string& programFolder,
                                       const std::function<bool(HWND)>& isWindow);

// The text after a command line's first word (the program), which ends at
// the next blank or, quoted, at the closing quote; blanks after it skipped.
std::string ArgumentsOf(const std::string& commandLine);

}  // namespace folio::installer
