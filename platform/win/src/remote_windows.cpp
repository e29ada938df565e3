#include "remote_windows.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "com/message_queue.h"
#include "com/registry.h"
#include "user.h"

namespace folio::win::detail {

namespace {

// Handle layout: bits 20-30 the slot, bits 2-19 the window's number. Slot 0
// holds the handles every process has (the desktop, the message root) and
// those of a process that could not take a slot.
constexpr unsigned kSlotShift = 20;
constexpr unsigned kSlotCount = 2048;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kSlotShift) - 1;
constexpr std::uint32_t kMagic = 0x444E5746;  // "FWND"

enum Op : std::uint32_t { kQuery = 1, kList = 2, kSend = 3, kPost = 4 };

struct WireRequest {
  std::uint32_t magic = kMagic;
  std::uint32_t op = 0;
  std::uint64_t hwnd = 0;
  std::uint32_t msg = 0;
  std::uint32_t cbData = 0;  // copy-data bytes that follow
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::uint64_t dwData = 0;
  std::uint32_t hasData = 0;  // WM_COPYDATA came with a record
  std::uint32_t reserved = 0;
};

struct WireReply {
  std::uint32_t ok = 0;
  std::uint32_t threadId = 0;
  std::uint32_t processId = 0;
  std::uint32_t count = 0;  // class-name characters, or handles, that follow
  std::uint64_t parent = 0;
  std::int64_t result = 0;
};

struct SlotState {
  unsigned slot = 0;  // 0: none taken (yet)
  bool tried = false;
  pid_t owner = 0;
  std::string runFolder;
  std::string socketPath;
  int listener = -1;
  std::uintptr_t nextIndex = 4;
};

SlotState& Slot() {
  static auto* state = new SlotState;
  return *state;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size) {
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string RunFolder() { return com::FolioHome() + "/run"; }

// A socket address for a path of any length: the folder is reached through
// an open descriptor of it.
bool AddressOf(int folderFd, unsigned slot, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  int n = std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%u", folderFd, slot);
  return n > 0 && static_cast<size_t>(n) < sizeof address.sun_path;
}

int ConnectTo(unsigned slot) {
  int folder = ::open(RunFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  sockaddr_un address;
  int fd = -1;
  if (AddressOf(folder, slot, address)) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::close(folder);
  return fd;
}

unsigned SlotOf(HWND hwnd) {
  return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(hwnd) >> kSlotShift) & (kSlotCount - 1));
}

void Serve(int fd);

void Listen(int listener) {
  for (;;) {
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // One thread per request: a send may wait for a window thread that is
    // itself sending here.
    std::thread(Serve, fd).detach();
  }
}

// Posts from other processes whose answer is not yet written. A posted
// message may end this process (WM_CLOSE, WM_QUIT) before the thread that
// posted it has told the poster: the process waits for those answers before
// it ends, or the poster would take a message that was delivered for one
// that was not.
struct PostsInFlight {
  std::mutex lock;
  std::condition_variable done;
  int count = 0;
};

PostsInFlight& InFlight() {
  static auto* posts = new PostsInFlight;
  return *posts;
}

void RemoveSocketAtExit() {
  SlotState& s = Slot();
  if (!s.slot || s.owner != ::getpid()) return;
  {
    // Bounded: an answer is one write to a local socket, but the poster may
    // be stopped.
    PostsInFlight& posts = InFlight();
    std::unique_lock lock(posts.lock);
    posts.done.wait_for(lock, std::chrono::seconds(10), [&] { return posts.count == 0; });
  }
  ::unlink(s.socketPath.c_str());
}

// Takes the lowest free slot and starts answering on its socket.
void TakeSlot(SlotState& s) {
  s.tried = true;
  std::string folder = RunFolder();
  ::mkdir(com::FolioHome().c_str(), 0700);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  int lock = ::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) ::close(lock);
    ::close(folderFd);
    return;
  }
  // Slots are taken in turn, after the last one given, not the lowest free
  // one: a process that took a slot just let go would otherwise make the
  // same handles its ended owner made, and a handle kept from that owner
  // would name a window of the newcomer. The lock file holds the last slot.
  unsigned last = 0;
  {
    char text[16] = {};
    ssize_t n = ::pread(lock, text, sizeof text - 1, 0);
    if (n > 0) last = static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    if (last >= kSlotCount - 1) last = 0;
  }
  for (unsigned step = 1; step < kSlotCount - 1; ++step) {
    const unsigned slot = (last + step - 1) % (kSlotCount - 2) + 1;
    sockaddr_un address;
    if (!AddressOf(folderFd, slot, address)) break;
    std::string path = folder + "/" + std::to_string(slot);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (probe >= 0) ::close(probe);
      if (live) continue;
      ::unlink(path.c_str());  // left by a process that ended
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
      ::close(fd);
      continue;
    }
    s.slot = slot;
    s.owner = ::getpid();
    s.runFolder = folder;
    s.socketPath = path;
    s.listener = fd;
    const std::string taken = std::to_string(slot);
    if (::ftruncate(lock, 0) != 0 || ::pwrite(lock, taken.data(), taken.size(), 0) < 0) {
      // Only the turn is lost: the next process starts from the first slot.
    }
    std::thread(Listen, fd).detach();
    std::atexit(RemoveSocketAtExit);
    break;
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  ::close(folderFd);
}

