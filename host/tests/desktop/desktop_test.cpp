// `folio open` on a virtual X display (Xvfb, started by the test): a user's
// clicks and keys (xdotool) reach the page's grid, the window shows what
// `folio run --screenshot` draws for the same input, follows resizing, and
// ends when it is closed or a script closes it; without a display the
// command fails at once, naming the headless way.
#include <cstdio>

#include "desktop_fixture.h"

namespace folio::host::testing {
namespace {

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

// A page taller than the window has a scroll bar: the window shows the page
// window whole, its bar with it, as the headless screenshot draws it.
TEST_F(DesktopTest, ATallPagesWindowShowsItsScrollBar) {
  const std::string page =
      WriteFile(home.dir(), "tall.html",
                "<html><head><title>Tall page</title></head><body>"
                "<div style=\"height: 2000px; background: #eef\">tall</div></body></html>");
  const std::string shot = home.dir() + "/tall.png";
  const Finished headless = RunProgram(FOLIO_PROGRAM, {"run", page, "--screenshot", shot}, home.dir());
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  int stride = 0;
  const std::vector<std::uint32_t> expected = PixelsOf(shot, stride);
  ASSERT_EQ(stride, 1024);

  std::unique_ptr<Process> open = Open(page, "tall");
  ASSERT_TRUE(open->Started());
  const unsigned long window = WindowOf(*open, "Tall page");
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/tall.err");
  ::testing::AssertionResult same = ::testing::AssertionFailure();
  Eventually([&] { return bool(same = Shows(window, expected, stride, 1024, 768)); }, kAnswerPatience);
  EXPECT_TRUE(same);
  x->AskToClose(window);
  EXPECT_EQ(open->Wait(kPatience), 0) << ReadFile(home.dir() + "/tall.err");
}

// A page whose text runs to tens of thousands of characters, and one of a
// 16 MB text, open in the window and show their first line.
TEST_F(DesktopTest, PagesOfLongTextOpenInTheWindow) {
  for (const size_t bytes : {size_t{70} * 1024, size_t{16} << 20}) {
    SCOPED_TRACE(bytes);
    std::string text;
    text.reserve(bytes + 16);
    for (size_t i = 0; text.size() < bytes; ++i) text += "ledger" + std::to_string(i % 89) + ' ';
    const std::string name = "long" + std::to_string(bytes);
    const std::string page =
        WriteFile(home.dir(), name + ".html",
                  "<html><head><title>Long text</title></head><body style=\"margin: 8px; font: 16px serif\"><p>" +
                      text + "</p></body></html>");
    std::unique_ptr<Process> open = Open(page, name);
    ASSERT_TRUE(open->Started());
    const unsigned long window = WindowOf(*open, "Long text");
    ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/" + name + ".err");
    // Text across the first line.
    auto firstLineDrawn = [&] {
      int w = 0, h = 0, dark = 0;
      std::vector<std::uint32_t> pixels;
      if (!x->Capture(window, w, h, pixels) || h < 30) return false;
      for (int y = 8; y < 30; ++y)
        for (int px = 8; px < w - 8; ++px)
          dark += (pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(px)] >> 16) < 128;
      return dark > 500;
    };
    EXPECT_TRUE(Eventually(firstLineDrawn, kPatience));
    x->AskToClose(window);
    EXPECT_EQ(open->Wait(kPatience), 0) << ReadFile(home.dir() + "/" + name + ".err");
    // In memory of about ten times the text at most, as `folio run` lays it out.
    const long peakKiB = open->PeakKiB();
    std::printf("%s: %zu bytes of text in a window, peak %ld MiB\n", name.c_str(), text.size(), peakKiB / 1024);
    RecordProperty(name + "_peak_MiB", static_cast<int>(peakKiB / 1024));
    EXPECT_LT(peakKiB, 512 * 1024 + static_cast<long>(text.size() / 1024) * 12) << peakKiB;
  }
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

// A page titled `title` of a grid of names over the data set ds, holding
// `rows` (CSV lines), with `scripts` after the objects.
std::string GridPage(const std::string& title, const std::string& scripts, const std::string& rows) {
  return "<html><head><title>" + title + "</title></head><body>"
         "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>"
         "<object id=\"grid\" classid=\"clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B\""
         " style=\"position: absolute; left: 10px; top: 10px\" width=\"300\" height=\"120\">"
         "<param name=\"Format\" value=\"<C> id=name, name=Name, width=150 </C>\">"
         "<param name=\"DataID\" value=\"ds\"></object>" +
         scripts + "<script>ds.SetDataHeader('name:str(20)'); ds.ImportData('" + rows + "');</script></body></html>";
}

// A dialog that a control opens (the grid's Save As) gives the keyboard
// back to that control once it is closed: the next key moves the grid's row.
TEST_F(DesktopTest, TheControlThatOpenedADialogHasTheKeysAgainOnceItCloses) {
  const std::string page = WriteFile(
      home.dir(), "export.html",
      GridPage("Export",
               "<script for=\"grid\" event=\"OnKeyPress(key)\">"
               "if (key == 113) grid.ExportFileEx('C:\\\\rows.csv', false, 0, false);"
               "if (key == 114) console.log('row ' + ds.RowPosition);</script>"
               "<script for=\"grid\" event=\"OnExportFileSuccess(path)\">console.log('saved ' + path);</script>",
               "pencil\\r\\npaper\\r\\nink\\r\\n"));
  const std::string err = home.dir() + "/export.err";
  std::unique_ptr<Process> running = Open(page, "export");
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Export");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);
  // The first row's cell, then F2: the Save As dialog, its name taken with
  // Enter, and Yes to making the new file.
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "42", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"key", "--window", id, "F2"}).exitCode, 0);
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  // The dialog covers the middle of the window (its labels left of the
  // middle, where its fields are white); the question's box after it is
  // smaller, above the middle.
  ASSERT_TRUE(Eventually([&] { return PixelAt(window, 362, 384) != kWhite; })) << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return PixelAt(window, 512, 384) == kWhite && PixelAt(window, 512, 300) != kWhite; }))
      << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return ReadFile(err).find("saved C:\\rows.csv") != std::string::npos; }))
      << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Down"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"key", "--window", id, "F3"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(err).find("row ") != std::string::npos; }, kAnswerPatience))
      << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("folio: console.log: row 2\n"), std::string::npos) << ReadFile(err);
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(err);
}

