// Windows of another process: a peer program's windows are seen, asked and
// sent to as this process's own are, and are no windows once it has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "win/send.h"
#include "win/window.h"
#include "peer/peer_protocol.h"
#include "win_test_support.h"

extern char** environ;

namespace folio::win::test {
namespace {

using namespace folio::win::peer;

// The peer program, started with a pipe for the line of handles it prints.
class Peer {
 public:
  Peer() {
    int pipes[2];
    if (::pipe(pipes) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    std::string program = FOLIO_WINDOW_PEER;
    char* argv[] = {program.data(), nullptr};
    if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipes[1]);
    std::string line;
    char c;
    while (::read(pipes[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipes[0]);
    unsigned long frame = 0, popup = 0;
    if (std::sscanf(line.c_str(), "%lu %lu", &frame, &popup) == 2) {
      m_frame = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(frame));
      m_popup = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(popup));
    }
  }
  ~Peer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
  }
  int Wait() {
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid() const { return m_pid; }
  HWND frame() const { return m_frame; }
  HWND popup() const { return m_popup; }

 private:
  pid_t m_pid = 0;
  HWND m_frame = nullptr;
  HWND m_popup = nullptr;
};

struct Local {
  int answers = 0;
  int pongs = 0;
  DWORD pongSender = 0;
};
Local* g_local = nullptr;

LRESULT CALLBACK LocalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kAnswer) {
    ++g_local->answers;
    return static_cast<LRESULT>(wParam * 2);
  }
  if (msg == kPong) {
    g_local->pongs += static_cast<int>(wParam);
    g_local->pongSender = folio::win::CurrentMessageSender().processId;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ProcessWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    g_local = &m_local;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LocalProc;
    wc.lpszClassName = u"FolioLocalPeer";
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, u"FolioLocalPeer", u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(m_peer.frame(), nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_window);
    g_local = nullptr;
  }

  Local m_local;
  HWND m_window = nullptr;
  Peer m_peer;
};

std::vector<HWND>* g_seen = nullptr;
BOOL CALLBACK Collect(HWND hwnd, LPARAM) {
  g_seen->push_back(hwnd);
  return TRUE;
}

TEST_F(ProcessWindows, AnotherProcesssWindowsAreSeenAndAsked) {
  EXPECT_NE(m_peer.frame(), m_window);
  EXPECT_TRUE(IsWindow(m_peer.frame()));
  EXPECT_TRUE(IsWindow(m_peer.popup()));
  WCHAR name[64] = {};
  EXPECT_EQ(GetClassNameW(m_peer.frame(), name, 64), 14);
  EXPECT_EQ(std::u16string(name), u"FolioPeerFrame");
  EXPECT_EQ(GetParent(m_peer.popup()), m_peer.frame());
  EXPECT_EQ(GetParent(m_peer.frame()), nullptr);
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(m_peer.frame(), &pid), 0u);
  EXPECT_EQ(pid, static_cast<DWORD>(m_peer.pid()));

  std::vector<HWND> seen;
  g_seen = &seen;
  EnumWindows(Collect, 0);
  g_seen = nullptr;
  EXPECT_NE(std::find(seen.begin(), seen.end(), m_peer.frame()), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), m_peer.popup()), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), m_window), seen.end());
}

TEST_F(ProcessWindows, SentAndPostedMessagesCrossWithTheirNumbers) {
  EXPECT_EQ(SendMessageW(m_peer.frame(), kAdd, 40, 2), 42);
  // The peer sends back while this thread waits for its answer.
  EXPECT_EQ(SendMessageW(m_peer.frame(), kAskBack, reinterpret_cast<WPARAM>(m_window), 21), 43);
  EXPECT_EQ(m_local.answers, 1);
  // A posted message, answered by a posted one.
  EXPECT_TRUE(PostMessageW(m_peer.frame(), kPing, reinterpret_cast<WPARAM>(m_window), 0));
  MSG msg;
  while (m_local.pongs == 0 && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(m_local.pongs, 7);
  // The posted answer names the process that posted it; a post of this
  // process names none.
  EXPECT_EQ(m_local.pongSender, static_cast<DWORD>(m_peer.pid()));
  EXPECT_TRUE(PostMessageW(m_window, kPong, 1, 0));
  while (m_local.pongs == 7 && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(m_local.pongSender, 0u);
}

TEST_F(ProcessWindows, CopyDataCarriesItsBytesAndTheSendingProcess) {
  COPYDATASTRUCT record{static_cast<ULONG_PTR>(::getpid()), 8, const_cast<char*>("payload")};
  EXPECT_EQ(SendMessageW(m_peer.frame(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 8011);
  COPYDATASTRUCT other{static_cast<ULONG_PTR>(::getpid()) + 1, 3, const_cast<char*>("abc")};
  EXPECT_EQ(SendMessageW(m_peer.frame(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), 3000);
}

TEST_F(ProcessWindows, AWindowOfAnEndedProcessIsNoWindow) {
  HWND frame = m_peer.frame();
  EXPECT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetClassNameW(frame, nullptr, 0), 0);
  EXPECT_EQ(SendMessageW(frame, kAdd, 1, 2), 0);
  EXPECT_FALSE(PostMessageW(frame, kAdd, 1, 2));
}

// A process started after another ended does not take over its handles: a
// handle kept from the ended one names no window, not a newcomer's.
TEST_F(ProcessWindows, AHandleOfAnEndedProcessIsNotTheNextProcesss) {
  HWND frame = m_peer.frame();
  EXPECT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  EXPECT_EQ(m_peer.Wait(), 0);
  Peer next;
  ASSERT_NE(next.frame(), nullptr);
  EXPECT_NE(next.frame(), frame);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_TRUE(IsWindow(next.frame()));
}

TEST_F(ProcessWindows, ASendToAProcessThatDiesInTheCallReturns) {
  EXPECT_EQ(SendMessageW(m_peer.frame(), kDie, 0, 0), 0);
  EXPECT_EQ(m_peer.Wait(), 3);
  EXPECT_FALSE(IsWindow(m_peer.frame()));
}

}  // namespace
}  // namespace folio::win::test
