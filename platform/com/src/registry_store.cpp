#include "registry_store.h"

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

// Text escaping shared by key paths, value names and texts: control
// characters, '%', '"', DEL and lone surrogates become %XXXX; the rest is
// UTF-8.
void Escape(std::u16string_view s, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += folio::core::Utf16ToUtf8(s.substr(i, 2));
      ++i;
    } else if (high || low || c < 0x20 || c == u'%' || c == u'"' || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += folio::core::Utf16ToUtf8(s.substr(i, 1));
    }
  }
}

std::optional<std::u16string> Unescape(std::string_view s) {
  std::u16string out;
  std::string pending;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      pending += s[i];
      continue;
    }
    unsigned value = 0;
    for (size_t k = 1; k <= 4; ++k) {
      if (i + k >= s.size()) return std::nullopt;
      char h = s[i + k];
      int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(d);
    }
    out += folio::core::Utf8ToUtf16(pending);
    pending.clear();
    out += static_cast<char16_t>(value);
    i += 4;
  }
  out += folio::core::Utf8ToUtf16(pending);
  return out;
}

void Hex(const std::vector<BYTE>& data, std::string& out) {
  static const char digits[] = "0123456789abcdef";
  for (BYTE b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

std::optional<std::vector<BYTE>> Unhex(std::string_view s) {
  if (s.size() % 2) return std::nullopt;
  std::vector<BYTE> out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      char h = s[i + k];
      int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out.push_back(static_cast<BYTE>(v));
  }
  return out;
}

// A text value that reads back the same without its terminator: whole
// characters, one terminator at the end and none before it.
std::optional<std::u16string> PlainText(const Value& v) {
  if ((v.type != REG_SZ && v.type != REG_EXPAND_SZ) || v.data.size() < 2 || v.data.size() % 2) return std::nullopt;
  std::u16string text(v.data.size() / 2, u'\0');
  std::memcpy(text.data(), v.data.data(), v.data.size());
  if (text.back() != 0) return std::nullopt;
  text.pop_back();
  if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
  return text;
}

void SerializeKey(const Key& key, const std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const Value& v : key.values) {
    out += '"';
    Escape(v.name, out);
    out += "\"=";
    if (auto text = PlainText(v)) {
      out += v.type == REG_SZ ? "sz:\"" : "expand_sz:\"";
      Escape(*text, out);
      out += '"';
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      DWORD d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(d));
      out += buf;
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
      Hex(v.data, out);
    }
    out += '\n';
  }
  for (const auto& sub : key.subkeys) {
    std::string child = path + "\\";
    Escape(sub->name, child);
    SerializeKey(*sub, child, out);
  }
}

constexpr std::string_view kHeader = "FOLIO-REGISTRY 1";

std::optional<Value> ParseValue(std::string_view line) {
  // "name"=kind:payload
  if (line.size() < 3 || line[0] != '"') return std::nullopt;
  size_t close = line.find('"', 1);
  if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=') return std::nullopt;
  auto name = Unescape(line.substr(1, close - 1));
  if (!name) return std::nullopt;
  Value v;
  v.name = *name;
  std::string_view rest = line.substr(close + 2);
  auto quoted = [](std::string_view s) -> std::optional<std::u16string> {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    return Unescape(s.substr(1, s.size() - 2));
  };
  auto asData = [](const std::u16string& text) {
    std::vector<BYTE> data((text.size() + 1) * 2, 0);
    std::memcpy(data.data(), text.data(), text.size() * 2);
    return data;
  };
  if (rest.starts_with("sz:") || rest.starts_with("expand_sz:")) {
    bool expand = rest.starts_with("expand_sz:");
    auto text = quoted(rest.substr(expand ? 10 : 3));
    if (!text) return std::nullopt;
    v.type = expand ? REG_EXPAND_SZ : REG_SZ;
    v.data = asData(*text);
  } else if (rest.starts_with("dword:")) {
    auto bytes = Unhex(rest.substr(6));
    if (!bytes || bytes->size() != 4) return std::nullopt;
    DWORD d = (DWORD(bytes->at(0)) << 24) | (DWORD(bytes->at(1)) << 16) | (DWORD(bytes->at(2)) << 8) | bytes->at(3);
    v.type = REG_DWORD;
    v.data.resize(4);
    std::memcpy(v.data.data(), &d, 4);
  } else if (rest.starts_with("hex(")) {
    size_t end = rest.find("):");
    if (end == std::string_view::npos) return std::nullopt;
    auto type = folio::core::ParseInt64(rest.substr(4, end - 4));
    if (!type || *type < 0 || *type > 0xFFFFFFFFll) return std::nullopt;
    auto bytes = Unhex(rest.substr(end + 2));
    if (!bytes) return std::nullopt;
    v.type = static_cast<DWORD>(*type);
    v.data = std::move(*bytes);
  } else {
    return std::nullopt;
  }
  return v;
}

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