// Punctuation typed at the keyboard reaches a component as the key that
// makes it (the code a page tests for), not as a character's packet.
TEST_F(DesktopTest, PunctuationReachesAComponentAsItsKey) {
  const std::string page = WriteFile(
      home.dir(), "keys.html",
      GridPage("Keys",
               "<script>var keys = [];</script><script for=\"grid\" event=\"OnKeyPress(key)\">keys.push(key);"
               "if (key == 114) console.log('keys ' + keys.join(' '));</script>",
               "pencil\\r\\n"));
  const std::string err = home.dir() + "/keys.err";
  std::unique_ptr<Process> running = Open(page, "keys");
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Keys");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "42", "click", "1"}).exitCode, 0);
  // Minus, period, an underscore (Shift and minus) and a slash.
  ASSERT_EQ(Xdotool({"key", "--window", id, "minus", "period", "underscore", "slash", "F3"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(err).find("keys ") != std::string::npos; }, kAnswerPatience))
      << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("folio: console.log: keys 189 190 16 189 191 114\n"), std::string::npos)
      << ReadFile(err);
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(err);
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
  ASSERT_TRUE(PressEndingKey(window, "Box", "Return"));
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "answered\n");
  EXPECT_EQ(ReadFile(err).find("message box"), std::string::npos) << ReadFile(err);
}

