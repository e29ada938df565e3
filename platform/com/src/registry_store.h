// The registry's contents and their file. Internal to the registry calls.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::com::registry {

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string name;
  std::vector<Value> values;                  // in the order first set
  std::vector<std::unique_ptr<Key>> subkeys;  // in name order, ASCII case ignored

  Key* Find(std::u16string_view child);
  Key* FindOrAdd(std::u16string_view child, bool* created);
  bool Remove(std::u16string_view child);
  Value* FindValue(std::u16string_view valueName);
  void SetValue(std::u16string_view valueName, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::u16string_view valueName);
};

enum class Root { LocalMachine, CurrentUser, Users };
inline constexpr int kRootCount = 3;
const char* RootName(Root root);

struct Tree {
  Key roots[kRootCount];
  Tree();
  // HKEY_CLASSES_ROOT (HKLM\SOFTWARE\Classes) always exists; true when it
  // had to be made again.
  bool EnsureClassesRoot();
  Key& Of(Root root) { return roots[static_cast<int>(root)]; }
};

// The text form of a tree. Parse returns nothing when the text is not one.
std::string Serialize(const Tree& tree);
std::optional<Tree> Parse(std::string_view text);

enum class WriteStage { TempWritten, Replaced };

// One registry file and its in-memory copy. Every operation first looks
// whether another process replaced the file and rereads it; changes hold the
// cross-process lock, apply to the fresh copy and write the file before they
// return (or when the outermost batch ends).
class Store {
 public:
  explicit Store(std::string directory);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& directory() const { return m_directory; }
  std::string FilePath() const { return m_directory + "/registry"; }

  // f(const Tree&) -> LSTATUS
  LONG Read(const std::function<LONG(const Tree&)>& f);
  // f(Tree&, bool& changed) -> LSTATUS; the file is written when f succeeds
  // and says it changed something.
  LONG Write(const std::function<LONG(Tree&, bool&)>& f);

  void BeginBatch();
  LONG EndBatch();

  // Lets a test stop a writer at a stage (to show a crash cannot leave a
  // half-written registry).
  static void SetWriteHook(std::function<void(WriteStage)> hook);

 private:
  struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool exists = false;
    bool operator==(const FileId&) const = default;
  };
  // Brings the copy up to date with the file. False, with the reason kept
  // in m_unreadable, when the file exists but cannot be read: the copy is
  // then not what the file holds, and nothing may be written over it.
  bool Refresh();
  LONG Save();
  bool LockFile();
  void UnlockFile();
  // Stat's result; nothing with errno set when the file cannot be looked at.
  std::optional<FileId> Stat() const;
  // A free name beside the file for a copy of it kept aside.
  std::string AsidePath() const;
  // Says `message` on standard error, once for each distinct message.
  void Tell(const std::string& message);

  std::string m_directory;
  std::recursive_mutex m_mutex;
  Tree m_tree;
  FileId m_loaded;
  bool m_stale = true;
  bool m_corrupt = false;
  std::string m_unreadable;  // why the existing file could not be read; empty when it could
  std::vector<std::string> m_told;
  int m_lockFd = -1;
  int m_batchDepth = 0;
  bool m_batchDirty = false;
  LONG m_batchStatus = 0;
};

// The store of the current FOLIO_HOME (a new one when it changes).
Store& CurrentStore();
// The store of a folder (made on first use and kept).
Store& StoreAt(const std::string& directory);

// The user id a SID text names ("S-1-22-1-<uid>"), and the folder of that
// user's registry (the platform's folder in the user's home).
std::optional<unsigned> UserOfSidText(std::u16string_view sid);
std::string UserHome(unsigned uid);

}  // namespace folio::com::registry
