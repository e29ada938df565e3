#include "dochost/frames/env_manager.h"

#include <cstdio>

#include "common/browser_window.h"
#include "core/wtext.h"
#include "dochost/maptable/map_table_parser.h"
#include "dochost/maptable/private_env.h"
#include "dochost/net/http_agent.h"
#include "dochost/store/win_util.h"
#include "win/module.h"
#include "win/msgbox.h"

namespace folio::dochost {

namespace {

constexpr char16_t kBoxTitle[] = u"VMap Table Error";
constexpr int kBuiltinTableResource = 206;
constexpr char16_t kThreadFolder[] = u"__QUILLON_THREAD__";

std::u16string ParseErrorText(const CMapTableParser& parser) {
  return u"[" + core::FormatInt(parser.Line()) + u":" + core::FormatInt(parser.Column()) + u"] " + parser.Message() +
         u"\r\n";
}

}  // namespace

CEnvManager::CEnvManager() {
  std::lock_guard lock(Stores().lock);
  ++Stores().live;
}

CEnvManager::~CEnvManager() { Destroy(); }

int CEnvManager::Initialize(HWND window, IUnknown* frameProvider) {
  if (!window) return ENV_NO_WINDOW;
  m_window = window;
  m_frameProvider = frameProvider;
  Shared& stores = Stores();
  std::lock_guard lock(stores.lock);
  if (!stores.pageTree) {
    auto tree = std::make_unique<CPTree>();
    // Set before the first folder: each folder keeps the callback it was made with.
    tree->SetReleaseCallback(ReleaseRegistryData);
    if (int code = BuildPrivatePageTree(*tree); code != PT_OK) return code;
    if (int code = BuildWindowFormats(*tree); code != PT_OK) return code;
    if (common::GetIEMajorVersion() > 6) {
      // Newer browsers run each window on a thread of its own: the host
      // controls register their threads, and ROOT records the window
      // activated last.
      PageFolder* threads = nullptr;
      if (int code = tree->CreateFolder(tree->GetRoot(), &threads, kThreadFolder, 10); code != PT_OK) return code;
      const RootRecord record{};
      if (int code = tree->SetFolderData(tree->GetRoot(), &record, sizeof record, KIND_ROOT_RECORD); code != PT_OK)
        return code;
    }
    stores.pageTree = std::move(tree);
  }
  return RegisterControl(window, frameProvider);
}

int CEnvManager::LoadTable(const std::u16string* tableUrl, const std::u16string& pageUrl) {
  Shared& stores = Stores();
  {
    std::lock_guard lock(stores.lock);
    if (m_tableLoaded || stores.table) return 0;
  }
  auto table = std::make_shared<MappingTable>();
  if (int code = CMapTableParser::CreateTableTree(table->holder); code != 0) return code;
  CMapTableParser parser;
  if (int code = parser.Begin(table->holder.tree); code != 0) return code;

  bool failed = false;
  if (tableUrl && !tableUrl->empty()) {
    CHttpAgent agent;
    agent.SetBaseUrl(core::Utf16ToUtf8(pageUrl));
    std::string body;
    unsigned long long announced = 0;
    const std::string address = core::Utf16ToUtf8(*tableUrl);
    const int status = agent.Get("GET", address, [&](int, const void* data, size_t length, int kind) {
      if (kind == HTTP_HEAD && data) announced = static_cast<const HttpResponse*>(data)->contentLength;
      if (kind == HTTP_BODY && data) body.append(static_cast<const char*>(data), length);
      return 1;
    });
    const std::u16string head = u"HTTP CODE : " + core::FormatInt(status) + u"\r\nURL : " + *tableUrl;
    // No complete answer is no table either: status 0 (the connection ended
    // before the head) or a body shorter than its head announced; otherwise
    // the process would keep an empty or cut table for its whole life.
    if (status > 299 || status <= 0 || body.size() < announced) {
      parser.End();
      MessageBoxW(nullptr, head.c_str(), kBoxTitle, MB_OK);
      return ENV_TABLE_HTTP;
    }
    failed = parser.Feed(body.data(), body.size());
    if (failed) MessageBoxW(nullptr, (head + u"\r\n" + ParseErrorText(parser)).c_str(), kBoxTitle, MB_OK);
  } else {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes = XWinUtil().LoadResourceBytes(win::ThisModule(), kBuiltinTableResource, &size);
    if (!bytes) {
      parser.End();
      return ENV_NO_BUILTIN;
    }
    failed = parser.Feed(bytes.get(), size);
    if (failed) MessageBoxW(nullptr, ParseErrorText(parser).c_str(), kBoxTitle, MB_OK);
  }
  parser.End();
  if (failed) return 1;  // the table goes with its holder: the next control tries again
  std::lock_guard lock(stores.lock);
  if (!stores.table) stores.table = std::move(table);
  m_tableLoaded = true;
  return 0;
}

void CEnvManager::Destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  m_activation.clear();
  m_mainWindow = nullptr;
  m_outerWindow = nullptr;
  // What pages gave the key maps and tab groups goes with the control.
  m_globalKeyMaps.ClearKeyMaps();
  m_tabIndex.Clear();
  Shared& stores = Stores();
  std::unique_ptr<CPTree> pageTree;
  MappingTableRef table;
  {
    std::lock_guard lock(stores.lock);
    // The control's own folder goes; its release unregisters its frames.
    if (PageFolder* own = std::exchange(m_ownFolder, nullptr); own && stores.pageTree) RemoveControlFolder(own);
    m_frameProvider = nullptr;
    if (--stores.live > 0) return;
    // The last manager: the table (which translations still running keep
    // for themselves), then the page tree.
    table = std::move(stores.table);
    pageTree = std::move(stores.pageTree);
  }
}

namespace {
std::u16string ThreadKey(DWORD threadId) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(threadId));
  return core::Utf8ToUtf16(text);
}
}  // namespace

int CEnvManager::RegisterThread(DWORD threadId) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  PageFolder* folder = tree ? tree->ResolvePath((u"/" + std::u16string(kThreadFolder)).c_str(), nullptr) : nullptr;
  if (!folder) return PT_NOFOLDER;
  return tree->Insert(folder, ThreadKey(threadId).c_str(), nullptr, 0, 0);
}

int CEnvManager::UnregisterThread(DWORD threadId) {
  std::lock_guard lock(PageTreeLock());
  CPTree* tree = PageTree();
  PageFolder* folder = tree ? tree->ResolvePath((u"/" + std::u16string(kThreadFolder)).c_str(), nullptr) : nullptr;
  if (!folder) return PT_NOFOLDER;
  return tree->Remove(folder, ThreadKey(threadId).c_str());
}

}  // namespace folio::dochost
