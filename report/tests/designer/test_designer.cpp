// A report designer for the tests of the report's property page. Started
// with the page window's number as its whole command line, it says hello and
// waits for the answer, asks for the script and receives it, and sends back
// "[script]TAIL" with cbData covering "[script]" only (no terminator). A
// hello left unanswered, or no script, is sent back as "no answer" or "no
// script" instead. It ends after sending: 0 when its hello was answered,
// 1 when not, 3 when the page's window could not be reached.
#include <cstdlib>
#include <string>

#include "com/message_queue.h"
#include "shell/process.h"
#include "win/send.h"
#include "win/window.h"

namespace {

constexpr UINT kHello = 0x0400 + 100, kAck = 0x0400 + 101, kGetFormat = 0x0400 + 102;

bool g_answered = false;
bool g_gotScript = false;
std::string g_script;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kAck: g_answered = true; return 0;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->lpData) {
        g_script.assign(static_cast<const char*>(data->lpData), data->cbData);
        g_script = g_script.substr(0, g_script.find('\0'));
        g_gotScript = true;
      }
      return 1;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  // The page window's number is the whole command line (its last word, when
  // started by a test with a program word first).
  const std::string line = GetCommandLineA();
  const size_t last = line.find_last_of(' ');
  const std::string number = last == std::string::npos ? line : line.substr(last + 1);
  const HWND page = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(number.c_str(), nullptr, 10)));
  if (!page) return 2;
  if (!IsWindow(page)) return 3;  // the page's window cannot be reached
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"FolioTestDesigner";
  RegisterClassExW(&wc);
  HWND self = CreateWindowExW(0, u"FolioTestDesigner", u"designer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  SendMessageW(page, kHello, reinterpret_cast<WPARAM>(self), 0);
  SendMessageW(page, kGetFormat, reinterpret_cast<WPARAM>(self), 0);
  std::string reply = !g_answered ? "no answer" : !g_gotScript ? "no script" : "[" + g_script + "]";
  const DWORD shown = static_cast<DWORD>(reply.size());
  reply += "TAIL";
  COPYDATASTRUCT data{0, shown, reply.data()};
  SendMessageW(page, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data));
  DestroyWindow(self);
  return g_answered ? 0 : 1;
}
