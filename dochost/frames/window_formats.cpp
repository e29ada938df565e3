// The environment manager's frame-side stores that need no frame: the
// window-format vocabulary (WINFORMAT) that frame arguments are written in,
// the pages' public data, and the client-area records.
#include <cstring>

#include "core/wtext.h"
#include "dochost/frames/env_manager.h"

namespace folio::dochost {

namespace {

struct Format {
  const char16_t* name;
  DWORD value;
};

constexpr Format kShow[] = {{u"FORCEMINIMIZE", 11}, {u"HIDE", 0},         {u"MAXIMIZE", 3},        {u"MINIMIZE", 6},
                            {u"RESTORE", 9},        {u"SHOW", 5},         {u"SHOWDEFAULT", 10},    {u"SHOWMAXIMIZED", 3},
                            {u"SHOWMINIMIZED", 2},  {u"SHOWMINNOACTIVE", 7}, {u"SHOWNA", 8},       {u"SHOWNOACTIVATE", 4},
                            {u"SHOWNORMAL", 1}};
constexpr Format kStyle[] = {{u"BORDER", 0x800000},      {u"CAPTION", 0xC00000},   {u"DISABLED", 0x8000000},
                             {u"DLGFRAME", 0x400000},    {u"MAXIMIZE", 0x1000000}, {u"MAXIMIZEBOX", 0x10000},
                             {u"MINIMIZE", 0x20000000},  {u"MINIMIZEBOX", 0x20000}, {u"SIZEBOX", 0x40000},
                             {u"SYSMENU", 0x80000},      {u"TABSTOP", 0x10000},    {u"VISIBLE", 0x10000000},
                             {u"THICKFRAME", 0x40000},   {u"CLIPCHILDREN", 0x2000000}};
constexpr Format kFrame[] = {{u"WINDOW", 111}, {u"SUNKEN", 203}, {u"BAR", 103}, {u"TOOL", 204}, {u"NOCTRL", 0x8000}};
constexpr Format kWinSort[] = {{u"CASCADE", 0}, {u"HORIZON", 1}, {u"VERTICAL", 2}};
constexpr Format kEvent[] = {{u"OnClose", 1}, {u"OnCreate", 2}, {u"OnError", 3}, {u"OnDoc", 4}, {u"OnWinStat", 8}};

// A name in a window-format text is at most this long.
constexpr size_t kMaxFormatName = 29;

PageFolder* Folder(CPTree* tree, const char16_t* path) { return tree ? tree->ResolvePath(path, nullptr) : nullptr; }

}  // namespace

int BuildWindowFormats(CPTree& tree) {
  PageFolder* formats = nullptr;
  if (int code = tree.CreateFolder(tree.GetRoot(), &formats, u"WINFORMAT", 10); code != PT_OK) return code;
  const struct {
    const char16_t* name;
    const Format* begin;
    const Format* end;
  } tables[] = {{u"Show", std::begin(kShow), std::end(kShow)},
                {u"Style", std::begin(kStyle), std::end(kStyle)},
                {u"Frame", std::begin(kFrame), std::end(kFrame)},
                {u"WinSort", std::begin(kWinSort), std::end(kWinSort)},
                {u"Event", std::begin(kEvent), std::end(kEvent)}};
  for (const auto& t : tables) {
    PageFolder* table = nullptr;
    if (int code = tree.CreateFolder(formats, &table, t.name, 10); code != PT_OK) return code;
    for (const Format* f = t.begin; f != t.end; ++f)
      if (int code = tree.Insert(table, f->name, &f->value, sizeof f->value, 0); code != PT_OK) return code;
  }
  return PT_OK;
}

int CEnvManager::WinFormatValue(LPCWSTR table, LPCWSTR text, DWORD* value) const {
  if (value) *value = 0;
  if (!table || !text || !value) return PT_NULL_ARGUMENT;
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* formats = Folder(tree, u"/WINFORMAT");
  PageFolder* folder = formats ? tree->ResolvePath(table, formats) : nullptr;
  if (!folder) return PT_NOFOLDER;
  bool found = false;
  std::u16string_view rest(text);
  while (true) {
    const size_t end = rest.find(u';');
    const std::u16string_view name = rest.substr(0, end);
    // A longer name is no name of the vocabulary: it is never cut down to one.
    if (!name.empty() && name.size() <= kMaxFormatName) {
      const std::u16string key(name);
      PageEntry* entry = nullptr;
      if (tree->Find(folder, key.c_str(), &entry) == PT_FOUND && entry && entry->data &&
          entry->size == static_cast<int>(sizeof(DWORD))) {
        DWORD part = 0;
        std::memcpy(&part, entry->data, sizeof part);
        *value |= part;
        found = true;
      }
    }
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return found ? PT_OK : PT_NOTFOUND;
}

int CEnvManager::SetPublicData(LPCWSTR name, const BYTE* bytes, int length) {
  if (!name || (!bytes && length > 0) || length < 0) return PT_NULL_ARGUMENT;
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__PUBLIC_DATA__");
  if (!folder) return PT_NOFOLDER;
  // The page tree does not replace: a name keeps its first value.
  return tree->Insert(folder, name, bytes, length, KIND_PUBLIC_DATA);
}

int CEnvManager::RemovePublicData(LPCWSTR name) {
  if (!name) return PT_NULL_ARGUMENT;
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__PUBLIC_DATA__");
  return folder ? tree->Remove(folder, name) : PT_FAILED;
}

bool CEnvManager::GetPublicData(LPCWSTR name, std::string* bytes) const {
  if (!name || !bytes) return false;
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__PUBLIC_DATA__");
  PageEntry* entry = nullptr;
  if (!folder || tree->Find(folder, name, &entry) != PT_FOUND || !entry) return false;
  bytes->assign(static_cast<const char*>(entry->data), entry->data ? static_cast<size_t>(entry->size) : 0);
  return true;
}

int CEnvManager::SetClientArea(HWND browserWindow, HWND controlWindow) {
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__P-ClientArea");
  if (!folder) return PT_NOFOLDER;
  const ClientAreaRecord record{browserWindow, controlWindow};
  return tree->Insert(folder, WindowKey(browserWindow).c_str(), &record, sizeof record, KIND_CLIENT_AREA);
}

int CEnvManager::RemoveClientArea(HWND browserWindow) {
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__P-ClientArea");
  return folder ? tree->Remove(folder, WindowKey(browserWindow).c_str()) : PT_FAILED;
}

bool CEnvManager::GetClientArea(HWND browserWindow, ClientAreaRecord* record) {
  if (!record) return false;
  CPTree* tree = PageTree();
  std::lock_guard lock(PageTreeLock());
  PageFolder* folder = Folder(tree, u"/__P-ClientArea");
  PageEntry* entry = nullptr;
  if (!folder || tree->Find(folder, WindowKey(browserWindow).c_str(), &entry) != PT_FOUND || !entry || !entry->data ||
      entry->size != static_cast<int>(sizeof *record))
    return false;
  std::memcpy(record, entry->data, sizeof *record);
  return true;
}

}  // namespace folio::dochost