// The keys of a question of three buttons: the focus starts on the default
// button, Tab and Shift+Tab take it round the buttons both ways, and Enter
// and Space press the button that has it.
TEST_F(DesktopTest, TabMovesAQuestionsFocusAndEnterOrSpacePressesIt) {
  struct Case {
    std::vector<std::string> keys;
    const char* answers;  // vbYes 6, vbNo 7, vbCancel 2
  };
  const Case cases[] = {
      {{"Return"}, "6"},
      {{"Tab", "Tab", "Tab", "Tab", "Return"}, "7"},
      {{"shift+Tab", "Return"}, "2"},
      {{"shift+Tab", "shift+Tab", "space"}, "7"},
      {{"Tab", "Tab", "shift+Tab", "space"}, "7"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "keys" + std::to_string(n++);
    const std::string page = WriteFile(home.dir(), name + ".html",
                                       "<html><head><title>" + name + "</title></head><body>"
                                       "<script language=\"VBScript\">Function Ask()\n"
                                       "  Ask = MsgBox(\"Save the order?\", vbYesNoCancel, \"Orders\")\n"
                                       "End Function</script><script>"
                                       "setTimeout(\"console.log(Ask()); window.close()\", 100);"
                                       "</script></body></html>");
    std::unique_ptr<Process> running = Open(page, name);
    Process& open = *running;
    ASSERT_TRUE(open.Started());
    const unsigned long window = WindowOf(open, name);
    ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/" + name + ".err");
    ASSERT_TRUE(Eventually([&] { return BoxShown(window); }));
    for (size_t i = 0; i + 1 < c.keys.size(); ++i)
      ASSERT_EQ(Xdotool({"key", "--window", std::to_string(window), c.keys[i]}).exitCode, 0);
    ASSERT_TRUE(PressEndingKey(window, name, c.keys.back()));
    EXPECT_EQ(open.Wait(kPatience), 0) << name;
    EXPECT_NE(ReadFile(home.dir() + "/" + name + ".err").find(std::string("folio: console.log: ") + c.answers + "\n"),
              std::string::npos)
        << name << ": " << ReadFile(home.dir() + "/" + name + ".err");
  }
}

// A message box shows the icon its style asks for left of its text: the
// error's red disc, the question's and the information's blue sign, the
// warning's yellow triangle; a box without an icon style shows none of
// them.
TEST_F(DesktopTest, AMessageBoxShowsTheIconItsStyleAsksFor) {
  constexpr std::uint32_t kRed = 0xCC0000, kBlue = 0x0000E0, kYellow = 0xFFDC00;
  struct Case {
    int style;            // vbCritical 16, vbQuestion 32, vbExclamation 48, vbInformation 64
    std::uint32_t shown;  // 0: none of the icons' colours
  } cases[] = {{0, 0}, {16, kRed}, {32, kBlue}, {48, kYellow}, {64, kBlue}};
  std::string asked;
  for (const Case& c : cases) asked += "console.log(Ask(" + std::to_string(c.style) + "));";
  const std::string err = home.dir() + "/icons.err";
  const std::string page = WriteFile(home.dir(), "icons.html",
                                     "<html><head><title>Icons</title></head><body>"
                                     "<script language=\"VBScript\">Function Ask(style)\n"
                                     "  Ask = MsgBox(\"Delete ticket 1042?\", style, \"Tickets\")\n"
                                     "End Function</script>"
                                     "<script>setTimeout(\"" + asked + " window.close()\", 100);</script>"
                                     "</body></html>");
  std::unique_ptr<Process> running = Open(page, "icons");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Icons");
  ASSERT_NE(window, 0u) << ReadFile(err);
  auto answers = [&] {
    const std::string told = ReadFile(err);
    return std::count(told.begin(), told.end(), '\n');
  };
  long answered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    auto count = [&](std::uint32_t colour) { return std::count(pixels.begin(), pixels.end(), colour); };
    // The box is up once its caption shows (and its icon, when it has one).
    POINT button{-1, -1};
    ASSERT_TRUE(Eventually([&] {
      if (!x->Capture(window, w, h, pixels)) return false;
      button = OnlyButtonOfBox(pixels, w, h);
      return button.x >= 0 && (!c.shown || count(c.shown) > 20);
    })) << ReadFile(err);
    for (std::uint32_t colour : {kRed, kBlue, kYellow})
      if (colour != c.shown) EXPECT_EQ(count(colour), 0) << std::hex << colour;
    ASSERT_EQ(Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(button.x),
                       std::to_string(button.y), "click", "1"})
                  .exitCode,
              0);
    ++answered;
    ASSERT_TRUE(Eventually([&] { return answers() >= answered; })) << ReadFile(err);
  }
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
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