// What the serving side looks up, without calling any window procedure.
bool DescribeLocal(HWND hwnd, WireReply& reply, std::u16string& className) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w || IsRootHandle(hwnd)) return false;
  reply.threadId = w->threadId;
  reply.processId = static_cast<std::uint32_t>(::getpid());
  HWND parent = nullptr;
  if (w->style & WS_CHILD) parent = IsRootHandle(w->parent) ? nullptr : w->parent;
  else if (w->style & WS_POPUP) parent = w->owner;
  reply.parent = reinterpret_cast<std::uintptr_t>(parent);
  className = w->cls ? w->cls->name : std::u16string();
  return true;
}

void Serve(int fd) {
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  ucred peer{};
  socklen_t peerSize = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0) return;
  // Only the same user, or an administrator, may reach this process's windows.
  if (peer.uid != ::geteuid() && peer.uid != 0) return;
  WireRequest request;
  if (!ReadAll(fd, &request, sizeof request) || request.magic != kMagic) return;
  std::vector<BYTE> data(request.cbData);
  if (request.cbData > (64u << 20)) return;
  if (request.cbData && !ReadAll(fd, data.data(), data.size())) return;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.hwnd));
  WireReply reply;
  switch (request.op) {
    case kQuery: {
      std::u16string name;
      reply.ok = DescribeLocal(hwnd, reply, name) ? 1 : 0;
      reply.count = static_cast<std::uint32_t>(name.size());
      if (WriteAll(fd, &reply, sizeof reply)) WriteAll(fd, name.data(), name.size() * sizeof(char16_t));
      return;
    }
    case kList: {
      std::vector<std::uint64_t> handles;
      {
        auto lock = LockUser();
        if (Window* desktop = FindWindowLocked(U().desktop))
          for (HWND h : desktop->children) handles.push_back(reinterpret_cast<std::uintptr_t>(h));
      }
      reply.ok = 1;
      reply.count = static_cast<std::uint32_t>(handles.size());
      if (WriteAll(fd, &reply, sizeof reply)) WriteAll(fd, handles.data(), handles.size() * sizeof(std::uint64_t));
      return;
    }
    case kSend: {
      MessageSender sender{0, static_cast<DWORD>(peer.pid)};
      COPYDATASTRUCT record{};
      LPARAM lParam = static_cast<LPARAM>(request.lParam);
      if (request.msg == WM_COPYDATA) {
        record.dwData = static_cast<ULONG_PTR>(request.dwData);
        record.cbData = request.cbData;
        record.lpData = data.empty() ? nullptr : data.data();
        lParam = request.hasData ? reinterpret_cast<LPARAM>(&record) : 0;
      }
      bool delivered = false;
      LRESULT result = SendAs(hwnd, request.msg, static_cast<WPARAM>(request.wParam), lParam, sender, &delivered);
      reply.ok = delivered ? 1 : 0;
      reply.result = result;
      WriteAll(fd, &reply, sizeof reply);
      return;
    }
    case kPost: {
      PostsInFlight& posts = InFlight();
      {
        std::lock_guard lock(posts.lock);
        ++posts.count;
      }
      reply.ok = PostAs(hwnd, request.msg, static_cast<WPARAM>(request.wParam), static_cast<LPARAM>(request.lParam),
                        static_cast<DWORD>(peer.pid))
                     ? 1
                     : 0;
      WriteAll(fd, &reply, sizeof reply);
      {
        std::lock_guard lock(posts.lock);
        --posts.count;
      }
      posts.done.notify_all();
      return;
    }
    default: return;
  }
}

