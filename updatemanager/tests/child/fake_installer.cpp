// A stand-in for the installer in the update manager's tests. It finds the
// wait window on its command line (the first word of digits) and plays the
// part FAKE_INSTALLER_MODE names:
//   finish   says it started, asks for the install information and the
//            second text, then posts that it finished
//   result   says it started and reports result 2005 with a text of its own
//            (UTF-8, as the installer's reports are)
//   abort    says it started, then aborts
//   crash    says it started and ends at once, its window with it
//   silent   says nothing and waits to be ended
//   forge    plays another process: says it started, reports 2005, aborts
//            and posts that it finished, all to a window that did not
//            start it
// FAKE_INSTALLER_OUT names a file that gets its command line and, a line
// each, the texts the wait window sent it ("<tag> <dwData> <cbData> <text>").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "installer/protocol.h"
#include "shell/version.h"
#include "shell/process.h"
#include "win/send.h"
#include "win/window.h"

// The release version: the manager starts it as its own installer.
FOLIO_FILE_VERSION(folio::installer::kReleaseMajor, folio::installer::kReleaseMinor, folio::installer::kReleaseBuild,
                   folio::installer::kReleaseRevision);

namespace {

using namespace folio::installer;

std::string g_record;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    g_record += std::to_string(wParam) + " " + std::to_string(data->dwData) + " " + std::to_string(data->cbData) +
                " " + std::string(static_cast<const char*>(data->lpData), data->cbData ? data->cbData - 1 : 0) + "\n";
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Save() {
  if (const char* out = std::getenv("FAKE_INSTALLER_OUT")) {
    if (FILE* f = std::fopen(out, "wb")) {
      std::fwrite(g_record.data(), 1, g_record.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

int main() {
  const std::u16string line = folio::shell::CommandLine();
  g_record = folio::core::Utf16ToUtf8(line) + "\n";
  HWND wait = nullptr;
  const auto words = folio::shell::SplitCommandLine(line);
  for (size_t i = 1; i < words.size() && !wait; ++i) {
    const std::string word = folio::core::Utf16ToUtf8(words[i]);
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
      wait = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(word.c_str(), nullptr, 10)));
  }
  const char* modeText = std::getenv("FAKE_INSTALLER_MODE");
  const std::string mode = modeText ? modeText : "finish";
  WNDCLASSW cls{};
  cls.lpfnWndProc = Proc;
  cls.lpszClassName = u"FakeInstaller";
  RegisterClassW(&cls);
  HWND self = CreateWindowExW(0, u"FakeInstaller", u"installer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  if (mode == "silent") {
    Save();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  }
  const WPARAM me = reinterpret_cast<WPARAM>(self);
  SendMessageW(wait, WM_INSTALLER_STARTED, me, 0);
  if (mode == "crash") {
    Save();
    std::_Exit(3);
  }
  // What it heard is written before its last word: the test reads it as
  // soon as the wait ends.
  if (mode == "abort") {
    Save();
    SendMessageW(wait, WM_INSTALLER_ABORT, 0, 0);
  } else if (mode == "forge") {
    const std::string text = "forged";
    COPYDATASTRUCT data{};
    data.dwData = 2005;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = const_cast<char*>(text.c_str());
    SendMessageW(wait, WM_COPYDATA, COPYDATA_INSTALL_RESULT, reinterpret_cast<LPARAM>(&data));
    SendMessageW(wait, WM_INSTALLER_REQUEST_INFO, me, 0);
    SendMessageW(wait, WM_INSTALLER_ABORT, 0, 0);
    PostMessageW(wait, WM_INSTALLER_FINISHED, 0, 0);
  } else if (mode == "result") {
    SendMessageW(wait, WM_INSTALLER_REQUEST_INFO, me, 0);
    Save();
    const std::string text = "설치 실패: the installer's own words";
    COPYDATASTRUCT data{};
    data.dwData = 2005;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = const_cast<char*>(text.c_str());
    SendMessageW(wait, WM_COPYDATA, COPYDATA_INSTALL_RESULT, reinterpret_cast<LPARAM>(&data));
  } else {
    SendMessageW(wait, WM_INSTALLER_REQUEST_INFO, me, 0);
    SendMessageW(wait, WM_INSTALLER_REQUEST_TEXT2, me, 0);
    Save();
    PostMessageW(wait, WM_INSTALLER_FINISHED, 0, 0);
  }
  DestroyWindow(self);
  return 0;
}
