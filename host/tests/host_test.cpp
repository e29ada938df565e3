// The page host's parts on their own: its command line, the answers of
// message boxes, its timers, and how it activates a control that does not
// quick-activate.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <sstream>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/message_queue.h"
#include "com/persist.h"
#include "com/property_bag.h"
#include "command_line.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "desktop/question_window.h"
#include "exit_codes.h"
#include "gdi/picture.h"
#include "hosted_control.h"
#include "input_lines.h"
#include "html/dom.h"
#include "html/parser.h"
#include "message_boxes.h"
#include "net/urlmon.h"
#include "page_window.h"
#include "sites.h"
#include "timers.h"
#include "watchdog.h"
#include "win/commdlg.h"
#include "win/file_picker.h"
#include "win/win.h"

namespace folio::host::testing {
namespace {

using folio::com::ComPtr;
using folio::core::Variant;

TEST(CommandLine, ReadsRunAndRegsvrAndRefusesWhatMakesNoSense) {
  Command run = ParseCommandLine(
      {"run", "--timeout", "2.5", "page.html", "--answer=Yes", "--answer", "cancel", "--answer", "text=김 a=b"});
  ASSERT_TRUE(std::holds_alternative<RunOptions>(run));
  const RunOptions& options = std::get<RunOptions>(run);
  EXPECT_EQ(options.target, "page.html");
  EXPECT_EQ(options.timeout, std::chrono::milliseconds(2500));
  EXPECT_EQ(options.answers, (std::vector<Answer>{Answer::Yes, Answer::Cancel, Answer::Ok}));
  EXPECT_EQ(options.answerTexts, (std::map<size_t, std::u16string>{{2, u"김 a=b"}}));
  EXPECT_EQ(std::get<RunOptions>(ParseCommandLine({"run", "http://h/p"})).timeout, std::chrono::seconds(60));
  // An open window waits for its user unless given a time.
  const RunOptions open = std::get<RunOptions>(ParseCommandLine({"open", "p.html", "--size", "800x600"}));
  EXPECT_TRUE(open.window);
  EXPECT_EQ(open.width, 800);
  EXPECT_EQ(open.height, 600);
  EXPECT_EQ(open.timeout.count(), 0);
  EXPECT_EQ(std::get<RunOptions>(ParseCommandLine({"open", "p.html", "--timeout", "3"})).timeout,
            std::chrono::seconds(3));
  EXPECT_FALSE(std::get<RunOptions>(ParseCommandLine({"run", "p.html"})).window);

  Command regsvr = ParseCommandLine({"regsvr", "-u", "a.so", "b.so"});
  ASSERT_TRUE(std::holds_alternative<RegsvrOptions>(regsvr));
  EXPECT_TRUE(std::get<RegsvrOptions>(regsvr).unregister);
  EXPECT_EQ(std::get<RegsvrOptions>(regsvr).libraries, (std::vector<std::string>{"a.so", "b.so"}));

  for (const auto& args : std::vector<std::vector<std::string>>{{"sites"}, {"sites", "list"}})
    EXPECT_EQ(std::get<SitesOptions>(ParseCommandLine(args)).action, SitesOptions::Action::List);
  Command add = ParseCommandLine({"sites", "add", "https://sales.example.com"});
  EXPECT_EQ(std::get<SitesOptions>(add).action, SitesOptions::Action::Add);
  EXPECT_EQ(std::get<SitesOptions>(add).site, "https://sales.example.com");
  EXPECT_EQ(std::get<SitesOptions>(ParseCommandLine({"sites", "remove", "x://y"})).action,
            SitesOptions::Action::Remove);

  // Help asked for is no error, wherever it is asked; no command at all is.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"help"}, {"run", "--help"},
                                                                 {"run", "a.html", "-h"}, {"proppage", "--help"}})
    EXPECT_EQ(std::get<UsageRequest>(ParseCommandLine(args)).error, "") << args.back();
  EXPECT_EQ(std::get<UsageRequest>(ParseCommandLine({})).error, kNoCommand);

