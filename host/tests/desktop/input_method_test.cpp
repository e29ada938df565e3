// `folio open` takes the desktop's input method: a Korean user's keys,
// composed by the input method server of the session (uim's XIM server with
// its Korean engine, on the test's virtual display, in a ko_KR.UTF-8
// session), reach the page's fields, grids and edits as the syllables
// composed; without a server, or in a locale that cannot compose, the keys
// are typed as they are.
#include <clocale>

#include "desktop_fixture.h"

namespace folio::host::testing {
namespace {

// A Korean session: its locale and the server XMODIFIERS names.
const std::vector<std::string> kKoreanSession{"LANG=ko_KR.UTF-8", "LC_ALL=", "XMODIFIERS=@im=uim"};

// 한 typed as a Korean user types it (the Hangul mode switched on first).
const std::vector<std::string> kHan{"g", "k", "s"};

class InputMethodTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (FindProgram("uim-xim").empty()) GTEST_SKIP() << "uim-xim is not installed: no input method server";
    if (locale_t korean = newlocale(LC_CTYPE_MASK, "ko_KR.UTF-8", locale_t(nullptr))) freelocale(korean);
    else GTEST_SKIP() << "the locale ko_KR.UTF-8 is not generated";
    const Finished registered = RunProgram(
        FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_QvMGrid, FOLIO_SERVER_QvMaskEdit, FOLIO_SERVER_QvCombo}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }

  // The session's input method server on the test's display, once it
  // serves.
  void StartServer() {
    server = std::make_unique<Process>(
        FindProgram("uim-xim"), std::vector<std::string>{"--engine=byeoru"},
        std::vector<std::string>{"DISPLAY=" + display, "LANG=ko_KR.UTF-8", "HOME=" + home.dir()},
        home.dir() + "/uim.out", home.dir() + "/uim.err");
    ASSERT_TRUE(server->Started());
    ASSERT_TRUE(Eventually([&] { return x->ServesInputMethod("uim") || server->Wait({}) >= 0; }, kAnswerPatience) &&
                x->ServesInputMethod("uim"))
        << ReadFile(home.dir() + "/uim.err");
  }

  // `folio open PAGE` in the session `env`, its window given the keyboard.
  std::unique_ptr<Process> OpenIn(const std::string& page, const std::string& name,
                                  const std::vector<std::string>& env, const std::string& title,
                                  unsigned long& window) {
    std::vector<std::string> all{"DISPLAY=" + display};
    all.insert(all.end(), env.begin(), env.end());
    auto open = std::make_unique<Process>(FOLIO_PROGRAM, std::vector<std::string>{"open", page}, all,
                                          home.dir() + "/" + name + ".out", home.dir() + "/" + name + ".err");
    window = WindowOf(*open, title);
    if (window) x->Focus(window, std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerPatience));
    return open;
  }

  // Keys as the keyboard types them, to the window with the keyboard (the
  // input method sees them there).
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"key", "--delay", "20"};
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_EQ(Xdotool(args).exitCode, 0);
  }
  void Click(unsigned long window, int px, int py) {
    ASSERT_EQ(Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(px), std::to_string(py),
                       "click", "1"})
                  .exitCode,
              0);
  }
  // What the page said (its alert, on standard output) once it said it;
  // the alert's box is closed.
  ::testing::AssertionResult Says(unsigned long window, const std::string& name, const std::string& said) {
    const std::string out = home.dir() + "/" + name + ".out";
    if (!Eventually([&] { return ReadFile(out) == said; }, kAnswerPatience))
      return ::testing::AssertionFailure() << "said \"" << ReadFile(out) << "\", not \"" << said << "\"; "
                                           << ReadFile(home.dir() + "/" + name + ".err");
    if (!Eventually([&] { return BoxShown(window); }, kAnswerPatience))
      return ::testing::AssertionFailure() << "no box";
    Keys({"Return"});
    return ::testing::AssertionSuccess();
  }

  // The window's pixels inside `area`, row by row.
  std::vector<std::uint32_t> Region(unsigned long window, RECT area) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels, part;
    if (!x->Capture(window, w, h, pixels)) return part;
    for (LONG py = area.top; py < area.bottom && py < h; ++py)
      for (LONG px = area.left; px < area.right && px < w; ++px)
        part.push_back(pixels[static_cast<size_t>(py * w + px)]);
    return part;
  }

  // Whether the window shows an underline in `area` (a run of the window
  // text's colour wider than any stroke of a letter): a composition.
  bool Underlined(unsigned long window, RECT area) {
    const std::uint32_t ink = Rgb(GetSysColor(COLOR_WINDOWTEXT));
    const std::vector<std::uint32_t> now = Region(window, area);
    const size_t width = static_cast<size_t>(area.right - area.left);
    for (size_t row = 0; row < now.size() / width; ++row) {
      int run = 0;
      for (size_t column = 0; column < width; ++column) {
        run = now[row * width + column] == ink ? run + 1 : 0;
        if (run >= 10) return true;
      }
    }
    return false;
  }

  std::unique_ptr<Process> server;
};