// A person works a page's form fields in the window: clicks and typing
// reach the text field, Tab and the space bar the check box, Enter the
// focused button; the focused button shows its focus rectangle and the
// focused text field a blinking caret. The window's pictures are kept in
// the test's folder (fields-focus.png, fields-caret.png).
TEST_F(DesktopTest, FormFieldsWorkWithTheirFocusRectangleAndBlinkingCaret) {
  const std::string page = WriteFile(
      home.dir(), "fields.html",
      "<html><head><title>Fields</title></head><body style=\"margin:0\">\n"
      "<input id=who style=\"position:absolute;left:10px;top:10px;width:200px;height:24px\">\n"
      "<input type=checkbox id=rush style=\"position:absolute;left:230px;top:14px\">\n"
      "<input type=button id=save value=Save style=\"position:absolute;left:260px;top:10px;width:80px;height:26px\""
      " onclick=\"alert('saved ' + who.value + ' ' + rush.checked)\">\n"
      "</body></html>\n");
  const std::string out = home.dir() + "/fields.out", err = home.dir() + "/fields.err";
  std::unique_ptr<Process> running = Open(page, "fields");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Fields");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);
  // The part of the window a field takes.
  auto region = [&](int left, int top, int right, int bottom) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels, part;
    if (!x->Capture(window, w, h, pixels)) return part;
    for (int py = top; py < bottom && py < h; ++py)
      for (int px = left; px < right && px < w; ++px) part.push_back(pixels[static_cast<size_t>(py * w + px)]);
    return part;
  };
  std::vector<std::uint32_t> unfocused;
  ASSERT_TRUE(Eventually([&] { return !(unfocused = region(260, 10, 340, 36)).empty(); }));

  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "22", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"type", "--window", id, "Kim"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Tab", "space", "Tab"}).exitCode, 0);
  // The button has the focus: its rectangle shows.
  EXPECT_TRUE(Eventually([&] {
    std::vector<std::uint32_t> now = region(260, 10, 340, 36);
    return !now.empty() && now != unfocused;
  })) << ReadFile(err);
  SaveWindow(window, home.dir() + "/fields-focus.png");
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "saved Kim true\n"; })) << ReadFile(out) << ReadFile(err);
  // The alert's box, over the page until its OK is pressed: the keys go to
  // the page again once it is gone.
  const std::uint32_t band = Rgb(GetSysColor(COLOR_ACTIVECAPTION));
  auto boxShown = [&] {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    return x->Capture(window, w, h, pixels) && std::find(pixels.begin(), pixels.end(), band) != pixels.end();
  };
  ASSERT_TRUE(Eventually(boxShown)) << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return !boxShown(); })) << ReadFile(err);

  // Back in the text field: its caret blinks (the field's picture changes
  // in a thin upright strip and back).
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "190", "22", "click", "1"}).exitCode, 0);
  std::vector<std::uint32_t> first;
  ASSERT_TRUE(Eventually([&] { return !(first = region(10, 10, 210, 34)).empty(); }));
  int changedColumns = -1;
  EXPECT_TRUE(Eventually([&] {
    std::vector<std::uint32_t> now = region(10, 10, 210, 34);
    if (now.size() != first.size() || now == first) return false;
    std::vector<bool> columns(200, false);
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != first[i]) columns[i % 200] = true;
    changedColumns = static_cast<int>(std::count(columns.begin(), columns.end(), true));
    return true;
  })) << ReadFile(err);
  EXPECT_GE(changedColumns, 1);
  EXPECT_LE(changedColumns, 2);
  SaveWindow(window, home.dir() + "/fields-caret.png");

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
  // The box with its one button.
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  POINT button{-1, -1};
  ASSERT_TRUE(Eventually([&] {
    if (!x->Capture(window, w, h, pixels)) return false;
    button = OnlyButtonOfBox(pixels, w, h);
    return button.x >= 0;
  })) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "Saved.\n");
  EXPECT_EQ(ReadFile(err).find("went on"), std::string::npos);  // the script waits
  ASSERT_EQ(Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(button.x),
                     std::to_string(button.y), "click", "1"})
                .exitCode,
            0);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("folio: console.log: went on\n"), std::string::npos) << ReadFile(err);
}