  Command sized = ParseCommandLine({"run", "a.html", "--size", "640x480", "--screenshot", "a.png", "--full-page"});
  ASSERT_TRUE(std::holds_alternative<RunOptions>(sized));
  EXPECT_EQ(std::get<RunOptions>(sized).width, 640);
  EXPECT_EQ(std::get<RunOptions>(sized).height, 480);
  EXPECT_TRUE(std::get<RunOptions>(sized).fullPage);
  const std::vector<std::vector<std::string>> wrong = {
      {"run"},
      {"run", "a", "b"},
      {"run", "a", "--timeout"},
      {"run", "a", "--timeout", "0"},
      {"run", "a", "--timeout", "-1"},
      {"run", "a", "--timeout", "1e9"},
      {"run", "a", "--answer", "perhaps"},
      {"run", "a", "--fast"},
      {"run", "a", "--step", "dump"},
      {"run", "a", "--full-page"},
      {"run", "a", "--size", "1x0", "--screenshot", "a.png"},
      {"proppage", "a"},
      {"proppage", "a", "el", "other"},
      {"proppage", "a", "el", "--step", "type 1 x"},
      {"proppage", "a", "el", "--step", "check 12 2"},
      {"proppage", "a", "el", "--step", "select 12"},
      {"proppage", "a", "el", "--step", "row 12 -2"},
      {"proppage", "a", "el", "--step", "click twelve"},
      {"proppage", "a", "el", "--step", "apply now"},
      {"proppage", "a", "el", "--step", "prop"},
      {"proppage", "a", "el", "--step", "color"},
      {"proppage", "a", "el", "--step", "color 0AC8F"},
      {"proppage", "a", "el", "--step", "color 0AC8FG"},
      {"proppage", "a", "el", "--step", "color red"},
      {"open"},
      {"open", "a", "--size", "800"},
      {"open", "a", "--size", "0x600"},
      {"open", "a", "--size", "800x-1"},
      {"open", "a", "--size", "20000x600"},
      {"open", "a", "--input", "in.txt"},
      {"open", "a", "--screenshot", "a.png"},
      {"regsvr"},
      {"regsvr", "-x", "a.so"},
      {"sites", "add"},
      {"sites", "trust", "http://a"},
      {"sites", "add", "http://a", "http://b"},
      {"serve"},
  };
  for (const auto& args : wrong) {
    Command command = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<UsageRequest>(command)) << args.back();
    EXPECT_FALSE(std::get<UsageRequest>(command).error.empty()) << args.back();
  }
}

// A site the zone settings cannot take is refused with what is wrong with
// it, the long host name among them.
TEST(Sites, ASiteThatCannotBeTrustedIsRefusedWithWhatIsWrong) {
  const struct {
    std::string site;
    std::string said;
  } cases[] = {
      {"https://" + std::string(300, 'a') + ".example.com",
       "its host name is 312 characters long, and a host name has at most 253"},
      {"sales.example.com", "a site is written scheme://host, such as https://sales.example.com"},
      {"https://sales.example.com:8443", "a site is a scheme and a host alone, without a path, a port or a user"},
      {"https://sales..example.com", "its host name has an empty part between dots"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSites(SitesOptions{SitesOptions::Action::Add, c.site}, out, err), kExitUsage) << c.site;
    EXPECT_EQ(err.str(), "folio: \"" + c.site + "\" is no site: " + c.said + "\n");
  }
}

TEST(CommandLine, ReadsTheStepsOfProppage) {
  Command command = ParseCommandLine({"proppage", "page.html", "ds", "--step", "text 211  a b", "--step", "text 212",
                                      "--step=row 635 -1", "--step", "check 623 1", "--step", "prop DataID",
                                      "--step", "page 1", "--step", "color 0aC8FF", "--step", "color cancel",
                                      "--answer", "ok"});
  ASSERT_TRUE(std::holds_alternative<RunOptions>(command));
  const RunOptions& options = std::get<RunOptions>(command);
  EXPECT_TRUE(options.propertyPages);
  EXPECT_EQ(options.element, "ds");
  ASSERT_EQ(options.steps.size(), 8u);
  using Kind = PageStep::Kind;
  EXPECT_EQ(options.steps[0].kind, Kind::Text);
  EXPECT_EQ(options.steps[0].id, 211);
  EXPECT_EQ(options.steps[0].text, u" a b");  // what follows the one blank after the id
  EXPECT_EQ(options.steps[1].text, u"");
  EXPECT_EQ(options.steps[2].kind, Kind::Row);
  EXPECT_EQ(options.steps[2].number, -1);
  EXPECT_EQ(options.steps[3].number, 1);
  EXPECT_EQ(options.steps[4].text, u"DataID");
  EXPECT_EQ(options.steps[5].kind, Kind::Page);
  EXPECT_EQ(options.steps[5].number, 1);
  EXPECT_EQ(options.steps[5].source, "page 1");
  EXPECT_EQ(options.steps[6].kind, Kind::Color);
  EXPECT_EQ(options.steps[6].text, u"0aC8FF");
  EXPECT_EQ(options.steps[7].text, u"cancel");
  EXPECT_EQ(options.answers, (std::vector<Answer>{Answer::Ok}));
}

