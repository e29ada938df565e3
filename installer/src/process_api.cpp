#include "installer/process_api.h"

#include "core/wtext.h"
#include "text_util.h"
#include "win/module.h"
#include "win/module_names.h"

namespace folio::installer {

int CSimpleProcessAPI::Load() {
  Unload();
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
  m_EnumProcessModules = &::EnumProcessModules;
  m_GetModuleFileNameExA = &::GetModuleFileNameExA;
  m_enumerator = Enumerator::ProcessStatus;
  return 1;
}

void CSimpleProcessAPI::Unload() {
  m_EnumProcessModules = nullptr;
  m_GetModuleFileNameExA = nullptr;
  m_enumerator = Enumerator::None;
}

int CSimpleProcessAPI::EnumModules(DWORD processId, std::vector<std::u16string>& list) {
  list.clear();
  if (m_enumerator != Enumerator::ProcessStatus || !m_EnumProcessModules || !m_GetModuleFileNameExA) return 0;
  HANDLE process =
      processId ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId) : GetCurrentProcess();
  if (!process) return 0;
  std::vector<HMODULE> modules(4096);
  DWORD needed = 0;
  int result = 0;
  if (m_EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
    size_t count = std::min<size_t>(needed / sizeof(HMODULE), modules.size());
    for (size_t i = 0; i < count; ++i) {
      char path[260];
      if (!m_GetModuleFileNameExA(process, modules[i], path, sizeof path)) continue;
      list.push_back(core::ToUpperAscii(Wide(path)));
      result = 1;
    }
  }
  if (processId) CloseHandle(process);
  return result;
}

int IsModuleLoadedInProcess(const std::string& moduleName, DWORD processId) {
  if (moduleName.empty()) return 0;
  CSimpleProcessAPI api;
  std::vector<std::u16string> modules;
  if (!api.EnumModules(processId, modules)) return 0;
  std::string wanted = core::Utf16ToUtf8(Wide(moduleName));
  for (const auto& path : modules) {
    std::string file = core::Utf16ToUtf8(path);
    file = file.substr(file.find_last_of('/') + 1);
    if (win::ModuleFileNameMatches(file, wanted)) return 1;
  }
  return 0;
}

}  // namespace folio::installer