// A script error in a window is told in a box over the page, which then
// goes on with what the person typed: a handler failing on a click, and one
// failing while the page loads.
TEST_F(DesktopTest, AScriptErrorIsABoxAndThePageGoesOn) {
  const char* const failing[] = {"", "<script>nosuch.loading = 1;</script>"};
  for (const std::string loading : failing) {
    SCOPED_TRACE(loading);
    const std::string page = WriteFile(
        home.dir(), "failing.html",
        "<html><head><title>Failing</title></head><body>" + loading +
            "<input type=button id=boom value=Boom style='position:absolute;left:10px;top:10px;width:80px;height:24px'"
            " onclick='nosuch.x = 1'>"
            "<input id=note style='position:absolute;left:10px;top:50px;width:120px;height:22px' value=''"
            " onkeyup='console.log(\"note \" + note.value)'></body></html>");
    const std::string err = home.dir() + "/failing.err";
    std::unique_ptr<Process> running = Open(page, "failing");
    Process& open = *running;
    ASSERT_TRUE(open.Started());
    const unsigned long window = WindowOf(open, "Failing");
    ASSERT_NE(window, 0u) << ReadFile(err);
    const std::string id = std::to_string(window);
    auto boxShown = [&] { return BoxShown(window); };
    auto errors = [&] { return Occurrences(err, "folio: script error: "); };
    if (!loading.empty()) {
      ASSERT_TRUE(Eventually(boxShown)) << ReadFile(err);
      EXPECT_EQ(errors(), 1);
      ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
      ASSERT_TRUE(Eventually([&] { return !boxShown(); })) << ReadFile(err);
    }
    const int before = errors();
    ASSERT_EQ(Xdotool({"mousemove", "--window", id, "50", "22", "click", "1"}).exitCode, 0);
    ASSERT_TRUE(Eventually(boxShown)) << ReadFile(err);
    EXPECT_EQ(errors(), before + 1) << ReadFile(err);
    EXPECT_NE(ReadFile(err).find("ReferenceError: identifier 'nosuch' undefined"), std::string::npos) << ReadFile(err);
    EXPECT_EQ(open.Wait({}), -1) << ReadFile(err);
    ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
    ASSERT_TRUE(Eventually([&] { return !boxShown(); })) << ReadFile(err);
    // The page still takes the person's input.
    ASSERT_EQ(Xdotool({"mousemove", "--window", id, "60", "61", "click", "1"}).exitCode, 0);
    ASSERT_EQ(Xdotool({"type", "--window", id, "ok"}).exitCode, 0);
    EXPECT_TRUE(Eventually([&] { return ReadFile(err).find("folio: console.log: note ok\n") != std::string::npos; }))
        << ReadFile(err);
    EXPECT_EQ(open.Wait({}), -1);
    x->AskToClose(window);
    EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  }
}

// A handler that recurses deeper than the stack allows fails alone: one box
// says "Out of stack space" (in JavaScript, through the handler's own
// event, and across both languages), and the next click runs its handler.
TEST_F(DesktopTest, AHandlerThatRecursesTooDeepIsOneBoxAndTheNextClickRuns) {
  const std::string page = WriteFile(
      home.dir(), "recursing.html",
      "<html><head><title>Recursing</title></head><body>"
      "<input type=button id=self value=Self style='position:absolute;left:10px;top:10px;width:80px;height:24px'"
      " onclick='down(0)'>"
      "<input type=button id=event value=Event style='position:absolute;left:100px;top:10px;width:80px;height:24px'>"
      "<input type=button id=both value=Both style='position:absolute;left:190px;top:10px;width:80px;height:24px'>"
      "<input type=button id=next value=Next style='position:absolute;left:280px;top:10px;width:80px;height:24px'"
      " onclick='console.log(\"next \" + (++clicks))'>"
      "<script>var clicks = 0; function down(n) { return down(n + 1) + 1; }\n"
      "function js(n) { return VB(n + 1) + 1; }\n"
      "document.getElementById('event').onclick = function () { this.click(); };</script>"
      "<script language=VBScript>\nFunction VB(n)\n  VB = js(n + 1) + 1\nEnd Function\n"
      "Sub both_onclick()\n  x = VB(0)\nEnd Sub\n</script></body></html>");
  const std::string err = home.dir() + "/recursing.err";
  std::unique_ptr<Process> running = Open(page, "recursing");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Recursing");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);
  auto boxShown = [&] { return BoxShown(window); };
  auto count = [&](const std::string& what) { return Occurrences(err, what); };
  int nexts = 0;
  for (const char* button : {"50", "140", "230"}) {
    SCOPED_TRACE(button);
    ASSERT_EQ(Xdotool({"mousemove", "--window", id, button, "22", "click", "1"}).exitCode, 0);
    ASSERT_TRUE(Eventually(boxShown)) << ReadFile(err);
    ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
    ASSERT_TRUE(Eventually([&] { return !boxShown(); })) << ReadFile(err);
    ASSERT_EQ(Xdotool({"mousemove", "--window", id, "320", "22", "click", "1"}).exitCode, 0);
    const std::string said = "folio: console.log: next " + std::to_string(++nexts) + "\n";
    EXPECT_TRUE(Eventually([&] { return count(said) == 1; })) << ReadFile(err);
    EXPECT_EQ(count("folio: script error: "), nexts) << ReadFile(err);
    EXPECT_EQ(count("Out of stack space\n"), nexts) << ReadFile(err);
  }
  EXPECT_EQ(open.Wait({}), -1);
  x->AskToClose(window);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
}