// The lines of --input: a table of what each reads as, and of lines that
// make no sense.
TEST(InputLines, ReadsEachStep) {
  using Kind = InputStep::Kind;
  struct Case {
    const char* line;
    Kind kind;
    int x, y;
    bool right;
    BYTE key;
    std::vector<BYTE> modifiers;
    const char16_t* text;
  } cases[] = {
      {"", Kind::Nothing, 0, 0, false, 0, {}, u""},
      {"  # a comment", Kind::Nothing, 0, 0, false, 0, {}, u""},
      {"click 10 20", Kind::Click, 10, 20, false, 0, {}, u""},
      {"click right 10 20", Kind::Click, 10, 20, true, 0, {}, u""},
      {"rclick 1 2", Kind::RClick, 1, 2, true, 0, {}, u""},
      {"down -5 7\r", Kind::Down, -5, 7, false, 0, {}, u""},
      {"key Enter", Kind::Key, 0, 0, false, VK_RETURN, {}, u""},
      {"key ctrl+shift+Tab", Kind::Key, 0, 0, false, VK_TAB, {VK_CONTROL, VK_SHIFT}, u""},
      {"key a", Kind::Key, 0, 0, false, 'A', {}, u""},
      {"key A", Kind::Key, 0, 0, false, 'A', {VK_SHIFT}, u""},
      {"keydown alt+F4", Kind::KeyDown, 0, 0, false, VK_F4, {VK_MENU}, u""},
      {"keyup pagedown", Kind::KeyUp, 0, 0, false, VK_NEXT, {}, u""},
      {"keydown LCtrl", Kind::KeyDown, 0, 0, false, 0xA2, {}, u""},
      {"key rshift", Kind::Key, 0, 0, false, 0xA1, {}, u""},
      {"key .", Kind::Key, 0, 0, false, VK_OEM_PERIOD, {}, u""},
      {"type  two  blanks", Kind::Type, 0, 0, false, 0, {}, u" two  blanks"},
      {"commit \xED\x95\x9C", Kind::Commit, 0, 0, false, 0, {}, u"\uD55C"},
      {"script alert(1)", Kind::Script, 0, 0, false, 0, {}, u"alert(1)"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<InputStep> step = ParseInputLine(c.line, error);
    ASSERT_TRUE(step) << c.line << ": " << error;
    EXPECT_EQ(step->kind, c.kind) << c.line;
    EXPECT_EQ(step->x, c.x) << c.line;
    EXPECT_EQ(step->y, c.y) << c.line;
    EXPECT_EQ(step->right, c.right) << c.line;
    EXPECT_EQ(step->key, c.key) << c.line;
    EXPECT_EQ(step->modifiers, c.modifiers) << c.line;
    EXPECT_EQ(step->text, c.text) << c.line;
  }
  std::string error;
  std::optional<InputStep> wheel = ParseInputLine("wheel -120 5 6", error);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->delta, -120);
  EXPECT_EQ(ParseInputLine("wait 250", error)->milliseconds, 250);
  std::optional<InputStep> menu = ParseInputLine("menu 11", error);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->kind, InputStep::Kind::Menu);
  EXPECT_EQ(menu->menu, 11);
  EXPECT_EQ(ParseInputLine("menu 0", error)->menu, 0);
  std::optional<InputStep> choose = ParseInputLine("choose /docs/a.txt /docs/../docs/b.txt", error);
  ASSERT_TRUE(choose);
  EXPECT_EQ(choose->kind, InputStep::Kind::Choose);
  EXPECT_EQ(choose->files, (std::vector<std::u16string>{u"/docs/a.txt", u"/docs/b.txt"}));
  std::optional<InputStep> cancel = ParseInputLine("choose Cancel", error);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->kind, InputStep::Kind::Choose);
  EXPECT_TRUE(cancel->files.empty());
  for (const char* bad : {"choose", "click 10", "click 1 2 3", "key", "key NoSuchKey", "key F13", "wait -1", "wait x",
                          "script", "jump 1 2", "wheel 120 1", "menu", "menu -1", "menu 1 2"}) {
    error.clear();
    EXPECT_FALSE(ParseInputLine(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(std::get<RunOptions>(ParseCommandLine({"run", "p.html", "--input", "in.txt"})).input, "in.txt");
  EXPECT_TRUE(std::holds_alternative<UsageRequest>(ParseCommandLine({"run", "p.html", "--input"})));
}

// The page's responder answers MessageBox itself: its caption and text
// logged, the scripted answers taken in order when the box has them, else
// the default button; other questions take their default with a line.
TEST(MessageBoxAnswers, MessageBoxesTakeTheScriptedAnswersInOrderElseTheDefaultButton) {
  std::ostringstream log;
  MessageBoxAnswers answers({Answer::No, Answer::Retry, Answer::Yes}, log);
  folio::win::SetResponder(std::make_shared<PageResponder>(answers, log));
  EXPECT_EQ(MessageBoxW(nullptr, u"Save changes?", u"Save", MB_YESNO), IDNO);
  // An answer the box does not have: the default button instead.
  EXPECT_EQ(MessageBoxW(nullptr, u"Again?", u"Save", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Third?", "Q", MB_YESNO | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(answers.Left(), 0u);
  // None left: the default button.
  EXPECT_EQ(MessageBoxW(nullptr, u"Fourth?", u"Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"done", u"[GRID-1]", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"no caption", nullptr, MB_RETRYCANCEL), IDRETRY);
  folio::win::SetResponder(nullptr);
  const std::string text = log.str();
  EXPECT_NE(text.find("folio: message box: Save: Save changes?\nfolio: answered no\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the answer \"retry\" is not a button of this box; \"cancel\" was taken"), std::string::npos)
      << text;
  EXPECT_NE(text.find("folio: message box: [GRID-1]: done\nfolio: answered ok\n"), std::string::npos) << text;
  EXPECT_NE(text.find("folio: message box: Error: no caption\nfolio: answered retry\n"), std::string::npos) << text;
}

// Text typed with an answer goes with the box that took that answer, once;
// an answer the box does not have takes no text.
TEST(MessageBoxAnswers, TextTypedWithAnAnswerIsTakenOnce) {
  std::ostringstream log;
  MessageBoxAnswers answers({Answer::Ok, Answer::Ok, Answer::Ok}, log, {{0, u"Park"}, {2, u"Lee"}});
  folio::win::SetResponder(std::make_shared<PageResponder>(answers, log));
  EXPECT_EQ(MessageBoxW(nullptr, u"Name?", u"Q", MB_OKCANCEL), IDOK);
  EXPECT_EQ(answers.TakeTyped(), u"Park");
  EXPECT_EQ(answers.TakeTyped(), std::nullopt);
  EXPECT_EQ(MessageBoxW(nullptr, u"Again?", u"Q", MB_OKCANCEL), IDOK);
  EXPECT_EQ(answers.TakeTyped(), std::nullopt);
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(answers.TakeTyped(), std::nullopt);
  folio::win::SetResponder(nullptr);
  EXPECT_NE(log.str().find("folio: answered ok with \"Park\" typed\n"), std::string::npos) << log.str();
}

// `choose` lines answer open-file dialogs only, in order; a Save As dialog
// in between takes the --answer buttons.
TEST(MessageBoxAnswers, ChosenFilesAnswerTheNextOpenDialogs) {
  std::ostringstream log;
  MessageBoxAnswers answers({Answer::Ok}, log);
  auto responder = std::make_shared<PageResponder>(answers, log);
  responder->ChooseNextFiles({u"/docs/a.txt", u"/docs/b.txt"});
  responder->ChooseNextFiles({});
  folio::win::SetResponder(responder);
  auto dialog = [](const char16_t* caption, OPENFILENAMEW& ofn, bool open) {
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrTitle = caption;
    return open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  };
  WCHAR save[32] = u"out.txt";
  OPENFILENAMEW saving{};
  saving.lpstrFile = save;
  saving.nMaxFile = 32;
  EXPECT_EQ(dialog(u"Keep", saving, false), TRUE);  // the scripted OK
  WCHAR files[64] = u"";
  OPENFILENAMEW opening{};
  opening.lpstrFile = files;
  opening.nMaxFile = 64;
  opening.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  EXPECT_EQ(dialog(u"Pick", opening, true), TRUE);
  EXPECT_EQ(std::u16string_view(files, 19), std::u16string_view(u"/docs\0a.txt\0b.txt\0\0", 19));
  EXPECT_EQ(dialog(u"Pick", opening, true), FALSE);  // cancelled
  EXPECT_EQ(dialog(u"Pick", opening, true), FALSE);  // nothing left: the default Cancel
  folio::win::SetResponder(nullptr);
  const std::string text = log.str();
  EXPECT_NE(text.find("folio: dialog \"Pick\": /docs/a.txt, /docs/b.txt chosen\n"), std::string::npos) << text;
  EXPECT_NE(text.find("folio: dialog \"Pick\": cancelled\n"), std::string::npos) << text;
}

// A question box asked in a window, worked from the keys: the focus starts
// on the default button, and Tab and Shift+Tab take it round the buttons
// both ways, the dark frame and the focus mark going with it; Space
// presses the focused button when it is let go, Enter at once; Escape
// answers Cancel, and nothing in a box without it.
TEST(QuestionWindow, TheKeysTakeTheFocusRoundTheButtonsAndPressTheFocusedOne) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  enum class Act { Press, Down, Up, ShiftPress };
  struct Key {
    Act act;
    BYTE vk;
  };
  struct Case {
    const char* name;
    std::vector<win::Choice> choices;
    int defaultAnswer;
    std::vector<Key> keys;
    // The focused button before each key: "-" after its label while the
    // button is held down.
    std::vector<std::u16string> focus;
    int answer;
  };
  const std::vector<win::Choice> yesNoCancel = {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
  const std::vector<win::Choice> abortRetryIgnore = {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
  const Case cases[] = {
      {"Tab round and on", yesNoCancel, IDYES,
       {{Act::Press, VK_TAB}, {Act::Press, VK_TAB}, {Act::Press, VK_TAB}, {Act::Press, VK_TAB}, {Act::Press, VK_RETURN}},
       {u"Yes", u"No", u"Cancel", u"Yes", u"No"}, IDNO},
      {"Shift+Tab round and back", yesNoCancel, IDYES,
       {{Act::ShiftPress, VK_TAB}, {Act::ShiftPress, VK_TAB}, {Act::ShiftPress, VK_TAB}, {Act::ShiftPress, VK_TAB},
        {Act::Press, VK_RETURN}},
       {u"Yes", u"Cancel", u"No", u"Yes", u"Cancel"}, IDCANCEL},
      {"Space pressed on the way down, clicked on the way up", abortRetryIgnore, IDRETRY,
       {{Act::Press, VK_TAB}, {Act::Down, VK_SPACE}, {Act::Up, VK_SPACE}},
       {u"Retry", u"Ignore", u"Ignore-"}, IDIGNORE},
      {"Escape without Cancel", abortRetryIgnore, IDRETRY,
       {{Act::Press, VK_ESCAPE}, {Act::ShiftPress, VK_TAB}, {Act::Press, VK_RETURN}},
       {u"Retry", u"Retry", u"Abort"}, IDABORT},
      {"Escape with Cancel", yesNoCancel, IDNO, {{Act::Press, VK_ESCAPE}}, {u"No"}, IDCANCEL},
  };
  HWND page = CreateWindowExW(0, u"Static", u"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(page);
  // The focused button's label, after checking that it alone shows the
  // focus and the default frame.
  auto focused = []() -> std::u16string {
    HWND focus = GetFocus();
    if (!focus || !GetParent(focus)) return u"(no button)";
    for (HWND h = GetWindow(GetParent(focus), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      WCHAR cls[16]{};
      if (!GetClassNameW(h, cls, 16) || std::u16string(cls) != u"Button") continue;
      const LRESULT state = SendMessageW(h, BM_GETSTATE, 0, 0);
      const bool isDefault = (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      if (((state & BST_FOCUS) != 0) != (h == focus) || isDefault != (h == focus)) return u"(marks astray)";
    }
    WCHAR text[32]{};
    GetWindowTextW(focus, text, 32);
    return std::u16string(text) + ((SendMessageW(focus, BM_GETSTATE, 0, 0) & BST_PUSHED) ? u"-" : u"");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::Question question;
    question.kind = win::QuestionKind::MessageBox;
    question.caption = u"Orders";
    question.text = u"Save the order?";
    question.choices = c.choices;
    question.defaultAnswer = c.defaultAnswer;
    std::vector<std::u16string> seen;
    size_t next = 0;
    // Called each time the box has served what came: the next key, until
    // there is none left (the box then takes its default).
    auto play = [&] {
      seen.push_back(focused());
      if (next == c.keys.size()) return true;
      const Key key = c.keys[next++];
      switch (key.act) {
        case Act::Press: win::KeyPress(key.vk); break;
        case Act::Down: win::KeyDown(key.vk); break;
        case Act::Up: win::KeyUp(key.vk); break;
        case Act::ShiftPress:
          win::KeyDown(VK_SHIFT);
          win::KeyPress(key.vk);
          win::KeyUp(VK_SHIFT);
          break;
      }
      return false;
    };
    EXPECT_EQ(desktop::AskInWindow(page, question, play), c.answer);
    EXPECT_EQ(seen, c.focus);
    EXPECT_TRUE(IsWindowEnabled(page));
  }
  DestroyWindow(page);
  folio::com::PumpMessages();
  CoUninitialize();
}

TEST(TimerQueue, RunsEachTimerOnceInTheOrderOfItsTime) {
  folio::core::ScopedClock clock(std::make_shared<folio::core::VirtualClock>());
  auto& now = static_cast<folio::core::VirtualClock&>(folio::core::CurrentClock());
  TimerQueue timers;
  LONG late = timers.Set(Variant(u"late()"), 300);
  LONG soon = timers.Set(Variant(u"soon()"), 100);
  LONG alsoSoon = timers.Set(Variant(u"also()"), 100);
  LONG cleared = timers.Set(Variant(u"never()"), 50);
  EXPECT_TRUE(timers.Clear(cleared));
  EXPECT_FALSE(timers.Clear(cleared));
  EXPECT_EQ(timers.NextDue(), now.Now() + std::chrono::milliseconds(100));
  EXPECT_FALSE(timers.TakeDue(now.Now()));

  now.Advance(std::chrono::milliseconds(150));
  EXPECT_EQ(timers.TakeDue(now.Now())->id, soon);
  EXPECT_EQ(timers.TakeDue(now.Now())->id, alsoSoon);
  EXPECT_FALSE(timers.TakeDue(now.Now()));
  EXPECT_EQ(timers.Describe(), (std::vector<std::string>{"a timer of 300 ms set by setTimeout(\"late()\")"}));
  now.Advance(std::chrono::milliseconds(150));
  EXPECT_EQ(timers.TakeDue(now.Now())->id, late);
  EXPECT_TRUE(timers.Empty());
}

TEST(Watchdog, TellsAtTheDeadlineAndAgainAfterTheGraceUnlessDisarmed) {
  auto clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped(clock);
  for (bool disarm : {false, true}) {
    std::promise<void> timeUp, stuck;
    std::future<void> told = timeUp.get_future(), stuckTold = stuck.get_future();
    std::atomic<bool> stuckCame{false};
    {
      Watchdog watchdog(clock->Now() + std::chrono::seconds(10), std::chrono::seconds(2),
                        [&] { timeUp.set_value(); },
                        [&] {
                          stuckCame = true;
                          stuck.set_value();
                        });
      clock->Advance(std::chrono::milliseconds(9999));
      EXPECT_EQ(told.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
      clock->Advance(std::chrono::milliseconds(1));
      ASSERT_EQ(told.wait_for(std::chrono::seconds(30)), std::future_status::ready);
      if (disarm) watchdog.Disarm();
      clock->Advance(std::chrono::seconds(2));
      if (!disarm) EXPECT_EQ(stuckTold.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    EXPECT_EQ(stuckCame.load(), !disarm);
  }
}

TEST(ClassIdOf, TakesTheClsidFormOnly) {
  const CLSID expected = folio::core::MakeGuid("3E5B7A10-94C2-4D6F-8A13-C0FFEE0000FF");
  EXPECT_EQ(ClassIdOf(u"clsid:3E5B7A10-94C2-4D6F-8A13-C0FFEE0000FF"), expected);
  EXPECT_EQ(ClassIdOf(u" CLSID:{3e5b7a10-94c2-4d6f-8a13-c0ffee0000ff} "), expected);
  EXPECT_EQ(ClassIdOf(u"Folio.PageControl"), std::nullopt);
  EXPECT_EQ(ClassIdOf(u"clsid:"), std::nullopt);
  EXPECT_EQ(ClassIdOf(u"clsid:3E5B7A10-94C2"), std::nullopt);
}

// A control of the old kind: no quick activation, no class information;
// it logs what its container does to it.
std::vector<std::string> g_log;

template <DWORD Misc>
class PlainControl final : public folio::com::Object<IOleObject, IPersistPropertyBag> {
 public:
  HRESULT SetClientSite(IOleClientSite* site) override {
    m_site = site;
    if (!site) {
      g_log.push_back("no site");
      return S_OK;
    }
    // Where the page is, as components ask their site for it.
    ComPtr<IMoniker> page;
    ComPtr<IBindCtx> context;
    LPOLESTR name = nullptr;
    if (SUCCEEDED(site->GetMoniker(OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_CONTAINER, page.put())) &&
        SUCCEEDED(CreateBindCtx(0, context.put())) && SUCCEEDED(page->GetDisplayName(context.get(), nullptr, &name))) {
      g_log.push_back("site " + folio::core::Utf16ToUtf8(name));
      CoTaskMemFree(name);
    } else {
      g_log.push_back("site without moniker");
    }
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override { return m_site.CopyTo(site); }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override {
    g_log.push_back("close");
    return S_OK;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override {
    // A windowed control makes its window in the site's window.
    HWND siteWindow = nullptr;
    if (ComPtr<IOleInPlaceSite> inPlace = ComPtr<IOleClientSite>(site).As<IOleInPlaceSite>())
      inPlace->GetWindow(&siteWindow);
    g_log.push_back("verb " + std::to_string(verb) + " " + std::to_string(rect->right - rect->left) + "x" +
                    std::to_string(rect->bottom - rect->top) + " at " + std::to_string(rect->left) + "," +
                    std::to_string(rect->top) + (site == m_site.get() ? " same site" : " other site") +
                    (parent && parent == siteWindow && IsWindow(parent) ? " in the page's window" : " without window"));
    return S_OK;
  }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL* size) override {
    g_log.push_back("extent " + std::to_string(size->cx) + "x" + std::to_string(size->cy));
    return S_OK;
  }
  HRESULT GetExtent(DWORD, SIZEL* size) override {
    *size = {2540, 1270};  // 96 x 48 pixels
    return S_OK;
  }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    *status = Misc;
    return S_OK;
  }
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT InitNew() override {
    g_log.push_back("init new");
    return S_OK;
  }
  HRESULT Load(IPropertyBag* bag, IErrorLog*) override {
    Variant first, second;
    bag->Read(u"first", &first, nullptr);
    bag->Read(u"second", &second, nullptr);
    g_log.push_back("load " + folio::core::Utf16ToUtf8(folio::core::VariantToText(first)) + " " +
                    folio::core::Utf16ToUtf8(folio::core::VariantToText(second)));
    return S_OK;
  }
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

 private:
  ComPtr<IOleClientSite> m_site;
};

template <class T>
HRESULT GetFactory(REFIID riid, void** ppv) {
  return folio::com::Make<folio::com::ClassFactory<T>>()->QueryInterface(riid, ppv);
}

class NoListener final : public EventListener {
 public:
  HRESULT OnEvent(std::u16string_view, std::u16string_view, DISPPARAMS*, VARIANT*, EXCEPINFO*) override { return S_OK; }
};

TEST(HostedControl, WithoutQuickActivationTheSiteComesWhenTheControlAsks) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const CLSID siteFirst = folio::core::MakeGuid("6A0E3C12-0000-4000-8000-0000000000A1");
  const CLSID siteLast = folio::core::MakeGuid("6A0E3C12-0000-4000-8000-0000000000A2");
  folio::com::RegisterRuntimeClass(siteFirst, &GetFactory<PlainControl<OLEMISC_SETCLIENTSITEFIRST>>);
  folio::com::RegisterRuntimeClass(siteLast, &GetFactory<PlainControl<0>>);
  {
    ComPtr<html::Document> document = html::CreateDocument({u"http://h/p.html", 1252, u"windows-1252", {}}, nullptr);
    ComPtr<html::Element> root = document->CreateElement(u"html", {});
    document->SetRoot(root.get());
    NoListener listener;
    std::ostringstream err;
    PageWindow window(*document);
    ASSERT_TRUE(window.Handle());
    // The first in the flow of the page, the second where its style puts it.
    for (const CLSID& clsid : {siteFirst, siteLast}) {
      const char16_t* style =
          clsid == siteFirst ? u"height: 30px" : u"position: absolute; left: 100px; top: 50px; height: 30px";
      ComPtr<html::Element> object = document->CreateElement(
          u"object", {{u"classid", u"clsid:" + folio::core::GuidToWString(clsid)}, {u"style", style}});
      root->AppendChild(object.get());
      ComPtr<html::Element> param = document->CreateElement(u"param", {{u"name", u"second"}, {u"value", u"2"}});
      object->AppendChild(param.get());
      param = document->CreateElement(u"param", {{u"name", u"FIRST"}, {u"value", u"1"}});
      object->AppendChild(param.get());
      g_log.clear();
      auto hosted = HostedControl::Create(*document, *object, &window, listener, "p.html:1", err);
      ASSERT_TRUE(hosted) << err.str();
      EXPECT_TRUE(object->AsObject()->Control());
      // Made and loaded; in place only when it is activated, once.
      EXPECT_EQ(g_log.size(), 2u);
      hosted->Activate();
      hosted->Activate();
      hosted->Close();
      EXPECT_FALSE(object->AsObject()->Control());
      const std::vector<std::string> siteThenLoad = {"site http://h/p.html", "load 1 2", "extent 2540x794",
                                                     "verb -5 96x30 at 8,8 same site in the page's window", "close",
                                                     "no site"};
      const std::vector<std::string> loadThenSite = {"load 1 2", "site http://h/p.html", "extent 2540x794",
                                                     "verb -5 96x30 at 100,50 same site in the page's window", "close",
                                                     "no site"};
      EXPECT_EQ(g_log, clsid == siteFirst ? siteThenLoad : loadThenSite);
    }
    EXPECT_EQ(err.str(), "");
    document->Close();
  }
  folio::com::PumpMessages();
  CoUninitialize();
}

// A page taller than its window scrolls, unless its body says scroll="no":
// then the window shows no bars, is laid out for its whole area, and the
// wheel moves nothing; its whole-page picture is the whole page either way.
TEST(PageWindow, ABodyOfScrollNoShowsNoScrollBars) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  struct Case {
    const char16_t* scroll;  // the body's attribute
    bool scrolls;
  } cases[] = {{u"", true}, {u" scroll=yes", true}, {u" scroll=auto", true}, {u" scroll=no", false},
               {u" scroll=\" NO \"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(folio::core::ToNarrow(c.scroll, CP_UTF8));
    ComPtr<html::Document> document = html::CreateDocument({u"http://h/p.html", 1252, u"windows-1252", {}}, nullptr);
    html::HtmlNode root = html::ParsePage(u"<html><body leftmargin=0 rightmargin=0 topmargin=0 bottommargin=0" + std::u16string(c.scroll) +
                                          u"><div id=\"d\" style=\"height: 2000px\"></div></body></html>");
    ComPtr<html::Element> element = document->CreateElement(root.tag, root.attributes);
    document->SetRoot(element.get());
    html::InsertNodes(*document, *element, 0, root.children);
    {
      PageWindow window(*document);
      ASSERT_TRUE(window.Handle());
      EXPECT_EQ(window.PageSize().cy, 2000);
      RECT whole{}, client{};
      GetWindowRect(window.Handle(), &whole);
      GetClientRect(window.Handle(), &client);
      EXPECT_EQ(client.right < whole.right - whole.left, c.scrolls);
      EXPECT_EQ(window.AreaSize().cx, client.right);
      std::optional<html::PageView::Box> box = window.BoxOf(*document->FindElementById(u"d"));
      ASSERT_TRUE(box);
      EXPECT_EQ(box->border.right - box->border.left, client.right);
      SendMessageW(window.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
      EXPECT_EQ(window.PageScroll().y > 0, c.scrolls);
      // The whole page's picture is the document's whole length all the same.
      const std::string shot = ::testing::TempDir() + "/whole_page.png";
      ASSERT_EQ(window.SaveScreenshot(shot, true), S_OK);
      std::ifstream file(shot, std::ios::binary);
      const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      std::unique_ptr<folio::gdi::Picture> picture;
      ASSERT_EQ(folio::gdi::Picture::Load(png.data(), png.size(), picture), S_OK);
      EXPECT_EQ(picture->SizePixels().cy, 2000);
    }
    document->Close();
  }
  folio::com::PumpMessages();
  CoUninitialize();
}

}  // namespace
}  // namespace folio::host::testing
