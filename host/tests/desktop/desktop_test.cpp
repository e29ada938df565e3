// `folio open` on a virtual X display (Xvfb, started by the test): a user's
// clicks and keys (xdotool) reach the page's grid, the window shows what
// `folio run --screenshot` draws for the same input, follows resizing, and
// ends when it is closed or a script closes it; without a display the
// command fails at once, naming the headless way.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "folio_process.h"
#include "gdi/gdi.h"
#include "x_display.h"


namespace folio::host::testing {
namespace {

using Clock = std::chrono::steady_clock;
// A sanitized host on a loaded machine may take minutes to load a page.
constexpr auto kPatience = std::chrono::seconds(300);

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string candidate = all.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// A program started in the background, its output in files.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& out, const std::string& err, int passFd = -1)
      : m_pid(SpawnProgram(program, args, env, out, err, passFd)) {}
  ~Process() {
    if (m_pid > 0 && m_exit < 0) {
      ::kill(m_pid, SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  bool Started() const { return m_pid > 0; }
  // The exit code once it ended within `time`; -1 while it runs.
  int Wait(Clock::duration time) {
    const auto until = Clock::now() + time;
    while (m_pid > 0 && m_exit < 0) {
      int status = 0;
      const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
      if (done == m_pid) m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else if (Clock::now() >= until) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_exit;
  }
  void Terminate() {
    if (m_pid > 0 && m_exit < 0) ::kill(m_pid, SIGTERM);
  }

 private:
  pid_t m_pid = -1;
  int m_exit = -1;
};

// Waits, checking now and then, until `done` holds or the patience is out.
template <class Check>
bool Eventually(Check done) {
  const auto until = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

const char* const kPage = R"PAGE(<html><head><title>Desktop test</title></head><body>
<div id="said" style="position: absolute; left: 10px; top: 10px; width: 300px; height: 20px">Type a number</div>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="grid" classid="clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B"
        style="position: absolute; left: 10px; top: 40px" width="300" height="120">
  <param name="Format" value="<C> id=name, name=Name, width=150 </C><C> id=qty, name=Qty, width=80 </C>">
  <param name="Editable" value="-1">
  <param name="DataID" value="ds">
</object>
<script for="grid" event="OnExit(row, colid, olddata)">
  said.innerText = "qty " + olddata + " -> " + ds.NameValue(row, "qty");
  alert(said.innerText);
</script>
<script>
ds.SetDataHeader("name:str(20), qty:int");
ds.ImportData("pencil,3\r\npaper,5\r\n");
</script>
</body></html>
)PAGE";

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindProgram("Xvfb");
    xdotool = FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed: no display to test on";
    const Finished registered =
        RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvGrid}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    // The server picks a free display and writes its number on fd 3.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    server = std::make_unique<Process>(
        xvfb, std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, home.dir() + "/xvfb.out", home.dir() + "/xvfb.err", fds[1]);
    ::close(fds[1]);
    ASSERT_TRUE(server->Started());
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << ReadFile(home.dir() + "/xvfb.err");
    display = ":" + number;
    x = XDisplay::Open(display);
    ASSERT_TRUE(x) << "cannot open " << display;
  }
  void TearDown() override {
    x.reset();
    if (server) {
      server->Terminate();
      server->Wait(std::chrono::seconds(30));
    }
  }

  Finished Xdotool(const std::vector<std::string>& args) {
    return RunProgram("/usr/bin/env", [&] {
      std::vector<std::string> all{"DISPLAY=" + display, xdotool};
      all.insert(all.end(), args.begin(), args.end());
      return all;
    }(), home.dir());
  }

  // `folio open PAGE` on the test's display, its output in NAME.out and
  // NAME.err.
  std::unique_ptr<Process> Open(const std::string& page, const std::string& name) {
    return std::make_unique<Process>(FOLIO_PROGRAM, std::vector<std::string>{"open", page},
                                     std::vector<std::string>{"DISPLAY=" + display}, home.dir() + "/" + name + ".out",
                                     home.dir() + "/" + name + ".err");
  }
  // The window titled `title` once `open` shows it; 0 when it ended first
  // or never showed it.
  unsigned long WindowOf(Process& open, const std::string& title) {
    unsigned long window = 0;
    Eventually([&] { return (window = x->FindWindow(title)) != 0 || open.Wait({}) >= 0; });
    return window;
  }

  // The screenshot's pixels (0x00RRGGBB, row by row).
  static std::vector<std::uint32_t> PixelsOf(const std::string& shot, int& width) {
    const std::string bytes = ReadFile(shot);
    std::unique_ptr<folio::gdi::Picture> picture;
    width = 0;
    if (FAILED(folio::gdi::Picture::Load(bytes.data(), bytes.size(), picture))) return {};
    const SIZE size = picture->SizePixels();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines =
        GetDIBits(dc, picture->Bitmap(), 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines != size.cy) return {};
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    width = size.cx;
    return pixels;
  }

