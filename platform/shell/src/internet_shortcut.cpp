#include "shell/internet_shortcut.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "com/activation.h"
#include "com/class_factory.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "shell/profile.h"
#include "shell/script_files.h"

namespace folio::shell {

namespace {

constexpr std::string_view kSection = "[InternetShortcut]";

// A text into a caller's buffer of cch bytes, cut to fit.
HRESULT CopyOut(const std::string& text, LPSTR buffer, int cch) {
  if (!buffer || cch <= 0) return E_INVALIDARG;
  const size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return S_OK;
}

class InternetShortcut final : public com::Object<IUniformResourceLocatorA, IShellLinkA, IPersistFile> {
 public:
  // IUniformResourceLocatorA
  HRESULT SetURL(LPCSTR pcszURL, DWORD) override {
    m_url = pcszURL ? pcszURL : "";
    m_dirty = true;
    return S_OK;
  }
  HRESULT GetURL(LPSTR* ppszURL) override {
    if (!ppszURL) return E_POINTER;
    *ppszURL = nullptr;
    if (m_url.empty()) return S_FALSE;
    auto* copy = static_cast<LPSTR>(CoTaskMemAlloc(m_url.size() + 1));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, m_url.c_str(), m_url.size() + 1);
    *ppszURL = copy;
    return S_OK;
  }
  HRESULT InvokeCommand(void*) override { return E_NOTIMPL; }

  // IShellLinkA: the address is the link's path; icon and description are
  // kept; the rest has no meaning for an Internet shortcut.
  HRESULT GetPath(LPSTR pszFile, int cch, void*, DWORD) override { return CopyOut(m_url, pszFile, cch); }
  HRESULT GetIDList(void** ppidl) override {
    if (ppidl) *ppidl = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetIDList(const void*) override { return E_NOTIMPL; }
  HRESULT GetDescription(LPSTR pszName, int cch) override { return CopyOut(m_description, pszName, cch); }
  HRESULT SetDescription(LPCSTR pszName) override {
    m_description = pszName ? pszName : "";
    m_dirty = true;
    return S_OK;
  }
  HRESULT GetWorkingDirectory(LPSTR pszDir, int cch) override { return CopyOut("", pszDir, cch); }
  HRESULT SetWorkingDirectory(LPCSTR) override { return E_NOTIMPL; }
  HRESULT GetArguments(LPSTR pszArgs, int cch) override { return CopyOut("", pszArgs, cch); }
  HRESULT SetArguments(LPCSTR) override { return E_NOTIMPL; }
  HRESULT GetHotkey(WORD* pwHotkey) override {
    if (!pwHotkey) return E_POINTER;
    *pwHotkey = 0;
    return S_OK;
  }
  HRESULT SetHotkey(WORD) override { return E_NOTIMPL; }
  HRESULT GetShowCmd(int* piShowCmd) override {
    if (!piShowCmd) return E_POINTER;
    *piShowCmd = 1;  // SW_SHOWNORMAL
    return S_OK;
  }
  HRESULT SetShowCmd(int) override { return E_NOTIMPL; }
  HRESULT GetIconLocation(LPSTR pszIconPath, int cch, int* piIcon) override {
    if (piIcon) *piIcon = m_iconIndex;
    return CopyOut(m_iconFile, pszIconPath, cch);
  }
  HRESULT SetIconLocation(LPCSTR pszIconPath, int iIcon) override {
    m_iconFile = pszIconPath ? pszIconPath : "";
    m_iconIndex = iIcon;
    m_dirty = true;
    return S_OK;
  }
  HRESULT SetRelativePath(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT Resolve(HWND, DWORD) override { return S_OK; }
  HRESULT SetPath(LPCSTR pszFile) override { return SetURL(pszFile, 0); }

  // IPersistFile
  HRESULT GetClassID(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_InternetShortcut;
    return S_OK;
  }
  HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
  HRESULT Load(LPCOLESTR pszFileName, DWORD) override {
    if (!pszFileName) return E_INVALIDARG;
    const std::optional<IniFile> file = IniFile::Load(LocalPath(pszFileName));
    if (!file) return STG_E_FILENOTFOUND;
    const std::string_view section = kSection.substr(1, kSection.size() - 2);
    std::string url = file->Value(section, "URL").value_or("");
    std::string iconFile = file->Value(section, "IconFile").value_or("");
    std::string description = file->Value(section, "Comment").value_or("");
    const int iconIndex =
        static_cast<int>(core::ParseInt64(file->Value(section, "IconIndex").value_or("0")).value_or(0));
    m_url = std::move(url);
    m_iconFile = std::move(iconFile);
    m_iconIndex = iconIndex;
    m_description = std::move(description);
    m_file = pszFileName;
    m_dirty = false;
    return S_OK;
  }
  HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) override {
    std::u16string file = pszFileName ? std::u16string(pszFileName) : m_file;
    if (file.empty()) return E_INVALIDARG;
    std::string text(kSection);
    text += "\r\nURL=" + m_url + "\r\n";
    if (!m_iconFile.empty()) {
      text += "IconFile=" + m_iconFile + "\r\n";
      text += "IconIndex=" + std::to_string(m_iconIndex) + "\r\n";
    }
    if (!m_description.empty()) text += "Comment=" + m_description + "\r\n";
    // Written whole under another name first: a failure leaves no half file.
    const std::string path = LocalPath(file);
    const std::string partial = path + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush()) {
        std::remove(partial.c_str());
        return STG_E_WRITEFAULT;
      }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
      std::remove(partial.c_str());
      return STG_E_WRITEFAULT;
    }
    if (fRemember || !pszFileName) {
      m_file = file;
      m_dirty = false;
    }
    return S_OK;
  }
  HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
  HRESULT GetCurFile(LPOLESTR* ppszFileName) override {
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = core::TaskMemString(m_file);
    if (!*ppszFileName) return E_OUTOFMEMORY;
    return m_file.empty() ? S_FALSE : S_OK;
  }

 private:
  std::string m_url;
  std::string m_iconFile;
  int m_iconIndex = 0;
  std::string m_description;
  std::u16string m_file;
  bool m_dirty = false;
};

HRESULT InternetShortcutClassObject(REFIID riid, void** ppv) {
  auto factory = com::Make<com::ClassFactory<InternetShortcut>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

}  // namespace

void RegisterShellClasses() {
  static std::once_flag once;
  std::call_once(once, [] { com::RegisterRuntimeClass(CLSID_InternetShortcut, &InternetShortcutClassObject); });
}

}  // namespace folio::shell
