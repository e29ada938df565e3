// The environment manager's frame-window registry: host controls and frames
// registered in the process page tree, the frame index, and the activation
// list with its activation rules.
#include "dochost/frames/frame_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "com/ptr.h"
#include "common/browser_window.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

constexpr char16_t kFrameWindows[] = u"/FFWH";
constexpr char16_t kFrameIndex[] = u"/__P-FRAME_INDEX__";

// An entry of the frame index: the folders of the frames that carry one id.
struct FrameIndexList {
  std::vector<PageFolder*> folders;
};

FrameWindowRecord* RecordOf(CPTree* tree, HWND window) {
  PageFolder* folder = tree ? tree->ResolvePath(kFrameWindows, nullptr) : nullptr;
  PageEntry* entry = nullptr;
  if (!folder || tree->Find(folder, WindowKey(window).c_str(), &entry) != PT_FOUND || !entry || !entry->data ||
      entry->size != static_cast<int>(sizeof(FrameWindowRecord)))
    return nullptr;
  return static_cast<FrameWindowRecord*>(entry->data);
}

int RemoveRecord(CPTree* tree, HWND window) {
  PageFolder* folder = tree ? tree->ResolvePath(kFrameWindows, nullptr) : nullptr;
  return folder ? tree->Remove(folder, WindowKey(window).c_str()) : PT_FAILED;
}

int InsertRecord(CPTree* tree, HWND window, PageFolder* folder, int role, LPCWSTR frameId) {
  PageFolder* records = tree->ResolvePath(kFrameWindows, nullptr);
  if (!records) return PT_NOFOLDER;
  FrameWindowRecord record{};
  record.window = window;
  record.folder = folder;
  record.role = role;
  if (frameId) {
    const size_t length = std::char_traits<char16_t>::length(frameId);
    std::memcpy(record.frameId, frameId, std::min<size_t>(length, kFrameIdLength - 1) * sizeof(WCHAR));
  }
  return tree->Insert(records, WindowKey(window).c_str(), &record, sizeof record, KIND_FRAME_WINDOW);
}

FrameIndexList* IndexOf(CPTree* tree, LPCWSTR frameId) {
  PageFolder* index = tree ? tree->ResolvePath(kFrameIndex, nullptr) : nullptr;
  PageEntry* entry = nullptr;
  if (!index || tree->Find(index, frameId, &entry) != PT_FOUND || !entry || entry->kind != KIND_FRAME_INDEX)
    return nullptr;
  return static_cast<FrameIndexList*>(entry->data);
}

int RemoveIndex(CPTree* tree, LPCWSTR frameId, PageFolder* folder) {
  FrameIndexList* list = IndexOf(tree, frameId);
  if (!list) return PT_NOTFOUND;
  auto at = std::find(list->folders.begin(), list->folders.end(), folder);
  if (at == list->folders.end()) return PT_NOTFOUND;
  list->folders.erase(at);
  if (list->folders.empty()) tree->Remove(tree->ResolvePath(kFrameIndex, nullptr), frameId);
  return PT_OK;
}

// The data of a host control's or a frame's folder (both hold the active
// child in their third field), or null.
HWND* ActiveChildSlot(PageFolder* folder) {
  if (!folder || !folder->data) return nullptr;
  if (folder->dataKind == KIND_FRAME_FOLDER && folder->dataSize == static_cast<int>(sizeof(FrameFolderData)))
    return &static_cast<FrameFolderData*>(folder->data)->activeChild;
  if (folder->dataKind == KIND_CONTROL_FOLDER && folder->dataSize == static_cast<int>(sizeof(ControlFolderData)))
    return &static_cast<ControlFolderData*>(folder->data)->activeChild;
  return nullptr;
}

FrameFolderData* FrameData(PageFolder* folder) {
  if (!folder || !folder->data || folder->dataKind != KIND_FRAME_FOLDER ||
      folder->dataSize != static_cast<int>(sizeof(FrameFolderData)))
    return nullptr;
  return static_cast<FrameFolderData*>(folder->data);
}

void FreeProvider(IUnknown* provider) {
  com::ComPtr<IDispatch> frameProvider;
  if (SUCCEEDED(provider->QueryInterface(IID_IFrameProvider, reinterpret_cast<void**>(frameProvider.put())))) {
    DISPPARAMS none{};
    frameProvider->Invoke(DISPID_FRAME_RESOURCE_FREE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
  }
  provider->Release();
}

}  // namespace

std::u16string WindowKey(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  return core::Utf8ToUtf16(text);
}

