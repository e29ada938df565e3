// The Internet Shortcut object (CLSID_InternetShortcut): a .url file that
// opens an address, with an icon and a description. It answers
// IUniformResourceLocatorA (the address), IShellLinkA (icon location and
// description; the link's other parts are not kept) and IPersistFile, which
// saves and loads the file in its INI form:
//
//   [InternetShortcut]
//   URL=http://host/app
//   IconFile=/home/me/.folio/Documents/app.ico
//   IconIndex=0
//   Comment=The application
//
// Texts are narrow, in the system ANSI code page, and the file holds them
// as they are. File paths are read as pages' paths are (shell::LocalPath).
//
// The class is one of the runtime's: RegisterShellClasses makes it
// creatable by CLSID without registration.
#pragma once

#include "com/object.h"
#include "com/persist.h"
#include "core/guid.h"
#include "core/types.h"
#include "core/windef.h"

inline constexpr CLSID CLSID_InternetShortcut = folio::core::MakeGuid("FBF23B40-E3F0-101B-8488-00AA003E56F8");

inline constexpr DWORD IURL_SETURL_FL_GUESS_PROTOCOL = 0x0001;
inline constexpr DWORD IURL_SETURL_FL_USE_DEFAULT_PROTOCOL = 0x0002;

struct IUniformResourceLocatorA : IUnknown {
  FOLIO_IID("FBF23B80-E3F0-101B-8488-00AA003E56F8");
  virtual HRESULT SetURL(LPCSTR pcszURL, DWORD dwInFlags) = 0;
  // A copy from the task allocator; S_FALSE and null without an address.
  virtual HRESULT GetURL(LPSTR* ppszURL) = 0;
  virtual HRESULT InvokeCommand(void* purlici) = 0;

 protected:
  ~IUniformResourceLocatorA() = default;
};

struct IShellLinkA : IUnknown {
  FOLIO_IID("000214EE-0000-0000-C000-000000000046");
  virtual HRESULT GetPath(LPSTR pszFile, int cch, void* pfd, DWORD fFlags) = 0;
  virtual HRESULT GetIDList(void** ppidl) = 0;
  virtual HRESULT SetIDList(const void* pidl) = 0;
  virtual HRESULT GetDescription(LPSTR pszName, int cch) = 0;
  virtual HRESULT SetDescription(LPCSTR pszName) = 0;
  virtual HRESULT GetWorkingDirectory(LPSTR pszDir, int cch) = 0;
  virtual HRESULT SetWorkingDirectory(LPCSTR pszDir) = 0;
  virtual HRESULT GetArguments(LPSTR pszArgs, int cch) = 0;
  virtual HRESULT SetArguments(LPCSTR pszArgs) = 0;
  virtual HRESULT GetHotkey(WORD* pwHotkey) = 0;
  virtual HRESULT SetHotkey(WORD wHotkey) = 0;
  virtual HRESULT GetShowCmd(int* piShowCmd) = 0;
  virtual HRESULT SetShowCmd(int iShowCmd) = 0;
  virtual HRESULT GetIconLocation(LPSTR pszIconPath, int cch, int* piIcon) = 0;
  virtual HRESULT SetIconLocation(LPCSTR pszIconPath, int iIcon) = 0;
  virtual HRESULT SetRelativePath(LPCSTR pszPathRel, DWORD dwReserved) = 0;
  virtual HRESULT Resolve(HWND hwnd, DWORD fFlags) = 0;
  virtual HRESULT SetPath(LPCSTR pszFile) = 0;

 protected:
  ~IShellLinkA() = default;
};

struct IPersistFile : IPersist {
  FOLIO_IID("0000010B-0000-0000-C000-000000000046");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPCOLESTR pszFileName, DWORD dwMode) = 0;
  virtual HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
  virtual HRESULT SaveCompleted(LPCOLESTR pszFileName) = 0;
  virtual HRESULT GetCurFile(LPOLESTR* ppszFileName) = 0;

 protected:
  ~IPersistFile() = default;
};
FOLIO_INTERFACE_BASE(IPersistFile, IPersist);

namespace folio::shell {

// Makes the shell's classes (the Internet Shortcut) creatable by CLSID in
// this process; calling it again changes nothing.
void RegisterShellClasses();

}  // namespace folio::shell
