// Registering a component library in the installer's own process, and
// removing an installed component again: its files, the records the code
// download leaves (SharedDLLs, ModuleUsage, the Code Store Database, the INF
// files of the Downloaded Program Files folder), emptied CONFLICT folders,
// old report controls and an old imaging library; and where install-folder
// texts with path macros lead.
//
// Paths use "/" between names; the Windows folder, the system folder and the
// temporary folder are the platform's (shell/folders.h).
#pragma once

#include <string>

#include "core/types.h"
#include "installer/update_info.h"

namespace folio::installer {

// What the removal operations need of the program that runs them: its
// status line, its language, the RemoveReport option, and the closing of
// browser windows that hold a module.
class IRemovalHost {
 public:
  virtual ~IRemovalHost() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual bool Korean() const = 0;
  virtual bool RemoveReport() const = 0;
  virtual void CloseBrowsersUsing(const std::string& moduleName) = 0;
};

class CRegsvr32 {
 public:
  virtual ~CRegsvr32() = default;
  // 1 when the library's DllRegisterServer ran and succeeded. A library is
  // loaded only when the signature beside it (its path plus ".p7s") is a
  // trusted publisher's.
  int Register(const std::string& path);
  // 1 when DllUnregisterServer of an installed library ran and succeeded.
  int Unregister(const std::string& path);
};

// The page host that unregisters libraries in a process of its own: the
// value "PageHost" of the installer's settings, or "folio" beside this
// program or along PATH.
std::string PageHostProgram();

// Unregisters the file of that name in the folder by running the page host's
// "regsvr -u" as a child process, ended when it has not finished after
// `timeoutMs`. 0 when the folder was read to its end, -1 when it cannot be
// read, -2 when the reading broke off.
int UnregisterFileInFolder(const std::string& folder, const std::string& file, DWORD timeoutMs = 60000);
// Deletes the file of that name in the folder, and for the INF of that name
// the files its [Add.Code] names (in the Downloaded Program Files folder, or
// the system folder for DestDir 11; a name that is not a plain file name is
// passed over) and then the INF. Results as above.
int DeleteInstalledFiles(const std::string& folder, const std::string* file, const std::string* inf);
int DeleteSharedDllsEntry(const std::string& file);
int DeleteDistributionUnit(const std::string& clsid);
int DeleteModuleUsageEntry(const std::string& file);
// Removes the emptied CONFLICT folders below the folder: 0, -1, -2 as above,
// -3 when a conflict folder could not be removed.
int RemoveConflictFolders(const std::string& folder);
// The INF that came with an installed library: "X.dll" and "libX.so" came
// with "X.inf"; other names are kept.
std::string InfNameOf(const std::string& file);
// Removes an installed module or INF and its records.
int RemoveInstalledItem(IRemovalHost& host, const std::string& itemName, const CDependencyinfo& item);
// With the RemoveReport option: removes the report controls at or below
// their threshold versions, then the old imaging libraries. 1; 0 when the
// option is off.
int RemoveOldReportControls(IRemovalHost& host);
// Whether a report control at or below its threshold version (or one whose
// module has no version record) is registered: what the update manager
// asks before it decides that nothing needs the installer.
bool HasOldReportControls();
// Deletes the old imaging libraries of the folder that carry exactly the
// listed version and time. 1.
int RemoveOldImagingDlls(const std::string& folder);
// The folder an install-folder text leads to (path macros with exact
// case; see the installer's guide). An empty text is the per-user component
// folder.
std::string ResolveInstallFolder(const std::string& text, bool redirect, bool system);

}  // namespace folio::installer