// One exchange with the process owning the handle's slot.
bool Exchange(unsigned slot, const WireRequest& request, const std::vector<BYTE>& data, WireReply& reply,
              std::vector<BYTE>* tail, size_t tailUnit) {
  int fd = ConnectTo(slot);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, &request, sizeof request) && (data.empty() || WriteAll(fd, data.data(), data.size())) &&
            ReadAll(fd, &reply, sizeof reply);
  if (ok && tail && reply.count) {
    if (reply.count > (1u << 20)) ok = false;
    else {
      tail->resize(static_cast<size_t>(reply.count) * tailUnit);
      ok = ReadAll(fd, tail->data(), tail->size());
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

HWND NewSlotHandle() {
  SlotState& s = Slot();
  if (!s.tried || (s.slot && s.owner != ::getpid())) {
    // A forked child starts over: the slot is its parent's.
    if (s.slot && s.owner != ::getpid()) s = SlotState{};
    TakeSlot(s);
  }
  if (!s.slot) return NewHandle();
  auto& user = U();
  const std::uintptr_t base = static_cast<std::uintptr_t>(s.slot) << kSlotShift;
  for (;;) {
    std::uintptr_t value = base | (s.nextIndex << 2);
    s.nextIndex = s.nextIndex + 1 >= (kIndexMask >> 2) ? 4 : s.nextIndex + 1;
    HWND hwnd = reinterpret_cast<HWND>(value);
    if (!user.windows.count(hwnd)) return hwnd;
  }
}

bool IsForeignHandle(HWND hwnd) {
  // Handles are 31-bit values; slot 2047 is never given, so that (HWND)-1
  // and the like are nobody's.
  if (reinterpret_cast<std::uintptr_t>(hwnd) >> 31) return false;
  unsigned slot = SlotOf(hwnd);
  if (slot == 0 || slot == kSlotCount - 1) return false;
  SlotState& s = Slot();
  return !(s.slot == slot && s.owner == ::getpid());
}

std::optional<RemoteWindow> QueryRemoteWindow(HWND hwnd) {
  if (!IsForeignHandle(hwnd)) return std::nullopt;
  WireRequest request;
  request.op = kQuery;
  request.hwnd = reinterpret_cast<std::uintptr_t>(hwnd);
  WireReply reply;
  std::vector<BYTE> name;
  if (!Exchange(SlotOf(hwnd), request, {}, reply, &name, sizeof(char16_t)) || !reply.ok) return std::nullopt;
  RemoteWindow w;
  w.threadId = reply.threadId;
  w.processId = reply.processId;
  w.parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(reply.parent));
  w.className.assign(reinterpret_cast<const char16_t*>(name.data()), name.size() / sizeof(char16_t));
  return w;
}

std::vector<HWND> RemoteTopLevelWindows() {
  std::vector<HWND> all;
  std::string folder = RunFolder();
  SlotState& s = Slot();
  std::vector<unsigned> slots;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      char* end = nullptr;
      unsigned long slot = std::strtoul(d->d_name, &end, 10);
      if (end != d->d_name && *end == 0 && slot > 0 && slot < kSlotCount - 1) slots.push_back(static_cast<unsigned>(slot));
    }
    ::closedir(dir);
  }
  std::sort(slots.begin(), slots.end());
  for (unsigned slot : slots) {
    if (s.slot == slot && s.owner == ::getpid()) continue;
    WireRequest request;
    request.op = kList;
    WireReply reply;
    std::vector<BYTE> handles;
    if (!Exchange(slot, request, {}, reply, &handles, sizeof(std::uint64_t)) || !reply.ok) continue;
    for (size_t i = 0; i + sizeof(std::uint64_t) <= handles.size(); i += sizeof(std::uint64_t)) {
      std::uint64_t h;
      std::memcpy(&h, handles.data() + i, sizeof h);
      all.push_back(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(h)));
    }
  }
  return all;
}

bool RemoteSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!IsForeignHandle(hwnd)) return false;
  WireRequest request;
  request.op = kSend;
  request.hwnd = reinterpret_cast<std::uintptr_t>(hwnd);
  request.msg = msg;
  request.wParam = wParam;
  request.lParam = lParam;
  std::vector<BYTE> data;
  if (msg == WM_COPYDATA) {
    request.lParam = 0;
    if (const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam)) {
      request.hasData = 1;
      request.dwData = record->dwData;
      if (record->lpData && record->cbData)
        data.assign(static_cast<const BYTE*>(record->lpData),
                    static_cast<const BYTE*>(record->lpData) + record->cbData);
      request.cbData = static_cast<std::uint32_t>(data.size());
    }
  }
  // The exchange runs on a helper thread; this thread serves what is sent to
  // it meanwhile (the receiver may send back before it answers).
  auto queue = com::MessageQueue::Current();
  std::atomic<bool> done{false};
  bool ok = false;
  WireReply reply;
  std::thread exchange([&] {
    ok = Exchange(SlotOf(hwnd), request, data, reply, nullptr, 0);
    done = true;
    queue->Wake();
  });
  queue->WaitServingSentCalls([&] { return done.load(); });
  exchange.join();
  if (!ok || !reply.ok) return false;
  if (result) *result = static_cast<LRESULT>(reply.result);
  return true;
}

bool RemotePost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsForeignHandle(hwnd)) return false;
  WireRequest request;
  request.op = kPost;
  request.hwnd = reinterpret_cast<std::uintptr_t>(hwnd);
  request.msg = msg;
  request.wParam = wParam;
  request.lParam = lParam;
  WireReply reply;
  return Exchange(SlotOf(hwnd), request, {}, reply, nullptr, 0) && reply.ok;
}

}  // namespace folio::win::detail
