#include "shortcut/morvane_plugin.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "com/activation.h"
#include "com/apartment.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/wininet.h"
#include "shell/internet_shortcut.h"
#include "shell/script_files.h"
#include "shell/special_folders.h"
#include "win/messages.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::shortcut {

namespace {

constexpr std::string_view kKeys[] = {"ShortcutUrl", "ShortcutFileName", "ShortcutFileDesc", "DownloadUrl",
                                       "IcoFileName", "CacheLimit",       "DaysToKeep",       "Persistent"};
const std::string kNothing;
constexpr char16_t kTempFolder[] = u"C:\\temp";

// A text as the C library reads a number: blanks, a sign, the digits up to
// the first other character; 0 without digits.
DWORD LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;
  }
  return static_cast<DWORD>(negative ? -value : value);
}

// A folder of the user's (CSIDL), with "\" and the name.
std::u16string InFolder(int csidl, std::string_view name) {
  char folder[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return core::ToWide(std::string(folder) + "\\" + std::string(name), CP_ACP);
}

// Writes the value when it differs from the registry's (an unreadable
// value counts as 0); true when it wrote it.
bool WriteCacheValue(const char16_t* subKey, const char16_t* name, DWORD wanted) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  DWORD current = 0, type = 0, size = sizeof current;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&current), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof current)
    current = 0;
  bool changed = false;
  if (current != wanted) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted), sizeof wanted);
    changed = true;
  }
  RegCloseKey(key);
  return changed;
}

// Closes what the icon download opened, whatever happens.
struct InternetHandles {
  HINTERNET session = nullptr;
  HINTERNET request = nullptr;
  ~InternetHandles() {
    if (request) InternetCloseHandle(request);
    if (session) InternetCloseHandle(session);
  }
};

}  // namespace

bool IsPlainFileName(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  if (name.find("..") != std::string_view::npos) return false;
  return core::StrIEqualAscii(name.substr(name.size() - extension.size()), extension);
}

bool CMorvanePlugin::SetKey(std::string_view key, std::string_view value) {
  std::string* fields[] = {&m_shortcutUrl, &m_shortcutFileName, &m_shortcutFileDesc, &m_downloadUrl,
                           &m_icoFileName, &m_cacheLimit,       &m_daysToKeep,       &m_persistent};
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (!core::StrIEqualAscii(key, kKeys[i])) continue;
    if (fields[i] == &m_icoFileName && !IsPlainFileName(value, ".ico")) return false;
    if (fields[i] == &m_shortcutFileName && !IsPlainFileName(value, ".url")) return false;
    fields[i]->assign(value);
    return true;
  }
  return false;
}

const std::string& CMorvanePlugin::Value(std::string_view key) const {
  const std::string* fields[] = {&m_shortcutUrl, &m_shortcutFileName, &m_shortcutFileDesc, &m_downloadUrl,
                                 &m_icoFileName, &m_cacheLimit,       &m_daysToKeep,       &m_persistent};
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (core::StrIEqualAscii(key, kKeys[i])) return *fields[i];
  return kNothing;
}

bool CMorvanePlugin::ApplyCacheSettings() {
  struct Setting {
    const std::string& text;
    const char16_t* key;
    const char16_t* value;
  };
  const Setting settings[] = {
      {m_cacheLimit, u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content",
       u"CacheLimit"},
      {m_daysToKeep, u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Url History", u"DaysToKeep"},
      {m_persistent, u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache", u"Persistent"},
  };
  bool changed = false;
  for (const Setting& s : settings)
    if (!s.text.empty() && WriteCacheValue(s.key, s.value, LeadingNumber(s.text))) changed = true;
  if (changed) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored);
  }
  return changed;
}

bool DownloadToFile(std::string_view url, const std::string& file, std::u16string_view page) {
  InternetHandles h;
  h.session = InternetOpenA("WEB", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h.session) return false;
  if (!page.empty()) net::SetInternetPage(h.session, page);
  const std::string address(url);
  h.request = InternetOpenUrlA(h.session, address.c_str(), nullptr, 0,
                               INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (!h.request) return false;
  char status[4096] = {};
  DWORD length = sizeof status;
  if (!HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE, status, &length, nullptr) || std::string_view(status) != "200")
    return false;
  char contentLength[4096] = {};
  length = sizeof contentLength;
  HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_LENGTH, contentLength, &length, nullptr);  // read, not used

  // The icon is written under another name and takes its own only once
  // the whole body has come: a failed download leaves no part of it.
  const std::string partial = file + ".partial";
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(partial.c_str(), "wb"), &std::fclose);
  if (!out) return false;
  std::vector<char> piece(kIconPieceSize);
  bool complete = false;
  for (;;) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(h.request, &available, 0, 0)) break;
    DWORD read = 0;
    if (!InternetReadFile(h.request, piece.data(), std::min<DWORD>(available, kIconPieceSize), &read)) break;
    if (read == 0) {
      complete = true;
      break;
    }
    if (std::fwrite(piece.data(), 1, read, out.get()) != read) break;
  }
  const bool written = std::fflush(out.get()) == 0;
  out.reset();
  if (!complete || !written || std::rename(partial.c_str(), file.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

bool CMorvanePlugin::CreateDesktopShortcut() {
  const std::string iconUrl = m_downloadUrl + m_icoFileName;
  const std::u16string iconFile = InFolder(CSIDL_PERSONAL, m_icoFileName);
  const std::u16string shortcutFile = InFolder(CSIDL_DESKTOP, m_shortcutFileName);
  // A name that was never set is no file.
  if (m_icoFileName.empty() || iconFile.empty() || !DownloadToFile(iconUrl, shell::LocalPath(iconFile), m_page))
    return false;

  // The shortcut; a failure here is not reported.
  const bool ownApartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  shell::RegisterShellClasses();
  {
    com::ComPtr<IUniformResourceLocatorA> url;
    if (SUCCEEDED(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IUniformResourceLocatorA::iid,
                                   url.put_void())) &&
        SUCCEEDED(url->SetURL(m_shortcutUrl.c_str(), 0))) {
      auto link = url.As<IShellLinkA>();
      const std::string icon = core::ToNarrow(iconFile, CP_ACP);
      if (link && SUCCEEDED(link->SetIconLocation(icon.c_str(), 0)) &&
          SUCCEEDED(link->SetDescription(m_shortcutFileDesc.c_str())) && !m_shortcutFileName.empty())
        if (auto file = url.As<IPersistFile>()) {
          std::u16string path = shortcutFile.substr(0, MAX_PATH);
          file->Save(path.c_str(), TRUE);
        }
    }
  }
  if (ownApartment) CoUninitialize();
  return true;
}

std::string CMorvanePlugin::Run(int command, std::string_view arg1, std::string_view arg2) {
  switch (command) {
    case 0: return SetKey(arg1, arg2) ? std::string() : kError;
    case 1:
      ApplyCacheSettings();  // its outcome is not the answer
      return CreateDesktopShortcut() ? std::string() : kError;
    case 2: {
      const std::string folder = shell::LocalPath(kTempFolder);
      return ::mkdir(folder.c_str(), 0777) == 0 ? std::string() : kError;
    }
    case 3: {
      std::error_code ec;
      return std::filesystem::is_directory(shell::LocalPath(kTempFolder), ec) ? std::string() : kError;
    }
    case 4: {
      char folder[MAX_PATH] = {};
      if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) || !folder[0])
        return kError;
      return folder;
    }
    default: return kError;
  }
}

}  // namespace folio::shortcut
