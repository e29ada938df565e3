// The update manager's rules for starting the installer and for what a page
// may change on the way.
#include "updatemanager/manager_rules.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "com/registry.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "installer/installed_module.h"
#include "net/signature.h"
#include "shell/accounts.h"
#include "shell/code_download.h"
#include "shell/folders.h"
#include "shell/handles.h"
#include "shell/process.h"

namespace folio::updatemanager {

namespace {

constexpr size_t kTrustZoneItemMax = 65535;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && core::StrIEqualAscii(text.substr(0, prefix.size()), prefix);
}

// The text after "http://" or "https://", or nothing.
std::optional<std::string_view> AfterWebScheme(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"})
    if (StartsNoCase(address, scheme)) return address.substr(scheme.size());
  return std::nullopt;
}

// Writes the value only where the user has none (of whatever type).
void SetDwordWhereMissing(const char16_t* key, const char16_t* name, DWORD value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
    const LSTATUS found = RegQueryValueExW(opened, name, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(opened);
    if (found == ERROR_SUCCESS) return;
  }
  com::RegSetDword(HKEY_CURRENT_USER, key, name, value);
}

}  // namespace

std::string AddressForCommandLine(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (char c : address) {
    if (c == ' ' || c == '"' || c == '\x7F') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string TitleForCommandLine(std::string_view title) {
  std::string out;
  for (char c : title)
    if (c != '\x7F' && c != '"') out += c;
  // Dropping one may join the pieces of another: repeat until none is left.
  static constexpr std::string_view kAllSite = "#AllSite=";
  for (size_t at = out.find(kAllSite); at != std::string::npos; at = out.find(kAllSite))
    out.erase(at, kAllSite.size());
  return out;
}

std::string InstallerParameters(const InstallerStart& start) {
  std::string text;
  if (!start.documentAddress.empty()) {
    text = AddressForCommandLine(start.documentAddress);
    if (!start.savedPath.empty()) text += " " + start.savedPath;
  }
  text += " " + std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(start.waitWindow)));
  if (!start.imagePath.empty()) text += " -Image\"" + start.imagePath + "\"";
  const std::string title = TitleForCommandLine(start.title);
  if (!title.empty()) text += std::string(" -Caption") + '\x7F' + title + '\x7F';
  if (start.allSiteNote == 1) text += " #AllSite=YES";
  else if (start.allSiteNote == 0) text += " #AllSite=NO";
  return text;
}

SignerCheck CheckInstallerSigner(const std::string& path, std::string_view publisher) {
  SignerCheck check;
  const net::SignatureCheck signature = net::VerifyFileSignature(path);
  if (!signature) {
    check.reason = signature.reason.empty() ? "no signature" : signature.reason;
    return check;
  }
  if (signature.signer != publisher) {
    check.reason = "signed by \"" + signature.signer + "\", not by \"" + std::string(publisher) + "\"";
    return check;
  }
  check.trusted = true;
  return check;
}

std::vector<std::string> SplitTrustZone(std::string_view text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == '\\') continue;
    if (c == ';') {
      items.push_back(std::move(item));
      item.clear();
      continue;
    }
    if (item.size() < kTrustZoneItemMax) item += c;
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

bool IsPageOwnPattern(std::string_view pattern, std::string_view pageHost) {
  const auto rest = AfterWebScheme(pattern);
  if (!rest || pageHost.empty()) return false;
  const std::string_view host = rest->substr(0, rest->find_first_of("/:?#"));
  return core::StrIEqualAscii(host, pageHost);
}

std::string ElevationParameters(std::string_view address) {
  const auto rest = AfterWebScheme(address);
  if (!rest || rest->empty() || rest->front() == '/') return {};
  for (char c : address)
    if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return {};
  return "\"" + std::string(address) + "\"";
}

std::vector<std::string> InstallerCandidates(const std::string& besideManager) {
  char buffer[1024];
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  const std::string system(buffer, n < sizeof buffer ? n : 0);
  return {besideManager, shell::DownloadedProgramFilesFolder() + "/DL4.exe", system + "/DL4.exe"};
}

std::string LocateInstaller(const std::vector<std::string>& candidates, const std::string& managerVersion) {
  for (const std::string& candidate : candidates) {
    std::string version;
    if (!candidate.empty() && installer::GetFileVersionText(candidate, version) && version == managerVersion)
      return candidate;
  }
  return {};
}

int GetElevationState() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT || info.dwMajorVersion <= 5) return 1;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 2;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!read) return 2;
  return elevation.TokenIsElevated ? 4 : 3;
}

bool PageHostAllowed(std::string_view host) {
  std::u16string setting;
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kManagerSettingsKey, kAllowedHostsValue, &setting) != ERROR_SUCCESS)
    return true;
  const std::string list = core::ToNarrow(setting, CP_UTF8);
  bool any = false;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string_view entry = std::string_view(list).substr(start, end - start);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (!entry.empty()) {
      any = true;
      if (core::StrIEqualAscii(entry, host)) return true;
    }
    start = end + 1;
  }
  return !any;
}

void ApplyBrowserSettings(bool maxScriptStatements, bool hangRecovery, bool allSitesCompatibility, int browserVersion) {
  if (maxScriptStatements)
    SetDwordWhereMissing(u"Software\\Microsoft\\Internet Explorer\\Styles", u"MaxScriptStatements", 0xFFFFFFFF);
  if (hangRecovery) SetDwordWhereMissing(u"Software\\Microsoft\\Internet Explorer\\Main", u"HangRecovery", 0);
  if (allSitesCompatibility && browserVersion >= 8)
    com::RegSetDword(HKEY_CURRENT_USER, u"Software\\Microsoft\\Internet Explorer\\BrowserEmulation",
                     u"AllSitesCompatibilityMode", 1);
}

}  // namespace folio::updatemanager