int ReleaseRegistryData(LPCWSTR name, void** data, int size, DWORD kind) {
  if (!data || !*data) return PT_OK;
  switch (kind) {
    case KIND_CONTROL_FOLDER:
      if (size == static_cast<int>(sizeof(ControlFolderData)))
        if (IUnknown* reference = std::exchange(static_cast<ControlFolderData*>(*data)->reference, nullptr))
          reference->Release();
      break;
    case KIND_FRAME_FOLDER: {
      if (size != static_cast<int>(sizeof(FrameFolderData))) break;
      auto* frame = static_cast<FrameFolderData*>(*data);
      // While the whole tree goes there is nothing left to tidy in it.
      if (CPTree* tree = CEnvManager::PageTree()) {
        if (FrameWindowRecord* record = RecordOf(tree, frame->frameWindow); record && name)
          RemoveIndex(tree, name, record->folder);
        RemoveRecord(tree, frame->frameWindow);
        if (frame->secondWindow) RemoveRecord(tree, frame->secondWindow);
      }
      if (IUnknown* provider = std::exchange(frame->provider, nullptr)) {
        if (IsWindow(frame->frameWindow)) DestroyWindow(frame->frameWindow);
        FreeProvider(provider);
      }
      if (IDispatch* page = std::exchange(frame->pageWindow, nullptr)) page->Release();
      break;
    }
    case KIND_FRAME_INDEX:
      if (size == 0) delete static_cast<FrameIndexList*>(std::exchange(*data, nullptr));
      break;
    default: break;
  }
  return PT_OK;
}

int CEnvManager::RegisterControl(HWND hostWindow, IUnknown* provider) {
  if (!hostWindow) return ENV_NO_WINDOW;
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  if (!tree) return PT_NOFOLDER;
  // The window three levels above the control's, or the highest there is.
  HWND ancestor = hostWindow;
  for (int level = 0; level < 3; ++level) {
    HWND parent = GetParent(ancestor);
    if (!parent) break;
    ancestor = parent;
  }
  if (RecordOf(tree, hostWindow)) return PT_EXISTS;
  PageFolder* folder = nullptr;
  if (int code = tree->CreateFolder(tree->GetRoot(), &folder, WindowKey(hostWindow).c_str(), 10); code != PT_OK)
    return code;
  const ControlFolderData data{hostWindow, ancestor, hostWindow, provider, nullptr};
  if (int code = tree->SetFolderData(folder, &data, sizeof data, KIND_CONTROL_FOLDER); code != PT_OK) {
    tree->Remove(tree->GetRoot(), folder->name);
    return code;
  }
  if (int code = InsertRecord(tree, hostWindow, folder, FRAME_ROLE_HOST, nullptr); code != PT_OK) {
    tree->Remove(tree->GetRoot(), folder->name);
    return code;
  }
  m_ownFolder = folder;
  if (ancestor == hostWindow) return ENV_TOP_WINDOW;
  // Controls of one page share their ancestor: the first one's record stands.
  InsertRecord(tree, ancestor, folder, FRAME_ROLE_ANCESTOR, nullptr);
  return PT_OK;
}

void CEnvManager::RemoveControlFolder(PageFolder* own) {
  CPTree* tree = PageTree();
  if (!tree || !own) return;
  if (own->dataKind == KIND_CONTROL_FOLDER && own->dataSize == static_cast<int>(sizeof(ControlFolderData))) {
    const ControlFolderData data = *static_cast<ControlFolderData*>(own->data);
    for (HWND window : {data.hostWindow, data.ancestorWindow})
      if (FrameWindowRecord* record = RecordOf(tree, window); record && record->folder == own)
        RemoveRecord(tree, window);
  }
  const std::u16string name = own->name;
  tree->Remove(own->parent, name.c_str());
}

int CEnvManager::RegisterFrame(LPCWSTR frameId, IUnknown* provider, HWND frameWindow, HWND parentWindow,
                               int unitFlag) {
  if (!frameId || !*frameId || !provider || !frameWindow) return PT_FAILED;
  // An id must fit its record whole.
  if (std::char_traits<char16_t>::length(frameId) >= static_cast<size_t>(kFrameIdLength)) return PT_FAILED;
  if (!parentWindow) parentWindow = GetParent(frameWindow);
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  FrameWindowRecord* parent = RecordOf(tree, parentWindow);
  if (!parent) return PT_NOTFOUND;
  if (RecordOf(tree, frameWindow)) return PT_FAILED;  // a window is one frame only
  PageFolder* folder = nullptr;
  if (tree->CreateFolder(parent->folder, &folder, frameId, 2) != PT_OK) return PT_FAILED;
  // No provider in the folder data until the records stand: a folder removed
  // on the way must not destroy the window or free the provider.
  const FrameFolderData data{frameWindow, nullptr, nullptr, nullptr, nullptr};
  if (tree->SetFolderData(folder, &data, sizeof data, KIND_FRAME_FOLDER) != PT_OK ||
      InsertRecord(tree, frameWindow, folder, FRAME_ROLE_FRAME, frameId) != PT_OK) {
    tree->Remove(folder->parent, frameId);
    return PT_NOMEMORY;
  }
  provider->AddRef();
  FrameData(folder)->provider = provider;
  AddFrameIndex(frameId, folder);

  const HWND previous = TopWindow();
  m_activation.push_front({frameWindow, folder, unitFlag});
  ActivationSteps(previous, frameWindow, unitFlag);
  return PT_OK;
}

