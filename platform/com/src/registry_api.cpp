// The Reg* calls over the registry store. An open key is a path, looked up
// again on each call, so that a key deleted (here or by another process)
// answers ERROR_KEY_DELETED instead of pointing at freed memory.
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "com/registry.h"
#include "registry_store.h"

namespace folio::com::registry {
namespace {

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

struct OpenKey {
  Store* store;
  Root root;
  std::vector<std::u16string> path;
  REGSAM access;
};

std::mutex g_handlesLock;
std::unordered_set<OpenKey*> g_handles;

// The key a handle names, with the rights it was opened with. Predefined
// handles are resolved in the current store with every right.
std::optional<OpenKey> Resolve(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return OpenKey{&CurrentStore(), Root::LocalMachine, {u"SOFTWARE", u"Classes"}, KEY_ALL_ACCESS};
  if (key == HKEY_LOCAL_MACHINE) return OpenKey{&CurrentStore(), Root::LocalMachine, {}, KEY_ALL_ACCESS};
  if (key == HKEY_CURRENT_USER) return OpenKey{&CurrentStore(), Root::CurrentUser, {}, KEY_ALL_ACCESS};
  if (key == HKEY_USERS) return OpenKey{&CurrentStore(), Root::Users, {}, KEY_ALL_ACCESS};
  std::lock_guard lock(g_handlesLock);
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (!g_handles.count(open)) return std::nullopt;
  return *open;
}

bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_USERS;
}

HKEY NewHandle(OpenKey key) {
  auto* open = new OpenKey(std::move(key));
  std::lock_guard lock(g_handlesLock);
  g_handles.insert(open);
  return reinterpret_cast<HKEY>(open);
}

// Splits "a\b\c"; a trailing backslash is allowed, an empty or overlong part
// is not.
LONG SplitPath(LPCWSTR subKey, std::vector<std::u16string>& parts) {
  if (!subKey) return ERROR_SUCCESS;
  std::u16string_view s(subKey);
  if (!s.empty() && s.back() == u'\\') s.remove_suffix(1);
  if (s.empty()) return ERROR_SUCCESS;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(u'\\', start);
    std::u16string_view part = s.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts.emplace_back(part);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

Key* Walk(Tree& tree, const OpenKey& open) {
  Key* k = &tree.Of(open.root);
  for (const auto& part : open.path) {
    k = k->Find(part);
    if (!k) return nullptr;
  }
  return k;
}

const Key* Walk(const Tree& tree, const OpenKey& open) { return Walk(const_cast<Tree&>(tree), open); }

// HKEY_USERS\<SID>: the current user's own SID is HKEY_CURRENT_USER; another
// user's is that user's registry file, reached only with the rights to it.
LONG ResolveUser(OpenKey& base, OpenKey& target) {
  if (base.root != Root::Users || !base.path.empty() || base.store != &CurrentStore() || target.path.empty())
    return ERROR_SUCCESS;
  auto uid = UserOfSidText(target.path.front());
  if (!uid) return ERROR_SUCCESS;
  Store* store = &CurrentStore();
  if (*uid != ::geteuid()) {
    std::string home = UserHome(*uid);
    if (home.empty()) return ERROR_FILE_NOT_FOUND;
    if (::access(home.c_str(), F_OK) != 0) return ERROR_FILE_NOT_FOUND;
    if (::access(home.c_str(), R_OK | W_OK | X_OK) != 0) return ERROR_ACCESS_DENIED;
    std::string file = home + "/registry";
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) return ERROR_ACCESS_DENIED;
    store = &StoreAt(home);
  }
  base = OpenKey{store, Root::CurrentUser, {}, base.access};
  target.store = store;
  target.root = Root::CurrentUser;
  target.path.erase(target.path.begin());
  return ERROR_SUCCESS;
}

// The key a handle names and the one a subkey path below it names.
LONG ResolvePath(HKEY key, LPCWSTR subKey, OpenKey& base, OpenKey& target) {
  auto resolved = Resolve(key);
  if (!resolved) return ERROR_INVALID_HANDLE;
  base = *resolved;
  target = base;
  LONG status = SplitPath(subKey, target.path);
  if (status != ERROR_SUCCESS) return status;
  return ResolveUser(base, target);
}

// Removes the key `target` names from its parent.
void RemoveKey(Tree& tree, const OpenKey& target) {
  OpenKey parent = target;
  std::u16string leaf = parent.path.back();
  parent.path.pop_back();
  Walk(tree, parent)->Remove(leaf);
}

// The keys a create call names: ERROR_ACCESS_DENIED when it would add a key
// below a handle opened without the right to.
LONG ResolveForCreate(HKEY key, LPCWSTR subKey, OpenKey& base, OpenKey& target) {
  LONG status = ResolvePath(key, subKey, base, target);
  if (status != ERROR_SUCCESS) return status;
  if (target.path.size() > base.path.size() && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Inside a change of the store: the key `target` names, those missing on
// the way from `base` added (and `added` set when one was); null when
// `base` is gone.
Key* CreatePath(Tree& tree, const OpenKey& base, const OpenKey& target, bool& added) {
  Key* k = Walk(tree, base);
  if (!k) return nullptr;
  for (size_t i = base.path.size(); i < target.path.size(); ++i) {
    bool fresh = false;
    k = k->FindOrAdd(target.path[i], &fresh);
    added = added || fresh;
  }
  return k;
}

// Inside a change of the store: sets the value unless it is so already (a
// value set as it was leaves the store unwritten); `changed` set when it
// was not.
void SetIfChanged(Key& key, std::u16string_view name, DWORD type, std::vector<BYTE> data, bool& changed) {
  if (const Value* v = key.FindValue(name); v && v->type == type && v->data == data) return;
  key.SetValue(name, type, std::move(data));
  changed = true;
}

LONG KeyGone(HKEY key) { return IsPredefined(key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED; }

std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Copies data to a caller's buffer by the Reg* rules: size only when there
// is no buffer, ERROR_MORE_DATA (and the size needed) when it is too small.
LONG CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (type) *type = v.type;
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  if (!cbData) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(v.data.size());
  if (data) {
    if (*cbData < needed) {
      *cbData = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, v.data.data(), needed);
  }
  *cbData = needed;
  return ERROR_SUCCESS;
}

LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD cch) {
  if (!out || !cch) return ERROR_INVALID_PARAMETER;
  if (*cch < name.size() + 1) {
    *cch = static_cast<DWORD>(name.size());  // not counting the terminator
    return ERROR_MORE_DATA;
  }
  std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace folio::com::registry

using namespace folio::com::registry;

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey base, target;
  LONG status = ResolvePath(hKey, lpSubKey, base, target);
  if (status != ERROR_SUCCESS) return status;
  target.access = samDesired;
  status = target.store->Read([&](const Tree& tree) -> LONG {
    if (Walk(tree, target)) return ERROR_SUCCESS;
    return Walk(tree, base) ? ERROR_FILE_NOT_FOUND : KeyGone(hKey);
  });
  if (status == ERROR_SUCCESS) *phkResult = NewHandle(std::move(target));
  return status;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey base, target;
  LONG status = ResolveForCreate(hKey, lpSubKey, base, target);
  if (status != ERROR_SUCCESS) return status;
  target.access = samDesired;
  bool created = false;
  status = target.store->Write([&](Tree& tree, bool& changed) -> LONG {
    if (!CreatePath(tree, base, target, created)) return KeyGone(hKey);
    changed = created;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(std::move(target));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  auto* open = reinterpret_cast<OpenKey*>(hKey);
  {
    std::lock_guard lock(g_handlesLock);
    if (!g_handles.erase(open)) return ERROR_INVALID_HANDLE;
  }
  delete open;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (cbData && !lpData) return ERROR_INVALID_PARAMETER;
  std::u16string_view name = ValueName(lpValueName);
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> data(lpData, lpData + cbData);
  return key->store->Write([&](Tree& tree, bool& changed) -> LONG {
    Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    SetIfChanged(*k, name, dwType, std::move(data), changed);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string_view name = ValueName(lpValueName);
  return key->store->Read([&](const Tree& tree) -> LONG {
    const Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    const Value* v = const_cast<Key*>(k)->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
  });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  OpenKey base, target;
  LONG status = ResolvePath(hKey, lpSubKey, base, target);
  if (status != ERROR_SUCCESS) return status;
  if (target.path.size() == base.path.size()) return ERROR_ACCESS_DENIED;  // the key itself, or a root
  return target.store->Write([&](Tree& tree, bool& changed) -> LONG {
    if (!Walk(tree, base)) return KeyGone(hKey);
    Key* k = Walk(tree, target);
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (!k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    RemoveKey(tree, target);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  OpenKey base, target;
  LONG status = ResolvePath(hKey, lpSubKey, base, target);
  if (status != ERROR_SUCCESS) return status;
  return target.store->Write([&](Tree& tree, bool& changed) -> LONG {
    if (!Walk(tree, base)) return KeyGone(hKey);
    Key* k = Walk(tree, target);
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (target.path.size() == base.path.size()) {
      // No subkey named: empty the key itself and keep it.
      changed = !k->subkeys.empty() || !k->values.empty();
      k->subkeys.clear();
      k->values.clear();
      return ERROR_SUCCESS;
    }
    RemoveKey(tree, target);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string_view name = ValueName(lpValueName);
  return key->store->Write([&](Tree& tree, bool& changed) -> LONG {
    Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    if (!k->RemoveValue(name)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  return key->store->Read([&](const Tree& tree) -> LONG {
    const Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    if (dwIndex >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    return CopyName(k->subkeys[dwIndex]->name, lpName, lpcchName);
  });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return key->store->Read([&](const Tree& tree) -> LONG {
    const Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k->values[dwIndex];
    LONG status = CopyName(v.name, lpValueName, lpcchValueName);
    if (status != ERROR_SUCCESS) return status;
    return CopyData(v, lpType, lpData, lpcbData);
  });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  return key->store->Read([&](const Tree& tree) -> LONG {
    const Key* k = Walk(tree, *key);
    if (!k) return KeyGone(hKey);
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& s : k->subkeys) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(s->name.size()));
    for (const auto& v : k->values) {
      maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(k->subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(k->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegFlushKey(HKEY hKey) { return Resolve(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

namespace folio::com {

RegistryTransaction::RegistryTransaction() { registry::CurrentStore().BeginBatch(); }

RegistryTransaction::~RegistryTransaction() { Commit(); }

LSTATUS RegistryTransaction::Commit() {
  if (m_done) return ERROR_SUCCESS;
  m_done = true;
  return registry::CurrentStore().EndBatch();
}

namespace {

std::u16string Terminated(std::u16string_view s) { return std::u16string(s); }

// RegCreateKeyExW (for writing) and RegSetValueExW in one change of the
// store, without a handle between them: registration sets tens of values
// at every start, most of them as they were.
LSTATUS SetValueUnder(HKEY root, std::u16string_view subKey, std::u16string_view valueName, DWORD type,
                      const BYTE* bytes, size_t size) {
  // The names as the calls take them: up to their first null.
  const std::u16string path = Terminated(subKey), nameText = Terminated(valueName);
  const std::u16string_view name = ValueName(nameText.c_str());
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  OpenKey base, target;
  LONG status = ResolveForCreate(root, path.c_str(), base, target);
  if (status != ERROR_SUCCESS) return status;
  std::vector<BYTE> data(bytes, bytes + size);
  return target.store->Write([&](Tree& tree, bool& changed) -> LONG {
    Key* k = CreatePath(tree, base, target, changed);
    if (!k) return KeyGone(root);
    SetIfChanged(*k, name, type, std::move(data), changed);
    return ERROR_SUCCESS;
  });
}

}  // namespace

LSTATUS RegSetString(HKEY root, std::u16string_view subKey, std::u16string_view valueName, std::u16string_view value) {
  const std::u16string text = Terminated(value);
  return SetValueUnder(root, subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       (text.size() + 1) * sizeof(WCHAR));
}

LSTATUS RegSetDword(HKEY root, std::u16string_view subKey, std::u16string_view valueName, DWORD value) {
  return SetValueUnder(root, subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LSTATUS RegEnsureString(HKEY root, std::u16string_view subKey, std::u16string_view valueName,
                        std::u16string_view value) {
  std::u16string current;
  if (RegGetString(root, subKey, valueName, &current) == ERROR_SUCCESS && current == value) return ERROR_SUCCESS;
  return RegSetString(root, subKey, valueName, value);
}

LSTATUS RegGetString(HKEY root, std::u16string_view subKey, std::u16string_view valueName, std::u16string* value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  std::u16string path = Terminated(subKey), name = Terminated(valueName);
  registry::OpenKey base, target;
  LONG status = registry::ResolvePath(root, path.c_str(), base, target);
  if (status != ERROR_SUCCESS) return status;
  return target.store->Read([&](const registry::Tree& tree) -> LONG {
    const registry::Key* k = registry::Walk(tree, target);
    if (!k) return ERROR_FILE_NOT_FOUND;
    const registry::Value* v = const_cast<registry::Key*>(k)->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::u16string text(v->data.size() / 2, u'\0');
    std::memcpy(text.data(), v->data.data(), text.size() * 2);
    if (size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    *value = std::move(text);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegGetDword(HKEY root, std::u16string_view subKey, std::u16string_view valueName, DWORD* value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  std::u16string path = Terminated(subKey), name = Terminated(valueName);
  HKEY key;
  LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return status;
  DWORD type = 0, size = sizeof *value;
  status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (status == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof *value)) return ERROR_INVALID_DATA;
  return status;
}

bool RegKeyExists(HKEY root, std::u16string_view subKey) {
  const std::u16string path = Terminated(subKey);
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace folio::com
