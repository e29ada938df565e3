#include "registry_store.h"
#include "com/user_sid.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "com/registry.h"
#include "core/wtext.h"

namespace folio::com::registry {

namespace {

bool NameLess(const std::u16string& a, const std::u16string& b) { return folio::core::WcsICmpAscii(a, b) < 0; }

std::function<void(WriteStage)>& WriteHook() {
  static std::function<void(WriteStage)> hook;
  return hook;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool MakeDirectories(const std::string& path) {
  std::string partial;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    partial = path.substr(0, next);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    pos = next + 1;
  }
  return true;
}

}  // namespace

const char* RootName(Root root) {
  switch (root) {
    case Root::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Root::CurrentUser: return "HKEY_CURRENT_USER";
    case Root::Users: return "HKEY_USERS";
  }
  return "";
}

Key* Key::Find(std::u16string_view child) {
  for (auto& k : subkeys)
    if (folio::core::WcsIEqualAscii(k->name, child)) return k.get();
  return nullptr;
}

Key* Key::FindOrAdd(std::u16string_view child, bool* created) {
  if (Key* k = Find(child)) {
    if (created) *created = false;
    return k;
  }
  auto key = std::make_unique<Key>();
  key->name = child;
  auto at = std::upper_bound(subkeys.begin(), subkeys.end(), key->name,
                             [](const std::u16string& n, const std::unique_ptr<Key>& k) { return NameLess(n, k->name); });
  Key* raw = key.get();
  subkeys.insert(at, std::move(key));
  if (created) *created = true;
  return raw;
}

bool Key::Remove(std::u16string_view child) {
  auto it = std::find_if(subkeys.begin(), subkeys.end(),
                         [&](const auto& k) { return folio::core::WcsIEqualAscii(k->name, child); });
  if (it == subkeys.end()) return false;
  subkeys.erase(it);
  return true;
}

Value* Key::FindValue(std::u16string_view valueName) {
  for (auto& v : values)
    if (folio::core::WcsIEqualAscii(v.name, valueName)) return &v;
  return nullptr;
}

void Key::SetValue(std::u16string_view valueName, DWORD type, std::vector<BYTE> data) {
  Value* v = FindValue(valueName);
  if (!v) {
    values.push_back(Value{std::u16string(valueName), type, {}});
    v = &values.back();
  }
  v->type = type;
  v->data = std::move(data);
}

bool Key::RemoveValue(std::u16string_view valueName) {
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const Value& v) { return folio::core::WcsIEqualAscii(v.name, valueName); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

Tree::Tree() { EnsureClassesRoot(); }

bool Tree::EnsureClassesRoot() {
  bool a = false, b = false;
  roots[0].FindOrAdd(u"SOFTWARE", &a)->FindOrAdd(u"Classes", &b);
  return a || b;
}

Store::Store(std::string directory) : m_directory(std::move(directory)) {}

Store::~Store() = default;

void Store::SetWriteHook(std::function<void(WriteStage)> hook) { WriteHook() = std::move(hook); }

std::optional<Store::FileId> Store::Stat() const {
  struct stat st;
  if (::stat(FilePath().c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileId{};
    return std::nullopt;
  }
  FileId id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
  id.exists = true;
  return id;
}

void Store::Tell(const std::string& message) {
  if (std::find(m_told.begin(), m_told.end(), message) != m_told.end()) return;
  m_told.push_back(message);
  std::fprintf(stderr, "folio: %s\n", message.c_str());
}

bool Store::Refresh() {
  auto id = Stat();
  if (!id) {
    // The file cannot even be looked at: what we hold may not be what it holds.
    m_unreadable = std::strerror(errno);
    m_stale = true;
    return false;
  }
  if (!m_stale && *id == m_loaded) return true;
  std::string text;
  if (id->exists) {
    int fd = ::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    std::string failure;
    if (fd < 0) {
      failure = std::strerror(errno);
    } else {
      char buf[65536];
      for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = std::strerror(errno);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
    }
    if (!failure.empty()) {
      // Try again next time; until then the file is nobody's to replace.
      m_unreadable = std::move(failure);
      m_stale = true;
      return false;
    }
  }
  m_unreadable.clear();
  m_stale = false;
  m_loaded = *id;
  m_corrupt = false;
  if (!id->exists) {
    m_tree = Tree();
    return true;
  }
  if (auto tree = Parse(text)) {
    m_tree = std::move(*tree);
  } else {
    // Keep the file that is not a registry: it is set aside, not
    // overwritten, at the next change.
    Tell("the registry file " + FilePath() + " is not readable as a registry; starting empty");
    m_tree = Tree();
    m_corrupt = true;
  }
  return true;
}

bool Store::LockFile() {
  if (!MakeDirectories(m_directory)) {
    Tell("cannot make the folder " + m_directory + " for the registry: " + std::strerror(errno));
    return false;
  }
  // A new open file description each time, so that a forked process does not
  // share our lock.
  const std::string lockPath = m_directory + "/registry.lock";
  m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lockFd < 0) {
    Tell("cannot open the registry's lock file " + lockPath + ": " + std::strerror(errno));
    return false;
  }
  while (::flock(m_lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      Tell("cannot lock the registry's lock file " + lockPath + ": " + std::strerror(errno));
      ::close(m_lockFd);
      m_lockFd = -1;
      return false;
    }
  }
  return true;
}

void Store::UnlockFile() {
  if (m_lockFd >= 0) {
    ::flock(m_lockFd, LOCK_UN);
    ::close(m_lockFd);
    m_lockFd = -1;
  }
}

std::string Store::AsidePath() const {
  // Each copy keeps its own name: a second bad file never replaces the
  // copy of the first.
  std::string path = m_directory + "/registry.corrupt";
  struct stat st;
  for (int n = 2; ::lstat(path.c_str(), &st) == 0; ++n) path = m_directory + "/registry.corrupt." + std::to_string(n);
  return path;
}

LONG Store::Save() {
  std::string text = Serialize(m_tree);
  std::string temp = m_directory + "/registry.tmp";
  std::string failed;  // what could not be done, for the message
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // An administrator writing another user's registry leaves it that user's.
  struct stat folder {};
  if (fd >= 0 && ::geteuid() == 0 && ::stat(m_directory.c_str(), &folder) == 0 && folder.st_uid != 0)
    (void)::fchown(fd, folder.st_uid, folder.st_gid);
  bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (!ok) failed = "cannot write " + temp;
  if (ok && WriteHook()) WriteHook()(WriteStage::TempWritten);
  if (ok && m_corrupt) {
    std::string aside = AsidePath();
    ok = ::rename(FilePath().c_str(), aside.c_str()) == 0 || errno == ENOENT;
    if (ok) Tell("the unreadable registry file was kept as " + aside);
    else failed = "cannot keep the unreadable registry file aside as " + aside;
  }
  if (ok) {
    ok = ::rename(temp.c_str(), FilePath().c_str()) == 0;
    if (!ok) failed = "cannot put " + temp + " in place of " + FilePath();
  }
  if (ok) {
    int dir = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    if (WriteHook()) WriteHook()(WriteStage::Replaced);
    m_corrupt = false;
    m_told.clear();  // a trouble that comes back after this is told again
    if (auto id = Stat()) m_loaded = *id;
    return ERROR_SUCCESS;
  }
  // What is on disk is the truth: forget the change that did not reach it.
  const std::string reason = std::strerror(errno);
  ::unlink(temp.c_str());
  m_stale = true;
  Tell("cannot write the registry file " + FilePath() + ": " + failed + ": " + reason);
  return ERROR_REGISTRY_IO_FAILED;
}

LONG Store::Read(const std::function<LONG(const Tree&)>& f) {
  std::lock_guard lock(m_mutex);
  if (m_batchDepth == 0 && !Refresh())
    Tell("cannot read the registry file " + FilePath() + ": " + m_unreadable);
  return f(m_tree);
}

LONG Store::Write(const std::function<LONG(Tree&, bool&)>& f) {
  std::lock_guard lock(m_mutex);
  if (m_batchDepth > 0) {
    bool changed = false;
    LONG status = f(m_tree, changed);
    if (m_tree.EnsureClassesRoot()) changed = true;
    if (changed) m_batchDirty = true;
    return status;
  }
  if (!LockFile()) return ERROR_REGISTRY_IO_FAILED;
  if (!Refresh()) {
    // Only a file that was read may be replaced: a change made to what we
    // hold instead would lose every value the file has.
    Tell("cannot read the registry file " + FilePath() + ": " + m_unreadable + "; it is left as it is");
    UnlockFile();
    return ERROR_REGISTRY_IO_FAILED;
  }
  bool changed = false;
  LONG status = f(m_tree, changed);
  if (m_tree.EnsureClassesRoot()) changed = true;
  if (status == ERROR_SUCCESS && changed) status = Save();
  else if (changed) m_stale = true;  // a failed change may have half-applied: reread
  UnlockFile();
  return status;
}

void Store::BeginBatch() {
  m_mutex.lock();
  if (m_batchDepth++ == 0) {
    m_batchDirty = false;
    m_batchStatus = LockFile() ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
    if (!Refresh() && m_batchStatus == ERROR_SUCCESS) {
      Tell("cannot read the registry file " + FilePath() + ": " + m_unreadable + "; it is left as it is");
      m_batchStatus = ERROR_REGISTRY_IO_FAILED;
    }
  }
}

LONG Store::EndBatch() {
  LONG status = ERROR_SUCCESS;
  if (--m_batchDepth == 0) {
    status = m_batchStatus;
    if (status == ERROR_SUCCESS && m_batchDirty) status = Save();
    else if (m_batchDirty) m_stale = true;
    m_batchDirty = false;
    UnlockFile();
  }
  m_mutex.unlock();
  return status;
}

Store& CurrentStore() { return StoreAt(FolioHome()); }

Store& StoreAt(const std::string& dir) {
  static std::mutex lock;
  static std::vector<std::unique_ptr<Store>> stores;  // kept: open keys point at them
  std::lock_guard guard(lock);
  for (auto& s : stores)
    if (s->directory() == dir) return *s;
  stores.push_back(std::make_unique<Store>(dir));
  return *stores.back();
}

std::optional<unsigned> UserOfSidText(std::u16string_view sid) {
  constexpr std::u16string_view prefix = u"S-1-22-1-";
  if (sid.size() <= prefix.size() || sid.size() > prefix.size() + 10) return std::nullopt;
  for (size_t i = 0; i < prefix.size(); ++i)
    if ((sid[i] | 0x20) != (prefix[i] | 0x20)) return std::nullopt;
  unsigned long long uid = 0;
  for (char16_t c : sid.substr(prefix.size())) {
    if (c < u'0' || c > u'9') return std::nullopt;
    uid = uid * 10 + (c - u'0');
  }
  if (uid > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned>(uid);
}

std::string UserHome(unsigned uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  return std::string(found->pw_dir) + "/.folio";
}

}  // namespace folio::com::registry

namespace folio::com {

std::u16string UserSidText(unsigned uid) {
  std::string text = "S-1-22-1-" + std::to_string(uid);
  return std::u16string(text.begin(), text.end());
}

std::string FolioHome() {
  if (const char* home = std::getenv("FOLIO_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  std::string base = user && *user ? user : "";
  if (base.empty()) {
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) base = pw->pw_dir;
  }
  return base + "/.folio";
}

std::string RegistryFile() { return registry::CurrentStore().FilePath(); }

}  // namespace folio::com