int CEnvManager::UnregisterFrame(HWND window) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  if (!tree) return PT_FAILED;
  FrameWindowRecord* record = RecordOf(tree, window);
  if (!record) return PT_NOTFOUND;
  PageFolder* folder = record->folder;
  if (folder == m_ownFolder) {
    Destroy();
    return PT_OK;
  }
  RemoveWindow(window);
  // The folder's release removes the record with the frame's others.
  if (folder && folder->parent) {
    const std::u16string name = folder->name;
    tree->Remove(folder->parent, name.c_str());
  }
  RemoveRecord(tree, window);
  return PT_OK;
}

HWND CEnvManager::NcActivateTarget(HWND window, int browserVersion) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  if (!tree) return nullptr;
  HWND target = nullptr;
  if (const FrameWindowRecord* record = RecordOf(tree, window)) {
    // Frame windows look after their own activation.
    if (record->role != FRAME_ROLE_ANCESTOR && record->role != FRAME_ROLE_HOST) return nullptr;
    if (HWND* slot = ActiveChildSlot(record->folder)) target = *slot;
  } else if (browserVersion >= 7) {
    PageFolder* root = tree->GetRoot();
    if (root && root->dataKind == KIND_ROOT_RECORD && root->dataSize == static_cast<int>(sizeof(RootRecord)))
      target = static_cast<RootRecord*>(root->data)->lastActivated;
  }
  return target == window ? nullptr : target;
}

const FrameWindowRecord* CEnvManager::FrameOfWindow(HWND window) const {
  std::lock_guard lock(PageTreeLock());
  return RecordOf(PageTree(), window);
}

int CEnvManager::RemoveFrameWindowRecord(HWND window) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  return tree ? RemoveRecord(tree, window) : PT_FAILED;
}

FrameFolderData* CEnvManager::FrameDataOfWindow(HWND window) const {
  std::lock_guard lock(PageTreeLock());
  const FrameWindowRecord* record = RecordOf(PageTree(), window);
  return record ? FrameData(record->folder) : nullptr;
}

IUnknown* CEnvManager::ProviderOfWindow(HWND window) const {
  std::lock_guard lock(PageTreeLock());
  const FrameWindowRecord* record = RecordOf(PageTree(), window);
  if (!record || !record->folder) return nullptr;
  if (FrameFolderData* frame = FrameData(record->folder)) return frame->provider;
  PageFolder* folder = record->folder;
  if (folder->dataKind == KIND_CONTROL_FOLDER && folder->dataSize == static_cast<int>(sizeof(ControlFolderData)))
    return static_cast<ControlFolderData*>(folder->data)->provider;
  return nullptr;
}

int CEnvManager::ParentUnitFlag(HWND window) const {
  std::lock_guard lock(PageTreeLock());
  const FrameWindowRecord* record = RecordOf(PageTree(), window);
  PageFolder* parent = record && record->folder ? record->folder->parent : nullptr;
  for (const Activation& entry : m_activation)
    if (parent && entry.folder == parent) return entry.unitFlag;
  return 0;
}

bool CEnvManager::HasChild(HWND window, LPCWSTR frameId) const {
  if (!frameId) return false;
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  const FrameWindowRecord* record = RecordOf(tree, window);
  PageEntry* entry = nullptr;
  return record && record->folder && tree->Find(record->folder, frameId, &entry) == PT_FOUND && entry &&
         (entry->kind & PAGE_FOLDER);
}

int CEnvManager::AddFrameIndex(LPCWSTR frameId, PageFolder* folder) {
  if (!frameId || !folder) return PT_NULL_ARGUMENT;
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  PageFolder* index = tree ? tree->ResolvePath(kFrameIndex, nullptr) : nullptr;
  if (!index) return PT_NOFOLDER;
  if (FrameIndexList* list = IndexOf(tree, frameId)) {
    list->folders.push_back(folder);
    return PT_OK;
  }
  auto list = std::make_unique<FrameIndexList>();
  list->folders.push_back(folder);
  const int code = tree->Insert(index, frameId, list.get(), 0, KIND_FRAME_INDEX);
  if (code == PT_OK) list.release();
  return code;
}

int CEnvManager::RemoveFrameIndex(LPCWSTR frameId, PageFolder* folder) {
  if (!frameId) return PT_NULL_ARGUMENT;
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  return tree ? RemoveIndex(tree, frameId, folder) : PT_FAILED;
}

