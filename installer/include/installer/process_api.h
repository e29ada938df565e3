// The modules loaded in a running process, for finding the browsers that
// hold a component the installer is about to replace.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "shell/process.h"

namespace folio::installer {

// Lists the module paths of a process through the process-status entry
// points. The platform is of the NT family, so the process-status variant is
// always the one chosen; the snapshot variant exists only as a choice that
// is never made here.
class CSimpleProcessAPI {
 public:
  enum class Enumerator { None, ProcessStatus, Snapshot };

  CSimpleProcessAPI() { Load(); }
  virtual ~CSimpleProcessAPI() { Unload(); }
  CSimpleProcessAPI(const CSimpleProcessAPI&) = delete;
  CSimpleProcessAPI& operator=(const CSimpleProcessAPI&) = delete;

  // 1 when the entry points were taken. No privilege is raised: reading the
  // module list of a process needs none beyond the right to read its map.
  int Load();
  void Unload();
  Enumerator enumerator() const { return m_enumerator; }

  // The module paths of a process (0: this one), upper-cased; 1 when at
  // least one path was listed.
  int EnumModules(DWORD processId, std::vector<std::u16string>& list);

 private:
  Enumerator m_enumerator = Enumerator::None;
  // Entry points; a call through a missing one answers 0.
  BOOL (*m_EnumProcessModules)(HANDLE, HMODULE*, DWORD, LPDWORD) = nullptr;
  DWORD (*m_GetModuleFileNameExA)(HANDLE, HMODULE, LPSTR, DWORD) = nullptr;
};

// 1 when a module of the process has exactly that file name (ASCII case
// ignored; "X.dll" also names "libX.so"); an empty name matches nothing.
int IsModuleLoadedInProcess(const std::string& moduleName, DWORD processId);

}  // namespace folio::installer