  // The window's pixels equal the screenshot's over the window's size.
  ::testing::AssertionResult Shows(unsigned long window, const std::vector<std::uint32_t>& expected, int stride,
                                   int width, int height) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!x->Capture(window, w, h, pixels)) return ::testing::AssertionFailure() << "cannot read the window";
    if (w != width || h != height) return ::testing::AssertionFailure() << "the window is " << w << "x" << h;
    int differing = 0;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px)
        if (pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] !=
            expected[static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px)])
          ++differing;
    if (differing) return ::testing::AssertionFailure() << differing << " pixels differ";
    return ::testing::AssertionSuccess();
  }

  TempHome home;
  std::string xvfb, xdotool, display;
  std::unique_ptr<Process> server;
  std::unique_ptr<XDisplay> x;
};

TEST_F(DesktopTest, TheUsersInputReachesThePageAndTheWindowShowsIt) {
  const std::string page = WriteFile(home.dir(), "page.html", kPage);
  // The same input headless: what the window must show afterwards.
  WriteFile(home.dir(), "input.txt", "click 215 72\ntype 42\nkey Enter\n");
  const std::string shot = home.dir() + "/headless.png";
  const Finished headless = RunProgram(
      FOLIO_PROGRAM, {"run", page, "--input", home.dir() + "/input.txt", "--screenshot", shot, "--timeout", "300"},
      home.dir());
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  ASSERT_EQ(Lines(headless.out), std::vector<std::string>{"qty 3 -> 42"});

  const std::string out = home.dir() + "/open.out", err = home.dir() + "/open.err";
  std::unique_ptr<Process> running = Open(page, "open");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Desktop test");
  ASSERT_NE(window, 0u) << ReadFile(err);

  const std::string id = std::to_string(window);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "215", "72", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"type", "--window", id, "42"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "qty 3 -> 42\n"; })) << ReadFile(out) << ReadFile(err);
  // The handler's alert waits in its box over the page: Enter closes it.
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  int stride = 0;
  const std::vector<std::uint32_t> expected = PixelsOf(shot, stride);
  ASSERT_EQ(stride, 1024);
  ::testing::AssertionResult same = ::testing::AssertionFailure();
  Eventually([&] { return bool(same = Shows(window, expected, stride, 1024, 768)); });
  EXPECT_TRUE(same);

  // A smaller window shows the page's top left, drawn again.
  x->Resize(window, 600, 400);
  Eventually([&] { return bool(same = Shows(window, expected, stride, 600, 400)); });
  EXPECT_TRUE(same);

  x->AskToClose(window);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "qty 3 -> 42\n");
}

TEST_F(DesktopTest, AScriptThatClosesThePageClosesTheWindow) {
  const std::string page =
      WriteFile(home.dir(), "close.html",
                "<html><head><title>Closing</title></head><body>"
                "<script>setTimeout(\"console.log('bye'); window.close()\", 200);</script></body></html>");
  const std::string out = home.dir() + "/close.out", err = home.dir() + "/close.err";
  Process open(FOLIO_PROGRAM, {"open", page}, {"DISPLAY=" + display}, out, err);
  ASSERT_TRUE(open.Started());
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("folio: console.log: bye\n"), std::string::npos) << ReadFile(err);
  EXPECT_EQ(x->FindWindow("Closing"), 0u);
}

// A component's message box is asked in the window: the page waits until
// the user answers it there.
TEST_F(DesktopTest, AMessageBoxWaitsForTheUserInTheWindow) {
  const std::string page = WriteFile(
      home.dir(), "box.html",
      "<html><head><title>Box</title></head><body>"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\">"
      "<param name=\"SizeOverCheck\" value=\"true\"></object>"
      "<script>setTimeout(\"ds.SetDataHeader('a:str(7000)'); alert('answered'); window.close()\", 100);</script>"
      "</body></html>");
  const std::string out = home.dir() + "/box.out", err = home.dir() + "/box.err";
  std::unique_ptr<Process> running = Open(page, "box");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Box");
  ASSERT_NE(window, 0u) << ReadFile(err);
  // The blank page shows the box.
  ASSERT_TRUE(Eventually([&] {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    return x->Capture(window, w, h, pixels) &&
           std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0xFFFFFF; });
  })) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "");  // the script waits for the answer
  ASSERT_EQ(Xdotool({"key", "--window", std::to_string(window), "Return"}).exitCode, 0);
  // The alert after it is a box of its own.
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "answered\n"; })) << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", std::to_string(window), "Return"}).exitCode, 0);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "answered\n");
  EXPECT_EQ(ReadFile(err).find("message box"), std::string::npos) << ReadFile(err);
}

