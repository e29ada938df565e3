// CEnvManager: what every document-host control of a process shares. The
// first manager makes the process page tree with its fixed folders; the
// mapping table is loaded once per process (from the first control's table
// address, or the table built into the library) and handed out as an
// immutable snapshot that each translation holds for its document, so a
// table released with the last control is never freed under a translation
// still running (the broker's threads read it too). When the last manager
// goes, the stores go with it and the next control starts afresh.
//
//   CEnvManager manager;
//   manager.Initialize(window, frameProvider);
//   manager.LoadTable(transMap.empty() ? nullptr : &transMap, pageUrl);
//   MappingTableRef table = CEnvManager::Table();   // for one document
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/unknown.h"
#include "core/windef.h"
#include "dochost/store/page_tree.h"

namespace folio::dochost {

// LoadTable's answers besides 0, 1 (a parse error) and the page tree's codes.
inline constexpr int ENV_NO_WINDOW = 12;       // Initialize without a window
inline constexpr int ENV_TABLE_HTTP = 21;      // the table's address answered no table
inline constexpr int ENV_NO_BUILTIN = 33;      // the built-in table cannot be read

// A parsed mapping table; nothing changes it after its parse.
struct MappingTable {
  PageTreeHolder holder;
  const CPTree* tree() const { return holder.tree; }
};
using MappingTableRef = std::shared_ptr<const MappingTable>;

// A client area's record: the browser window it covers and the control's window.
struct ClientAreaRecord {
  HWND browserWindow;
  HWND controlWindow;
};

// Builds the window-format vocabulary (WINFORMAT) under the tree's root.
int BuildWindowFormats(CPTree& tree);

class CEnvManager {
 public:
  CEnvManager();
  ~CEnvManager();
  CEnvManager(const CEnvManager&) = delete;
  CEnvManager& operator=(const CEnvManager&) = delete;

  // Keeps the window and makes the process page tree when there is none:
  // 0, ENV_NO_WINDOW, or the page tree's code.
  int Initialize(HWND window, IUnknown* frameProvider);
  // Loads the process's table unless it is loaded: 0, ENV_TABLE_HTTP,
  // ENV_NO_BUILTIN, 1 for a parse error (each failure told once in a
  // "VMap Table Error" box, ENV_NO_BUILTIN excepted), or the page tree's code.
  int LoadTable(const std::u16string* tableUrl, const std::u16string& pageUrl);
  // Ends this manager's part; the last one releases the stores. The
  // destructor calls it.
  void Destroy();

  // The process's table (null when none is loaded) and page tree.
  static MappingTableRef Table();
  static CPTree* PageTree();
  // Changes to the process page tree are made under this lock.
  static std::mutex& PageTreeLock();
  static int LiveManagers();

  bool TableLoaded() const { return m_tableLoaded; }

  // The frame side's stores (frames/window_formats.cpp).
  // The names of `text` (";" between them, case aside) looked up in the
  // WINFORMAT table `table` ("Show", "Style", "Frame", "WinSort", "Event"):
  // the OR of their values; PT_NOTFOUND when no name was found.
  int WinFormatValue(LPCWSTR table, LPCWSTR text, DWORD* value) const;
  // A page's public value: a name keeps its first value (PT_EXISTS).
  int SetPublicData(LPCWSTR name, const BYTE* bytes, int length);
  int RemovePublicData(LPCWSTR name);
  bool GetPublicData(LPCWSTR name, std::string* bytes) const;
  // PT_EXISTS when the browser window has a record already.
  int SetClientArea(HWND browserWindow, HWND controlWindow);
  int RemoveClientArea(HWND browserWindow);
  bool GetClientArea(HWND browserWindow, ClientAreaRecord* record) const;

  // The control's frame windows, filled by the frame-window registry.
  std::vector<HWND> windows;  // most recently activated first
  HWND mainWindow = nullptr;
  int tabIndex = 0;
  PageFolder* ownNode = nullptr;  // the control's node under FFWH
  std::map<std::u16string, std::u16string> frameNames, targetNames;

 private:
  HWND m_window = nullptr;
  bool m_tableLoaded = false;
  bool m_destroyed = false;
  com::ComPtr<IUnknown> m_frameProvider;
};

}  // namespace folio::dochost