std::string Serialize(const Tree& tree) {
  std::string out(kHeader);
  out += '\n';
  for (int r = 0; r < kRootCount; ++r) SerializeKey(tree.roots[r], RootName(static_cast<Root>(r)), out);
  return out;
}

std::optional<Tree> Parse(std::string_view text) {
  Tree tree;
  Key* current = nullptr;
  bool first = true;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      std::string_view path = line.substr(1, line.size() - 2);
      size_t slash = path.find('\\');
      std::string_view rootName = path.substr(0, slash);
      current = nullptr;
      for (int r = 0; r < kRootCount; ++r)
        if (rootName == RootName(static_cast<Root>(r))) current = &tree.roots[r];
      if (!current) return std::nullopt;
      while (slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('\\');
        auto name = Unescape(path.substr(0, slash));
        if (!name || name->empty()) return std::nullopt;
        current = current->FindOrAdd(*name, nullptr);
      }
      continue;
    }
    if (!current) return std::nullopt;
    auto value = ParseValue(line);
    if (!value) return std::nullopt;
    current->SetValue(value->name, value->type, std::move(value->data));
  }
  if (first) return std::nullopt;
  tree.EnsureClassesRoot();
  return tree;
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

void Store::Refresh() {
  auto id = Stat();
  if (!id) return;  // cannot look: keep what we have
  if (!m_stale && *id == m_loaded) return;
  m_stale = false;
  m_loaded = *id;
  m_corrupt = false;
  if (!id->exists) {
    m_tree = Tree();
    return;
  }
  std::string text;
  int fd = ::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  if (ok) {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  if (!ok) {
    m_stale = true;  // try again next time
    return;
  }
  if (auto tree = Parse(text)) {
    m_tree = std::move(*tree);
  } else {
    // Keep the unreadable file: it is set aside, not overwritten, at the
    // next change.
    std::fprintf(stderr, "folio: the registry file %s is not readable as a registry; starting empty\n",
                 FilePath().c_str());
    m_tree = Tree();
    m_corrupt = true;
  }
}

bool Store::LockFile() {
  if (!MakeDirectories(m_directory)) return false;
  // A new open file description each time, so that a forked process does not
  // share our lock.
  m_lockFd = ::open((m_directory + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lockFd < 0) return false;
  while (::flock(m_lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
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

LONG Store::Save() {
  std::string text = Serialize(m_tree);
  std::string temp = m_directory + "/registry.tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok && WriteHook()) WriteHook()(WriteStage::TempWritten);
  if (ok && m_corrupt) {
    std::string aside = m_directory + "/registry.corrupt";
    ok = ::rename(FilePath().c_str(), aside.c_str()) == 0 || errno == ENOENT;
    if (ok) std::fprintf(stderr, "folio: the unreadable registry file was kept as %s\n", aside.c_str());
  }
  if (ok) ok = ::rename(temp.c_str(), FilePath().c_str()) == 0;
  if (ok) {
    int dir = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    if (WriteHook()) WriteHook()(WriteStage::Replaced);
    m_corrupt = false;
    if (auto id = Stat()) m_loaded = *id;
    return ERROR_SUCCESS;
  }
  // What is on disk is the truth: forget the change that did not reach it.
  ::unlink(temp.c_str());
  m_stale = true;
  std::fprintf(stderr, "folio: cannot write the registry file %s: %s\n", FilePath().c_str(), std::strerror(errno));
  return ERROR_REGISTRY_IO_FAILED;
}

LONG Store::Read(const std::function<LONG(const Tree&)>& f) {
  std::lock_guard lock(m_mutex);
  if (m_batchDepth == 0) Refresh();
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
  Refresh();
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
    Refresh();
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

Store& CurrentStore() {
  static std::mutex lock;
  static std::vector<std::unique_ptr<Store>> stores;  // kept: open keys point at them
  std::string dir = FolioHome();
  std::lock_guard guard(lock);
  for (auto& s : stores)
    if (s->directory() == dir) return *s;
  stores.push_back(std::make_unique<Store>(dir));
  return *stores.back();
}

}  // namespace folio::com::registry

namespace folio::com {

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