// The page's clipboard is the desktop's: what is copied in the page is
// another program's to paste, and another program's text is pasted in it.
TEST_F(DesktopTest, TheClipboardIsTheDesktops) {
  const std::string page = WriteFile(
      home.dir(), "clip.html",
      "<html><head><title>Clip</title></head><body>"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>"
      "<object id=\"grid\" classid=\"clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B\" width=\"300\" height=\"100\""
      " style=\"position: absolute; left: 0px; top: 0px\">"
      "<param name=\"Format\" value=\"<C> id=name, name=Name, width=200 </C>\">"
      "<param name=\"Editable\" value=\"-1\"><param name=\"DataID\" value=\"ds\"></object>"
      "<script for=\"grid\" event=\"OnExit(row, colid, olddata)\">alert(ds.NameValue(row, 'name'));</script>"
      "<script>ds.SetDataHeader('name:str(40)'); ds.ImportData('pencil\\r\\n');</script>"
      "</body></html>");
  const std::string out = home.dir() + "/clip.out", err = home.dir() + "/clip.err";
  std::unique_ptr<Process> running = Open(page, "clip");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Clip");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);

  // Typed into the cell's editor, selected and copied: the desktop has it.
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "30", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"type", "--window", id, "ink"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"key", "--window", id, "shift+Home", "ctrl+c"}).exitCode, 0);
  std::optional<std::string> copied;
  EXPECT_TRUE(Eventually([&] { return (copied = x->ReadClipboard()) && *copied == "ink"; }))
      << copied.value_or("(nothing)") << ReadFile(err);

  // Another program's text pasted at the end.
  std::unique_ptr<ClipboardHolder> holder = ClipboardHolder::Hold(display, "wellé");
  ASSERT_TRUE(holder);
  ASSERT_EQ(Xdotool({"key", "--window", id, "End", "ctrl+v", "Return"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "inkwellé\n"; })) << ReadFile(out) << ReadFile(err);
  EXPECT_GE(holder->Requests(), 1);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);  // the alert's box
  x->AskToClose(window);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
}

// An alert in a window is a message box over the page; the script goes on
// once a click on its OK closes it.
TEST_F(DesktopTest, AnAlertIsABoxThatAClickOnItsButtonCloses) {
  const std::string page = WriteFile(home.dir(), "alert.html",
                                     "<html><head><title>Alerting</title></head><body>"
                                     "<script>setTimeout(\"alert('Saved.'); console.log('went on'); window.close()\", 100);"
                                     "</script></body></html>");
  const std::string out = home.dir() + "/alert.out", err = home.dir() + "/alert.err";
  std::unique_ptr<Process> running = Open(page, "alert");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Alerting");
  ASSERT_NE(window, 0u) << ReadFile(err);
  // The box: its caption band, and its frame below; its one button is
  // centred at its foot.
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  const std::uint32_t band = (GetRValue(caption) << 16) | (GetGValue(caption) << 8) | GetBValue(caption);
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  RECT box{};
  ASSERT_TRUE(Eventually([&] {
    if (!x->Capture(window, w, h, pixels)) return false;
    box = RECT{w, h, -1, -1};
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px)
        if (pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] == band) {
          box.left = std::min<LONG>(box.left, px);
          box.top = std::min<LONG>(box.top, py);
          box.right = std::max<LONG>(box.right, px + 1);
        }
    return box.right > 0;
  })) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "Saved.\n");
  EXPECT_EQ(ReadFile(err).find("went on"), std::string::npos);  // the script waits
  const std::uint32_t face = pixels[static_cast<size_t>(box.top + 30) * static_cast<size_t>(w) + box.left];
  box.bottom = box.top + 30;
  while (box.bottom < h &&
         pixels[static_cast<size_t>(box.bottom) * static_cast<size_t>(w) + static_cast<size_t>(box.left)] == face)
    ++box.bottom;
  const int buttonX = (box.left + box.right) / 2, buttonY = box.bottom - 24;
  ASSERT_EQ(Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(buttonX),
                     std::to_string(buttonY), "click", "1"})
                .exitCode,
            0);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("folio: console.log: went on\n"), std::string::npos) << ReadFile(err);
}

// No display: no window, a clear message, and the exit code for it.
TEST(DesktopWithoutDisplay, OpenFailsAndNamesTheHeadlessWay) {
  TempHome home;
  const std::string page = WriteFile(home.dir(), "page.html", "<html><body>x</body></html>");
  for (const std::string& display : {std::string("DISPLAY="), std::string("DISPLAY=:99999")}) {
    Process open(FOLIO_PROGRAM, {"open", page}, {display}, home.dir() + "/out", home.dir() + "/err");
    ASSERT_TRUE(open.Started());
    EXPECT_EQ(open.Wait(kPatience), 5) << display;
    const std::string said = ReadFile(home.dir() + "/err");
    EXPECT_NE(said.find("folio run " + page + " runs the page headless"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(home.dir() + "/out"), "");
  }
}

}  // namespace
}  // namespace folio::host::testing
