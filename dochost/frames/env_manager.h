// CEnvManager: a host control's share of what every document-host control
// of a process shares (the process stores of maptable/process_stores.h),
// and the frame windows' registry over them. The first manager makes the
// process page tree with its fixed folders; the mapping table is loaded
// once per process (from the first control's table address, or the table
// built into the library). When the last manager goes, the stores go with
// it and the next control starts afresh.
//
//   CEnvManager manager;
//   manager.Initialize(window, frameProvider);
//   manager.LoadTable(transMap.empty() ? nullptr : &transMap, pageUrl);
//   MappingTableRef table = CEnvManager::Table();   // for one document
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/unknown.h"
#include "core/windef.h"
#include "dochost/frames/frame_registry.h"
#include "dochost/maptable/process_stores.h"
#include "dochost/store/key_map.h"
#include "dochost/store/page_tree.h"
#include "dochost/store/tab_index.h"

namespace folio::dochost {

// LoadTable's answers besides 0, 1 (a parse error) and the page tree's codes.
inline constexpr int ENV_NO_WINDOW = 12;       // Initialize without a window
inline constexpr int ENV_TABLE_HTTP = 21;      // the table's address answered no table
inline constexpr int ENV_NO_BUILTIN = 33;      // the built-in table cannot be read

// A client area's record: the browser window it covers and the control's window.
struct ClientAreaRecord {
  HWND browserWindow;
  HWND controlWindow;
};

// Builds the window-format vocabulary (WINFORMAT) under the tree's root.
int BuildWindowFormats(CPTree& tree);

class CEnvManager : public CProcessStores {
 public:
  CEnvManager();
  ~CEnvManager();
  CEnvManager(const CEnvManager&) = delete;
  CEnvManager& operator=(const CEnvManager&) = delete;

  // Keeps the window, makes the process page tree when there is none and
  // registers the control (RegisterControl): 0 or ENV_TOP_WINDOW when the
  // control is set up; ENV_NO_WINDOW, or the page tree's code.
  int Initialize(HWND window, IUnknown* frameProvider);
  // Loads the process's table unless it is loaded: 0, ENV_TABLE_HTTP,
  // ENV_NO_BUILTIN, 1 for a parse error (each failure told once in a
  // "VMap Table Error" box, ENV_NO_BUILTIN excepted), or the page tree's code.
  int LoadTable(const std::u16string* tableUrl, const std::u16string& pageUrl);
  // Ends this manager's part; the last one releases the stores. The
  // destructor calls it.
  void Destroy();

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
  static int SetClientArea(HWND browserWindow, HWND controlWindow);
  static int RemoveClientArea(HWND browserWindow);
  static bool GetClientArea(HWND browserWindow, ClientAreaRecord* record);
  // A host control's thread under "__QUILLON_THREAD__" (its id in
  // lower-case hexadecimal); the page tree's code.
  static int RegisterThread(DWORD threadId);
  static int UnregisterThread(DWORD threadId);
  // Where a window's WM_NCACTIVATE goes on to: for a host control's window
  // or its registered ancestor, the active child frame of its folder; for
  // an unregistered window, when browsers run a thread per window, the
  // window activated last. Null when it goes nowhere (or to itself).
  static HWND NcActivateTarget(HWND window, int browserVersion);

  // The window object of the page that hosts the application.
  IDispatch* OuterWindow() const { return m_outerWindow.get(); }
  void SetOuterWindow(IDispatch* window) { m_outerWindow = window; }

  // The frame-window registry (frames/frame_registry.cpp). Codes: 0, the
  // page tree's, ENV_TOP_WINDOW, ENV_NOT_IN_LIST.
  // The control's folder and the records of its window (role 1) and of the
  // window three levels above it, or the highest one (role 0);
  // ENV_TOP_WINDOW when the window has no parent.
  int RegisterControl(HWND hostWindow, IUnknown* provider);
  // A frame's folder under its parent's (parentWindow null: the frame
  // window's parent), its record, the frame index; the frame goes to the
  // head of the activation list and is activated. 1 for a missing id,
  // provider or window, or an id taken under that parent; PT_NOTFOUND when
  // the parent window is not registered.
  int RegisterFrame(LPCWSTR frameId, IUnknown* provider, HWND frameWindow, HWND parentWindow, int unitFlag);
  // Removes the window's folder (its frames go with it) and its record. The
  // control's own window gives up this manager's share of the stores.
  int UnregisterFrame(HWND window);
  // The window's record, or null; valid until the registry changes.
  const FrameWindowRecord* FrameOfWindow(HWND window) const;
  int RemoveFrameWindowRecord(HWND window);
  // The data of the window's frame folder (null for a host control's window).
  FrameFolderData* FrameDataOfWindow(HWND window) const;
  // The provider of the window's folder (not AddRef'd), or null.
  IUnknown* ProviderOfWindow(HWND window) const;
  // The unit flag of the activation entry of the window's parent frame.
  int ParentUnitFlag(HWND window) const;
  // Whether the window's frame has a child frame of that id.
  bool HasChild(HWND window, LPCWSTR frameId) const;
  // The frame index: the folders of the frames that carry an id.
  int AddFrameIndex(LPCWSTR frameId, PageFolder* folder);
  int RemoveFrameIndex(LPCWSTR frameId, PageFolder* folder);
  int RemoveFrameIndexOfWindow(HWND window);
  std::vector<PageFolder*> FramesWithId(LPCWSTR frameId) const;

  // The activation list: the control's frame windows, the one activated
  // last at the head.
  HWND TopWindow() const;
  int InsertWindow(HWND window, PageFolder* folder, int unitFlag);
  int MoveToTop(HWND window);
  int RemoveWindow(HWND window);
  void ClearWindows() { m_activation.clear(); }
  std::vector<HWND> Windows() const;
  // Makes the window the active frame (nothing when it is at the head
  // already): the previous one is told it lost activation, the new one is
  // brought up with its ancestors, focused and told. ENV_NOT_IN_LIST.
  int Activate(HWND window);
  // The host control's own frame window, at the head of the list.
  void SetMainWindow(HWND window);
  HWND MainWindow() const { return m_mainWindow; }
  HWND ControlWindow() const { return m_window; }
  PageFolder* OwnFolder() const { return m_ownFolder; }
  CTabIndex& TabIndex() { return m_tabIndex; }
  // The keys down, as the control's keyboard handling records them, and the
  // key maps that act whatever frame is active.
  CKeyMap& KeyTracker() { return m_keyTracker; }
  CUserKeyMap& GlobalKeyMaps() { return m_globalKeyMaps; }

  std::map<std::u16string, std::u16string> frameNames, targetNames;

 private:
  HWND m_window = nullptr;
  bool m_tableLoaded = false;
  bool m_destroyed = false;
  com::ComPtr<IUnknown> m_frameProvider;
  com::ComPtr<IDispatch> m_outerWindow;

  struct Activation {
    HWND window;
    PageFolder* folder;
    int unitFlag;
  };
  std::list<Activation>::iterator FindActivation(HWND window);
  void RemoveControlFolder(PageFolder* own);
  void ActivationSteps(HWND previous, HWND next, int unitFlag);
  std::list<Activation> m_activation;
  HWND m_mainWindow = nullptr;
  PageFolder* m_ownFolder = nullptr;
  CTabIndex m_tabIndex;
  CKeyMap m_keyTracker;
  CUserKeyMap m_globalKeyMaps;
};

}  // namespace folio::dochost