const char* const kFieldsPage = R"PAGE(<html><head><title>Korean fields</title></head><body style="margin:0">
<input id=who style="position:absolute;left:10px;top:10px;width:200px;height:24px">
<textarea id=note style="position:absolute;left:10px;top:50px;width:200px;height:60px"></textarea>
<script>
// F2 says what the fields hold: a key, so that it comes after the keys
// typed before it, which the input method may still hold.
document.onkeydown = function() { if (event.keyCode == 113) alert('[' + who.value + '][' + note.value + ']'); };
</script>
</body></html>
)PAGE";

// 한 is composed in a text field, shown underlined in the field while it is
// composed (the window's picture is kept: ime-composing.png), Backspace takes
// back its last jamo rather than a character of the field, and Tab commits
// it before it moves on to the text area, where 한 is composed and committed
// by the space bar.
TEST_F(InputMethodTest, HanIsComposedInAFieldAndATextArea) {
  StartServer();
  const std::string page = WriteFile(home.dir(), "fields.html", kFieldsPage);
  unsigned long window = 0;
  std::unique_ptr<Process> open = OpenIn(page, "fields", kKoreanSession, "Korean fields", window);
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/fields.err");
  Click(window, 100, 22);
  Keys({"a", "b"});
  const RECT field{12, 12, 208, 32};
  Keys({"shift+space"});
  Keys(kHan);
  // The syllable shows in the field, underlined along the line's foot.
  auto underlined = [&] { return Underlined(window, field); };
  EXPECT_TRUE(Eventually(underlined, kAnswerPatience)) << ReadFile(home.dir() + "/fields.err");
  SaveWindow(window, home.dir() + "/ime-composing.png");
  Keys({"BackSpace", "s", "Tab"});
  Keys(kHan);
  Keys({"space", "F2"});
  EXPECT_TRUE(Says(window, "fields", "[ab\xED\x95\x9C][\xED\x95\x9C ]\n"));
  x->AskToClose(window);
  EXPECT_EQ(open->Wait(kPatience), 0) << ReadFile(home.dir() + "/fields.err");
}

const char* const kComponentsPage = R"PAGE(<html><head><title>Korean components</title></head><body style="margin:0">
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="grid" classid="clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B"
        style="position: absolute; left: 10px; top: 10px" width="300" height="80">
  <param name="Format" value="<C> id=name, name=Name, width=150 </C>">
  <param name="Editable" value="-1">
  <param name="DataID" value="ds">
</object>
<object id="ds2" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"></object>
<object id="rows" classid="clsid:8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08"
        style="position: absolute; left: 10px; top: 100px" width="300" height="80"></object>
<object id="mask" classid="clsid:4AEAFD66-8D65-41AC-B1D1-57E7FF2A734F"
        style="position:absolute; left:10px; top:200px" width="200" height="24">
  <param name="GeneralEdit" value="-1">
  <param name="Language" value="1">
</object>
<object id="combo" classid="clsid:D8BCC087-4710-427D-B2E4-A4B93B6EA197" width="200" height="22"
        style="position:absolute;left:10px;top:240px">
  <param name="ComboStyle" value="4">
  <param name="CBData" value="01^Apple,02^Pear">
  <param name="CBDataColumns" value="CODE,NAME">
</object>
<script>
// Each component's new text is said once it has it (the grids' once their
// data sets hold it, the combo's once its space came).
var told = {};
function tell(name, text, done) {
  if (!told[name] && done) { told[name] = true; alert(name + ' ' + text); }
}
setInterval(function() {
  tell('grid', ds.NameValue(1, 'name'), ds.NameValue(1, 'name') != 'pencil');
  tell('rows', ds2.ColumnString(1, 1), ds2.ColumnString(1, 1) != 'paper');
  tell('mask', mask.Text, mask.Text != '');
  tell('combo', combo.Text, combo.Text.indexOf(' ') >= 0);
}, 50);
ds.SetDataHeader("name:str(20)");
ds.ImportData("pencil\r\n");
ds2.SetDataHeader('N:str(20)');
ds2.AddRow();
ds2.ColumnString(1, 1) = 'paper';
ds2.ResetStatus();
ds2.RowPosition = 1;
rows.ColumnInfo = '<L><COLUMN id="N" referencecolumnid="N"><HEADER left="0" right="150" top="0" bottom="20" text="Name"/>' +
  '<VIEW left="0" right="150" top="0" bottom="20"/><CHILD type="edit"/></COLUMN></L>';