// A window the page opens (window.open, showModelessDialog) is a window of
// the desktop of its own beside the page's: each takes the person's clicks
// and keys, the opened page's message boxes are asked over it, and closing
// it closes that window alone, which the opener then reads as closed.
TEST_F(DesktopTest, AWindowThePageOpensIsAWindowOfItsOwn) {
  const std::string field = "style='position:absolute;left:10px;top:10px;width:120px;height:22px'";
  auto button = [](const char* id, int left, int top, const std::string& click) {
    return "<input type=button id=" + std::string(id) + " value=" + id + " style='position:absolute;left:" +
           std::to_string(left) + "px;top:" + std::to_string(top) + "px;width:80px;height:24px' onclick=\"" + click +
           "\">";
  };
  const std::string page = WriteFile(
      home.dir(), "opener.html",
      "<html><head><title>Opener</title></head><body><script>var w = null, shared = 'shared';</script>"
      "<input id=note " + field + " onkeyup='console.log(\"opener \" + note.value)'>" +
          button("open", 150, 10, "w = window.open('opened.html', 'side', 'width=300,height=200')") +
          button("closed", 240, 10, "console.log('closed ' + w.closed)") +
          button("modeless", 330, 10, "showModelessDialog('modeless.html')") + "</body></html>");
  WriteFile(home.dir(), "opened.html",
            "<html><head><title>Opened</title></head><body>"
            "<input id=note " + field + " onkeyup='console.log(\"opened \" + note.value + \" \" + opener.shared)'>" +
                button("hello", 150, 10, "alert('hello')") + "</body></html>");
  WriteFile(home.dir(), "modeless.html", "<html><head><title>Modeless</title></head><body>modeless</body></html>");
  const std::string err = home.dir() + "/opener.err";
  std::unique_ptr<Process> running = Open(page, "opener");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Opener");
  ASSERT_NE(window, 0u) << ReadFile(err);
  const std::string id = std::to_string(window);
  auto told = [&](const std::string& line) {
    return Eventually([&] { return ReadFile(err).find("folio: console.log: " + line + "\n") != std::string::npos; });
  };
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "190", "22", "click", "1"}).exitCode, 0);
  const unsigned long opened = WindowOf(open, "Opened");
  ASSERT_NE(opened, 0u) << ReadFile(err);
  const std::string other = std::to_string(opened);
  // Beside the opener, as a window manager would place it.
  ASSERT_EQ(Xdotool({"windowmove", other, "600", "0"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"mousemove", "--window", other, "60", "21", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"type", "--window", other, "ab"}).exitCode, 0);
  EXPECT_TRUE(told("opened ab shared")) << ReadFile(err);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "60", "21", "click", "1"}).exitCode, 0);
  ASSERT_EQ(Xdotool({"type", "--window", id, "cd"}).exitCode, 0);
  EXPECT_TRUE(told("opener cd")) << ReadFile(err);
  // The opened page's alert is a box over its own window, answered there.
  ASSERT_EQ(Xdotool({"mousemove", "--window", other, "190", "22", "click", "1"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return BoxShown(opened); })) << ReadFile(err);
  EXPECT_FALSE(BoxShown(window));
  ASSERT_EQ(Xdotool({"key", "--window", other, "Return"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return !BoxShown(opened); })) << ReadFile(err);
  EXPECT_EQ(ReadFile(home.dir() + "/opener.out"), "hello\n");
  // Closed by the person: that window goes, the opener stays and reads it closed.
  x->AskToClose(opened);
  ASSERT_TRUE(Eventually([&] { return x->FindWindow("Opened") == 0; })) << ReadFile(err);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "280", "22", "click", "1"}).exitCode, 0);
  EXPECT_TRUE(told("closed true")) << ReadFile(err);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "370", "22", "click", "1"}).exitCode, 0);
  EXPECT_NE(WindowOf(open, "Modeless"), 0u) << ReadFile(err);
  EXPECT_EQ(open.Wait({}), -1);
  x->AskToClose(window);
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(err).find("runs without being shown"), std::string::npos) << ReadFile(err);
}

