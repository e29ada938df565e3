// What is installed of a component: the module registered for a class and
// the version record of a file.
#pragma once

#include <string>

namespace folio::installer {

struct InstalledModule {
  std::string version;  // "%d,%d,%d,%d"
  std::string folder;   // without the last separator
  std::string fileName;
};

// The module a class identifier (braced registry form) is registered with:
// 1 and its version, folder and file name (in the form the file system
// spells them); 0 when the class is not registered or its module has no
// version record.
int GetInstalledModule(const std::string& clsid, InstalledModule& module);

// 1 and "%d,%d,%d,%d" of the file's fixed version record, or 0.
int GetFileVersionText(const std::string& path, std::string& version);

}  // namespace folio::installer