rows.DataID = 'ds2';
</script>
</body></html>
)PAGE";

// The grid opens its editor on the composition and its data set holds 한;
// so does the multi-row grid's; the mask edit whose Language is native and
// the combo's edit take 한 as their text.
TEST_F(InputMethodTest, HanIsComposedIntoGridsAMaskEditAndACombo) {
  StartServer();
  const std::string page = WriteFile(home.dir(), "components.html", kComponentsPage);
  unsigned long window = 0;
  std::unique_ptr<Process> open = OpenIn(page, "components", kKoreanSession, "Korean components", window);
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/components.err");
  const std::string han = "\xED\x95\x9C";
  std::string said;
  // Each component in turn, once the one before it has its text.
  auto typeInto = [&](int px, int py, std::vector<std::string> keys, const std::string& tells) {
    Click(window, px, py);
    Keys(keys);
    said += tells + "\n";
    EXPECT_TRUE(Says(window, "components", said));
  };
  Click(window, 80, 42);  // the grid's first row: the Hangul mode first
  Keys({"shift+space"});
  typeInto(80, 42, {"g", "k", "s", "Return"}, "grid " + han);
  typeInto(80, 132, {"g", "k", "s", "Return"}, "rows " + han);  // the multi-row grid's first row
  typeInto(100, 212, {"g", "k", "s", "Tab"}, "mask " + han);
  typeInto(60, 251, {"g", "k", "s", "space"}, "combo " + han + " ");
  x->AskToClose(window);
  EXPECT_EQ(open->Wait(kPatience), 0) << ReadFile(home.dir() + "/components.err");
}

// The server goes away while it composes: what it composed is kept, and
// the keys after it are typed as they are.
TEST_F(InputMethodTest, AServerThatGoesAwayLeavesTheKeysAsTheyAre) {
  StartServer();
  const std::string page = WriteFile(home.dir(), "fields.html", kFieldsPage);
  unsigned long window = 0;
  std::unique_ptr<Process> open = OpenIn(page, "gone", kKoreanSession, "Korean fields", window);
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/gone.err");
  Click(window, 100, 22);
  Keys({"shift+space"});
  Keys(kHan);
  // Once it answered (the syllable shows): the X library waits for ever on
  // a server that goes away while it answers a key.
  ASSERT_TRUE(Eventually([&] { return Underlined(window, {12, 12, 208, 32}); }, kAnswerPatience));
  server->Terminate();
  ASSERT_GE(server->Wait(kAnswerPatience), 0);
  Keys({"x", "F2"});
  EXPECT_TRUE(Says(window, "gone", "[\xED\x95\x9Cx][]\n"));
  x->AskToClose(window);
  EXPECT_EQ(open->Wait(kPatience), 0) << ReadFile(home.dir() + "/gone.err");
}

// Without a server, and in a locale that cannot compose, the keys are typed
// as they are; the window says once why nothing is composed.
TEST_F(InputMethodTest, WithoutAServerOrInTheCLocaleKeysAreTypedAsTheyAre) {
  const std::string page = WriteFile(home.dir(), "fields.html", kFieldsPage);
  struct Case {
    const char* name;
    bool server;
    std::vector<std::string> env;
    const char* why;
  };
  const Case cases[] = {
      {"absent", false, kKoreanSession, "folio: the input method \"uim\" is not running"},
      {"c-locale", true, {"LANG=C", "LC_ALL=", "XMODIFIERS=@im=uim"}, "is not a UTF-8 one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.server && !server) StartServer();
    unsigned long window = 0;
    std::unique_ptr<Process> open = OpenIn(page, c.name, c.env, "Korean fields", window);
    ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/" + c.name + ".err");
    Click(window, 100, 22);
    Keys({"shift+space"});
    Keys(kHan);
    // (shift+space was a space)
    Keys({"space", "BackSpace", "Tab", "x", "F2"});
    EXPECT_TRUE(Says(window, c.name, "[ gks][x]\n"));
    x->AskToClose(window);
    EXPECT_EQ(open->Wait(kPatience), 0);
    EXPECT_EQ(Occurrences(home.dir() + "/" + std::string(c.name) + ".err", c.why), 1)
        << ReadFile(home.dir() + "/" + c.name + ".err");
  }
}

}  // namespace
}  // namespace folio::host::testing