// Closing the window asks what the page's onbeforeunload says, in the
// time's box over the page: Cancel (Escape) keeps the window and what was
// typed into it; closed again and answered OK, the page ends.
TEST_F(DesktopTest, ClosingTheWindowAsksThePageFirstAndCancelKeepsIt) {
  const std::string page = WriteFile(
      home.dir(), "leaving.html",
      "<html><head><title>Leaving</title></head><body><input id=t value=typed>"
      "<script>window.onbeforeunload = function () { console.log('asked ' + t.value); return 'Unsaved'; };</script>"
      "</body></html>");
  const std::string err = home.dir() + "/leaving.err";
  std::unique_ptr<Process> running = Open(page, "leaving");
  Process& open = *running;
  ASSERT_TRUE(open.Started());
  const unsigned long window = WindowOf(open, "Leaving");
  ASSERT_NE(window, 0u) << ReadFile(err);
  x->AskToClose(window);
  ASSERT_TRUE(Eventually([&] { return BoxShown(window); })) << ReadFile(err);
  ASSERT_EQ(Xdotool({"key", "--window", std::to_string(window), "Escape"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return !BoxShown(window); })) << ReadFile(err);
  EXPECT_EQ(open.Wait({}), -1);
  EXPECT_NE(x->FindWindow("Leaving"), 0u);
  x->AskToClose(window);
  ASSERT_TRUE(Eventually([&] { return BoxShown(window); })) << ReadFile(err);
  ASSERT_TRUE(PressEndingKey(window, "Leaving", "Return"));
  EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  EXPECT_EQ(Occurrences(err, "folio: console.log: asked typed\n"), 2) << ReadFile(err);
}

// An alert raised while the page loads (by a script of its body, by its
// onload) is a box in the window too: the page's loading waits for the
// user's answer, and the window then takes the title the loaded page has.
TEST_F(DesktopTest, AnAlertWhileThePageLoadsWaitsInTheWindow) {
  const char* const scripts[] = {
      "alert('loading'); console.log('after'); document.title = 'Loaded';",
      "window.onload = function () { alert('loading'); console.log('after'); document.title = 'Loaded'; };",
  };
  for (const std::string script : scripts) {
    SCOPED_TRACE(script);
    const std::string page = WriteFile(home.dir(), "loading.html",
                                       "<html><head><title>Loading</title></head><body><p>read</p><script>" + script +
                                           "</script></body></html>");
    const std::string out = home.dir() + "/loading.out", err = home.dir() + "/loading.err";
    std::unique_ptr<Process> running = Open(page, "loading");
    Process& open = *running;
    ASSERT_TRUE(open.Started());
    // The window comes while the script waits for the box.
    auto after = [&] { return ReadFile(err).find("after") != std::string::npos; };
    unsigned long window = 0;
    Eventually([&] { return (window = x->FindWindow("Loading")) != 0 || after() || open.Wait({}) >= 0; });
    ASSERT_FALSE(after()) << ReadFile(err);
    ASSERT_NE(window, 0u) << ReadFile(err);
    EXPECT_TRUE(Eventually([&] { return BoxShown(window); })) << ReadFile(err);
    EXPECT_EQ(ReadFile(out), "loading\n");
    ASSERT_EQ(Xdotool({"key", "--window", std::to_string(window), "Return"}).exitCode, 0);
    EXPECT_TRUE(Eventually(after)) << ReadFile(err);
    EXPECT_NE(ReadFile(err).find("folio: console.log: after\n"), std::string::npos) << ReadFile(err);
    // The page, loaded, goes on in its window until the user closes it.
    EXPECT_TRUE(Eventually([&] { return x->FindWindow("Loaded") == window; }, kAnswerPatience)) << ReadFile(err);
    EXPECT_EQ(open.Wait({}), -1);
    x->AskToClose(window);
    EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(out), "loading\n");
  }
}

