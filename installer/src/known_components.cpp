#include "installer/known_components.h"

#include <cstdio>

#include "com/registry.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "installer/registration.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "text_util.h"

namespace folio::installer {

namespace {

constexpr char kPreApproved[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved\\";
constexpr char kClasses[] = "SOFTWARE\\Classes\\";
// Fixed paths, as the code download of that time wrote them.
constexpr char16_t kAtlUsage[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\C:/WINDOWS/System32/atl.dll";
constexpr char16_t kSharedDlls[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kSharedDllsConflict[] = "C:\\Windows\\Downloaded Program Files\\CONFLICT.%d\\";

std::string Dpf() {
  char buffer[1024];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0) + "/Downloaded Program Files/";
}

bool HasEnding(const std::string& path, const char* ending) {
  size_t n = std::strlen(ending);
  return path.size() >= n && core::StrIEqualAscii(std::string_view(path).substr(path.size() - n), ending);
}

std::string InfOf(const std::string& path) { return path.substr(0, path.size() - 4) + ".inf"; }

bool ValueExists(HKEY key, const std::string& name) {
  const std::u16string wide = Wide(name);
  return RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

CKnownComponents::CKnownComponents() {
  const std::string dpf = Dpf();
  auto machine = [](const std::string& clsid, const std::vector<std::string>& classes, size_t count) {
    std::vector<std::string> keys{kPreApproved + clsid};
    for (size_t i = 0; i < count && i < classes.size(); ++i) keys.push_back(kClasses + classes[i]);
    return keys;
  };

  Control rivoroz{"RiVoroz", "{2A99B1B3-E263-4a00-A167-C1B967716DE2}", {}, {}, {dpf + "RiVoroz.dll"}};
  rivoroz.classesKeys = {"Chart.RiVoroz",
                         "Chart.RiVoroz.1",
                         "Chart.RiVorozProp",
                         "Chart.RiVorozProp.1",
                         "CLSID\\{2A99B1B3-E263-4a00-A167-C1B967716DE2}",
                         "CLSID\\{AAD05C03-D80E-4fbf-A967-4CD1A07ACA0F}",
                         "TypeLib\\{7F5F0799-9CAC-477C-BC98-8E19230D39EC}"};
  rivoroz.machineKeys = machine(rivoroz.clsid, rivoroz.classesKeys, rivoroz.classesKeys.size());

  Control plotryn{"Plotryn", "{75B5421D-15E1-43FA-990D-C7847D1077F0}", {}, {}, {dpf + "Plotryn.dll"}};
  plotryn.classesKeys = {"CLSID\\{75B5421D-15E1-43FA-990D-C7847D1077F0}",
                         "Interface\\{32D23975-90B2-4166-95ED-F79B2B1AAF5D}",
                         "Interface\\{752D35FA-2144-436C-BDC1-6A315BC1ED4C}",
                         "TypeLib\\{9CDCCBC7-3E56-4F30-A119-727071854508}",
                         "Plotryn.Plotryn",
                         "Plotryn.Plotryn.1"};
  // No SOFTWARE\Classes key for the ".1" program identifier.
  plotryn.machineKeys = machine(plotryn.clsid, plotryn.classesKeys, 5);

  Control plotrynU{"PlotrynU", "{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}", {}, {}, {dpf + "PlotrynU.dll"}};
  plotrynU.classesKeys = {"CLSID\\{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}",
                          "Interface\\{07035654-F596-4C5C-B7C4-6E267F7487F7}",
                          "Interface\\{93AE0484-705D-406B-ACD4-F6A4D5F9BA05}",
                          "TypeLib\\{F34EAFB8-84C4-4A41-89A7-C5FB47558B59}",
                          "PlotrynU.PlotrynU",
                          "PlotrynU.PlotrynU.1"};
  plotrynU.machineKeys = machine(plotrynU.clsid, plotrynU.classesKeys, plotrynU.classesKeys.size());

  Control tee{"TeeChart", "{B6C10489-FB89-11D4-93C9-006008A7EED4}", {}, {}, {}};
  for (const char* clsid : {"{1FDB3FEB-A12B-4A8F-9BA7-CC342949D9AF}", "{24890DC3-0AB0-11D5-93E7-006008A7EED4}",
                            "{2C37B0AD-0FF7-4E18-BF8A-B43469A2C414}", "{4061F8F2-1D1C-11D5-9401-006008A7EED4}",
                            "{A92B03A8-D509-4D2F-A953-B26ED8498AB0}", "{B6C10489-FB89-11D4-93C9-006008A7EED4}",
                            "{B6C1052D-FB89-11D4-93C9-006008A7EED4}", "{B6C10530-FB89-11D4-93C9-006008A7EED4}",
                            "{B6C10531-FB89-11D4-93C9-006008A7EED4}", "{B6C10532-FB89-11D4-93C9-006008A7EED4}",
                            "{C4BB55C5-9F2C-4B46-86F3-F3BB52A83B4E}", "{F069C83A-876F-4C9D-B540-D761428606DB}"})
    tee.classesKeys.push_back(std::string("CLSID\\") + clsid);
  for (const char* progId : {"TeeChart.ChartEditorPanel", "TeeChart.ChartGrid", "TeeChart.ChartGridNavigator",
                             "TeeChart.ChartPageNavigator", "TeeChart.SeriesTextSource", "TeeChart.TChart",
                             "TeeChart.TeeCommander", "TeeChart.TeeEditor", "TeeChart.TeeListBox",
                             "TeeChart.TeePreviewer", "TeeChart.TeePreviewPanel"}) {
    tee.classesKeys.push_back(progId);
    tee.classesKeys.push_back(std::string(progId) + ".5");
  }
  tee.classesKeys.push_back("TypeLib\\{B6C10482-FB89-11D4-93C9-006008A7EED4}");
  tee.machineKeys = machine(tee.clsid, tee.classesKeys, tee.classesKeys.size());
  const char* teeFiles[] = {"TeeChart5.ocx", "TeeChart5070.ocx", "TeeChart5070M.ocx", "TeeChart5070N.ocx",
                            "TeeChart5070U.ocx"};
  for (const char* f : teeFiles) tee.files.push_back(dpf + f);
  for (int n = 1; n <= 4; ++n)
    for (const char* f : teeFiles) tee.files.push_back(dpf + "CONFLICT." + std::to_string(n) + "/" + f);

  m_controls = {std::move(rivoroz), std::move(plotryn), std::move(plotrynU), std::move(tee)};
  m_sharedUseFiles = {"RiVoroz.dll",       "Plotryn.dll",       "PlotrynU.dll",      "TeeChart5.ocx",
                      "TeeChart5070.ocx", "TeeChart5070M.ocx", "TeeChart5070N.ocx", "TeeChart5070U.ocx"};
}

const CKnownComponents::Control& CKnownComponents::Of(const char* name) const {
  for (const auto& c : m_controls)
    if (c.name == name) return c;
  return m_controls.front();
}

int CKnownComponents::IsAnyPresent() const { return IsAnyRegistered() || IsAnyFilePresent() ? 1 : 0; }

int CKnownComponents::IsAnyRegistered() const {
  for (const auto& c : m_controls)
    if (!GetInprocServerPath(c.clsid).empty()) return 1;
  for (const char* name : {"TeeChart", "RiVoroz", "Plotryn", "PlotrynU"}) {
    const Control& c = Of(name);
    for (const auto* list : {&c.classesKeys, &c.machineKeys}) {
      HKEY root = list == &c.classesKeys ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE;
      for (const auto& key : *list) {
        HKEY open = nullptr;
        if (RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_ALL_ACCESS, &open) == ERROR_SUCCESS) {
          RegCloseKey(open);
          return 1;
        }
      }
    }
  }
  return CleanSharedUseEntries(true);
}

int CKnownComponents::IsAnyFilePresent() const {
  for (const char* name : {"TeeChart", "RiVoroz", "Plotryn", "PlotrynU"})
    for (const auto& path : Of(name).files)
      if (KnownFileExists(path)) return 1;
  return 0;
}

int CKnownComponents::RemoveAll() const {
  UnregisterControls();
  DeleteRegistryKeys();
  DeleteFiles();
  CleanSharedUseEntries(false);
  return 1;
}

void CKnownComponents::UnregisterControls() const {
  CRegsvr32 regsvr;
  for (const auto& c : m_controls) {
    const std::string path = GetInprocServerPath(c.clsid);
    if (path.empty()) continue;
    regsvr.Unregister(path);
    DeleteFileA(path.c_str());
  }
}

void CKnownComponents::DeleteRegistryKeys() const {
  for (const char* name : {"TeeChart", "RiVoroz", "Plotryn", "PlotrynU"}) {
    const Control& c = Of(name);
    for (const auto& key : c.classesKeys) DeleteKeyTree(HKEY_CLASSES_ROOT, key);
    for (const auto& key : c.machineKeys) DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
  }
}

void CKnownComponents::DeleteFiles() const {
  for (const char* name : {"TeeChart", "RiVoroz", "Plotryn", "PlotrynU"})
    for (const auto& path : Of(name).files)
      if (KnownFileExists(path)) DeleteKnownFile(path);
}

int CKnownComponents::CleanSharedUseEntries(bool test) const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAtlUsage, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    for (const auto& c : m_controls) {
      if (!ValueExists(key, c.clsid)) continue;
      if (test) {
        RegCloseKey(key);
        return 1;
      }
      RegDeleteValueW(key, Wide(c.clsid).c_str());
    }
    RegCloseKey(key);
  }
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  for (int n = 1; n <= 4; ++n) {
    char prefix[128];
    std::snprintf(prefix, sizeof prefix, kSharedDllsConflict, n);
    for (const auto& file : m_sharedUseFiles) {
      const std::string name = prefix + file;
      if (!ValueExists(key, name)) continue;
      if (test) {
        RegCloseKey(key);
        return 1;
      }
      RegDeleteValueW(key, Wide(name).c_str());
    }
  }
  RegCloseKey(key);
  return 0;
}

std::string GetInprocServerPath(const std::string& clsid) {
  std::u16string path;
  com::RegGetString(HKEY_CLASSES_ROOT, Wide("CLSID\\" + clsid + "\\InprocServer32"), u"", &path);
  std::string text = Narrow(path);
  return text.size() < 260 ? text : std::string();
}

int KnownFileExists(const std::string& path) {
  auto exists = [](const std::string& p) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(p.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  };
  if (exists(path)) return 1;
  if ((HasEnding(path, ".dll") || HasEnding(path, ".ocx")) && exists(InfOf(path))) return 1;
  return 0;
}

int DeleteKnownFile(const std::string& path) {
  DeleteFileA(path.c_str());
  if (HasEnding(path, ".dll") || HasEnding(path, ".ocx")) DeleteFileA(InfOf(path).c_str());
  return 1;
}

void DeleteKeyTree(HKEY root, const std::string& key) {
  const std::u16string path = Wide(key);
  HKEY open = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &open) != ERROR_SUCCESS) return;
  for (;;) {
    WCHAR name[261];
    DWORD size = 261;
    if (RegEnumKeyExW(open, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string child = key + "\\" + Narrow(std::u16string_view(name, size));
    DeleteKeyTree(root, child);
    if (com::RegKeyExists(root, Wide(child))) break;  // it would not go: stop rather than loop
  }
  RegCloseKey(open);
  RegDeleteKeyW(root, path.c_str());
}

}  // namespace folio::installer