int CEnvManager::RemoveFrameIndexOfWindow(HWND window) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  const FrameWindowRecord* record = RecordOf(tree, window);
  if (!record || !record->folder || !record->folder->name) return PT_NOTFOUND;
  return RemoveIndex(tree, record->folder->name, record->folder);
}

std::vector<PageFolder*> CEnvManager::FramesWithId(LPCWSTR frameId) const {
  std::lock_guard lock(PageTreeLock());
  const FrameIndexList* list = frameId ? IndexOf(PageTree(), frameId) : nullptr;
  return list ? list->folders : std::vector<PageFolder*>{};
}

// ---- the activation list

std::list<CEnvManager::Activation>::iterator CEnvManager::FindActivation(HWND window) {
  return std::find_if(m_activation.begin(), m_activation.end(), [&](const Activation& a) { return a.window == window; });
}

HWND CEnvManager::TopWindow() const { return m_activation.empty() ? nullptr : m_activation.front().window; }

int CEnvManager::InsertWindow(HWND window, PageFolder* folder, int unitFlag) {
  m_activation.push_front({window, folder, unitFlag});
  return PT_OK;
}

int CEnvManager::MoveToTop(HWND window) {
  auto at = FindActivation(window);
  if (at == m_activation.end()) return ENV_NOT_IN_LIST;
  m_activation.splice(m_activation.begin(), m_activation, at);
  return PT_OK;
}

int CEnvManager::RemoveWindow(HWND window) {
  auto at = FindActivation(window);
  if (at == m_activation.end()) return ENV_NOT_IN_LIST;
  m_activation.erase(at);
  return PT_OK;
}

std::vector<HWND> CEnvManager::Windows() const {
  std::vector<HWND> windows;
  for (const Activation& a : m_activation) windows.push_back(a.window);
  return windows;
}

void CEnvManager::SetMainWindow(HWND window) {
  m_mainWindow = window;
  if (window && FindActivation(window) == m_activation.end()) m_activation.push_front({window, m_ownFolder, 0});
}

int CEnvManager::Activate(HWND window) {
  if (TopWindow() == window) return PT_OK;
  const HWND previous = TopWindow();
  if (int code = MoveToTop(window); code != PT_OK) return code;
  ActivationSteps(previous, window, m_activation.front().unitFlag);
  return PT_OK;
}

void CEnvManager::ActivationSteps(HWND previous, HWND next, int unitFlag) {
  // The frame that loses activation: its caption stops (unless the new one
  // is a unit of its own, which leaves it alone), and it hears of it.
  if (previous && previous != m_mainWindow) {
    if (!unitFlag) {
      FLASHWINFO stop{sizeof(FLASHWINFO), previous, FLASHW_STOP, 0, 0};
      FlashWindowEx(&stop);
    }
    PostMessageW(previous, WM_FRAME_EVENT, FRAME_EVENT_DEACTIVATE, 0);
  }
  if (next != m_mainWindow) {
    BringWindowToTop(next);
    // Flashed twice: the caption is drawn active again.
    FLASHWINFO flash{sizeof(FLASHWINFO), next, FLASHW_CAPTION, 2, 0};
    FlashWindowEx(&flash);
  }
  {
    std::lock_guard lock(PageTreeLock());
    CPTree* tree = PageTree();
    const FrameWindowRecord* record = RecordOf(tree, next);
    if (!record) return;
    // The active child of the parent (the control's own folder for its
    // window), and up the ancestors each one's child on the way.
    PageFolder* folder = record->folder;
    if (folder == m_ownFolder) {
      if (HWND* slot = ActiveChildSlot(folder)) *slot = next;
    } else {
      HWND below = next;
      for (PageFolder* up = folder ? folder->parent : nullptr; up; up = up->parent) {
        HWND* slot = ActiveChildSlot(up);
        if (!slot) break;
        *slot = below;
        FrameFolderData* frame = FrameData(up);
        if (!frame) break;  // the control's folder ends the walk
        BringWindowToTop(frame->frameWindow);
        below = frame->frameWindow;
      }
    }
    if (common::GetIEMajorVersion() > 6 && tree->GetRoot() && tree->GetRoot()->dataKind == KIND_ROOT_RECORD &&
        tree->GetRoot()->dataSize == static_cast<int>(sizeof(RootRecord)))
      static_cast<RootRecord*>(tree->GetRoot()->data)->lastActivated = next;
  }
  // Tab groups follow: a group owned by the frame becomes the active group,
  // and the frame its current member.
  if (m_tabIndex.OwnedGroups() > 0) m_tabIndex.SelectGroupByOwner(next);
  m_tabIndex.SetCurrentOrder(next);
  SendMessageW(next, WM_SETFOCUS, 0, 0);
  PostMessageW(next, WM_FRAME_EVENT, FRAME_EVENT_ACTIVATE, 0);
}

}  // namespace folio::dochost