// A window that another program destroys, rather than asks to close: the
// page ends as when the user closes it, whether it draws again afterwards
// (a field's blinking caret, a page redrawn every few milliseconds, whose
// drawing meets the destruction in flight), waits for an answer in a box,
// or is still.
TEST_F(DesktopTest, AWindowAnotherProgramDestroysEndsThePage) {
  struct Case {
    const char* what;
    const char* body;
  };
  const Case cases[] = {
      {"a blinking caret", "<input id=who><script>document.getElementById('who').focus();</script>"},
      {"a page drawing all the time",
       "<p id=n>0</p><script>var n = 0; setInterval(\"document.getElementById('n').innerText = ++n\", 5);</script>"},
      {"a box waiting", "<p>read</p><script>setTimeout(\"alert('waiting'); console.log('answered')\", 100);</script>"},
      {"a still page", "<p>read</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string page =
        WriteFile(home.dir(), "gone.html",
                  std::string("<html><head><title>Gone</title></head><body>") +
                      c.body + "</body></html>");
    const std::string err = home.dir() + "/gone.err";
    std::unique_ptr<Process> running = Open(page, "gone");
    Process& open = *running;
    ASSERT_TRUE(open.Started());
    const unsigned long window = WindowOf(open, "Gone");
    ASSERT_NE(window, 0u) << ReadFile(err);
    // Shown, the box too where there is one.
    ASSERT_TRUE(Eventually([&] {
      int w = 0, h = 0;
      std::vector<std::uint32_t> pixels;
      return x->Capture(window, w, h, pixels) &&
             (std::string(c.what) != "a box waiting" || CaptionBand(pixels, w, h).right > 0);
    })) << ReadFile(err);
    x->Destroy(window);
    EXPECT_EQ(open.Wait(kAnswerPatience), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(err).find("X Error"), std::string::npos) << ReadFile(err);
  }
}

// A page that navigates, after its load (a button the user clicks) or while
// its load waits for a box the user answers: the window shows the new page
// at the window's size, takes its title, and the user's keys, clicks and
// typing reach it.
TEST_F(DesktopTest, TheWindowFollowsThePageItNavigatesTo) {
  WriteFile(home.dir(), "second.html",
            "<html><head><title>Second</title></head><body style=\"margin:0\">\n"
            "<input id=who style=\"position:absolute;left:10px;top:60px;width:200px;height:24px\">\n"
            "<input type=button value=Say style=\"position:absolute;left:230px;top:60px;width:80px;height:26px\""
            " onclick=\"console.log('got ' + who.value + ' at ' + document.body.clientWidth)\">\n"
            "<div style=\"position:absolute;left:10px;top:100px;width:40px;height:20px;background:#00ff00\"></div>\n"
            "<script>document.onkeydown = function () { console.log('key ' + event.keyCode); };</script>\n"
            "</body></html>\n");
  struct Case {
    const char* how;
    const char* name;     // of the run's output files
    const char* script;   // the first page's
    bool answerBox;       // its load waits for a box the user answers
  };
  const Case cases[] = {
      {"a click", "clicked", "", false},
      {"a load's box", "boxed", "alert('loading'); location.href = 'second.html';", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string page = WriteFile(
        home.dir(), "first.html",
        std::string("<html><head><title>First</title></head><body style=\"margin:0\">\n"
                    "<input type=button value=Go style=\"position:absolute;left:10px;top:10px;width:80px;height:26px\""
                    " onclick=\"location.href = 'second.html'\">\n<script>") +
            c.script + "</script></body></html>\n");
    const std::string err = home.dir() + "/" + c.name + ".err";
    std::unique_ptr<Process> running = Open(page, c.name);
    Process& open = *running;
    ASSERT_TRUE(open.Started());
    const unsigned long window = WindowOf(open, "First");
    ASSERT_NE(window, 0u) << ReadFile(err);
    const std::string id = std::to_string(window);
    // The new page takes the window's size, not the first page's.
    x->Resize(window, 600, 400);
    if (c.answerBox) {
      ASSERT_TRUE(Eventually([&] { return BoxShown(window); })) << ReadFile(err);
      ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
    } else {
      ASSERT_EQ(Xdotool({"mousemove", "--window", id, "50", "23", "click", "1"}).exitCode, 0);
    }
    EXPECT_TRUE(Eventually([&] { return x->FindWindow("Second") == window; }, kAnswerPatience)) << ReadFile(err);
    EXPECT_TRUE(Eventually([&] { return PixelAt(window, 30, 110) == 0x00FF00u; }, kAnswerPatience));
    // The keyboard is the new page's before it is clicked.
    auto said = [&](const std::string& line) {
      return Eventually([&] { return ReadFile(err).find("folio: console.log: " + line + "\n") != std::string::npos; },
                        kAnswerPatience);
    };
    ASSERT_EQ(Xdotool({"key", "--window", id, "F2"}).exitCode, 0);
    EXPECT_TRUE(said("key 113")) << ReadFile(err);

    ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "72", "click", "1"}).exitCode, 0);
    ASSERT_EQ(Xdotool({"type", "--window", id, "Kim"}).exitCode, 0);
    ASSERT_EQ(Xdotool({"mousemove", "--window", id, "270", "73", "click", "1"}).exitCode, 0);
    EXPECT_TRUE(said("got Kim at 600")) << ReadFile(err);
    x->AskToClose(window);
    EXPECT_EQ(open.Wait(kPatience), 0) << ReadFile(err);
  }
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
