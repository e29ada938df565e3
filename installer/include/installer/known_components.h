// The chart components that conflict with the platform's own (RiVoroz,
// Plotryn, PlotrynU and TeeChart 5), wherever the code download or an
// earlier installer left them: registry keys, pre-approval entries,
// shared-use counters, and files in the Downloaded Program Files folder and
// its CONFLICT.n subfolders. The update manager carries the same table.
#pragma once

#include <string>
#include <vector>

#include "com/registry.h"

namespace folio::installer {

class CKnownComponents {
 public:
  struct Control {
    std::string name;
    std::string clsid;
    std::vector<std::string> classesKeys;  // under HKEY_CLASSES_ROOT
    std::vector<std::string> machineKeys;  // under HKEY_LOCAL_MACHINE
    std::vector<std::string> files;
  };

  CKnownComponents();

  int IsAnyPresent() const;
  int IsAnyRegistered() const;
  int IsAnyFilePresent() const;
  // Removes everything, in four stages; always 1.
  int RemoveAll() const;
  // In test mode: 1 when a shared-use value of a control is there; in
  // removal mode: deletes them.
  int CleanSharedUseEntries(bool test) const;

  // RiVoroz, Plotryn, PlotrynU, TeeChart.
  const std::vector<Control>& controls() const { return m_controls; }
  const std::vector<std::string>& sharedUseFiles() const { return m_sharedUseFiles; }

 private:
  const Control& Of(const char* name) const;
  void UnregisterControls() const;
  void DeleteRegistryKeys() const;
  void DeleteFiles() const;

  std::vector<Control> m_controls;
  std::vector<std::string> m_sharedUseFiles;
};

// The default value of CLSID\<clsid>\InprocServer32 (empty when missing).
std::string GetInprocServerPath(const std::string& clsid);
// 1 when the file exists, or, for a ".dll" or ".ocx" path, its ".inf".
int KnownFileExists(const std::string& path);
// Deletes the file and, for a ".dll" or ".ocx" path, its ".inf"; 1.
int DeleteKnownFile(const std::string& path);
// Deletes a key with everything under it, subkey by subkey.
void DeleteKeyTree(HKEY root, const std::string& key);

}  // namespace folio::installer
