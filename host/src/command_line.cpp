#include "command_line.h"

#include <cmath>

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::host {

namespace {

// "--name VALUE" or "--name=VALUE": true when args[i] is that option, with
// its value in `value` (i moves past what was used).
bool TakeOption(const std::vector<std::string>& args, size_t& i, std::string_view name, std::string& value,
                std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = std::string(name) + " needs a value";
      return true;
    }
    value = args[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}


// "WIDTHxHEIGHT" in pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  std::optional<int> w = WholeNumber(std::string_view(text).substr(0, x));
  std::optional<int> h = WholeNumber(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return false;
  width = *w;
  height = *h;
  return true;
}

Command ParseRun(const std::vector<std::string>& args, bool propertyPages, bool window = false) {
  RunOptions run;
  run.propertyPages = propertyPages;
  run.window = window;
  // An open window waits for its user: it has no time limit unless given one.
  if (window) run.timeout = std::chrono::milliseconds(0);
  for (size_t i = 1; i < args.size(); ++i) {
    std::string value, error;
    if (args[i] == "--help" || args[i] == "-h") return UsageRequest{};
    if (TakeOption(args, i, "--timeout", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      std::optional<double> seconds = folio::core::ParseDouble(value);
      if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 24 * 3600)
        return UsageRequest{"--timeout takes a number of seconds above 0, not \"" + value + "\""};
      run.timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(*seconds * 1000)));
    } else if (TakeOption(args, i, "--answer", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.starts_with("text=")) {
        run.answerTexts[run.answers.size()] = folio::core::Utf8ToUtf16(value.substr(5));
        run.answers.push_back(Answer::Ok);
        continue;
      }
      std::optional<Answer> answer = ParseAnswer(value);
      if (!answer)
        return UsageRequest{"--answer takes ok, cancel, abort, retry, ignore, yes, no, tryagain, continue or "
                            "text=VALUE, not \"" + value + "\""};
      run.answers.push_back(*answer);
    } else if (TakeOption(args, i, "--size", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (!ParseSize(value, run.width, run.height))
        return UsageRequest{"--size takes WIDTHxHEIGHT in pixels (1 to 16384), not \"" + value + "\""};
    } else if (!window && TakeOption(args, i, "--screenshot", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.empty()) return UsageRequest{"--screenshot needs the name of a PNG file"};
      run.screenshot = value;
    } else if (!window && args[i] == "--full-page") {
      run.fullPage = true;
    } else if (TakeOption(args, i, "--office-out", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.empty()) return UsageRequest{"--office-out needs the name of a folder"};
      run.officeOut = value;
    } else if (!propertyPages && !window && TakeOption(args, i, "--input", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.empty()) return UsageRequest{"--input needs the name of a file of input lines"};
      run.input = value;
    } else if (window && TakeOption(args, i, "--properties", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.empty()) return UsageRequest{"--properties needs the id of the element whose pages open"};
      run.element = value;
    } else if (propertyPages && TakeOption(args, i, "--step", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      std::optional<PageStep> step = ParsePageStep(value, error);
      if (!step) return UsageRequest{"--step \"" + value + "\": " + error};
      run.steps.push_back(std::move(*step));
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageRequest{"unknown option " + args[i]};
    } else if (run.target.empty()) {
      run.target = args[i];
    } else if (propertyPages && run.element.empty()) {
      run.element = args[i];
    } else {
      return UsageRequest{args[0] + " opens one page, not \"" + run.target + "\" and \"" + args[i] + "\""};
    }
  }
  if (run.target.empty()) return UsageRequest{args[0] + " needs the URL or path of a page"};
  if (run.fullPage && run.screenshot.empty()) return UsageRequest{"--full-page goes with --screenshot"};
  if (propertyPages && run.element.empty()) return UsageRequest{"proppage needs the id of the element whose pages open"};
  return run;
}

Command ParseRegsvr(const std::vector<std::string>& args) {
  RegsvrOptions regsvr;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-u" || args[i] == "/u") regsvr.unregister = true;
    else if (args[i].size() > 1 && args[i][0] == '-') return UsageRequest{"unknown option " + args[i]};
    else regsvr.libraries.push_back(args[i]);
  }
  if (regsvr.libraries.empty()) return UsageRequest{"regsvr needs the libraries to register"};
  return regsvr;
}

}  // namespace

// A whole number written in ASCII digits, with an optional minus sign.
std::optional<int> WholeNumber(std::string_view text) {
  std::optional<long long> value = folio::core::ParseInt64(folio::core::Utf8ToUtf16(text));
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

// The next word of `rest` (blanks before it dropped); `rest` moves past it.
std::string_view NextWord(std::string_view& rest) {
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return word;
}

// What a `color` step answers the colour chooser with.
static bool IsColorAnswer(std::u16string_view text) {
  if (text == u"cancel") return true;
  if (text.size() != 6) return false;
  for (char16_t c : text)
    if (core::HexDigitValue(c) < 0) return false;
  return true;
}

std::optional<PageStep> ParsePageStep(std::string_view text, std::string& error) {
  using Kind = PageStep::Kind;
  struct Form {
    std::string_view word;
    Kind kind;
    bool id;        // takes a control id
    bool number;    // then a number
    bool rest;      // then the rest of the line as text
  };
  static constexpr Form kForms[] = {
      {"text", Kind::Text, true, false, true},     {"select", Kind::Select, true, true, false},
      {"check", Kind::Check, true, true, false},   {"click", Kind::Click, true, false, false},
      {"row", Kind::Row, true, true, false},       {"apply", Kind::Apply, false, false, false},
      {"ok", Kind::Ok, false, false, false},       {"cancel", Kind::Cancel, false, false, false},
      {"reopen", Kind::Reopen, false, false, false}, {"page", Kind::Page, false, true, false},
      {"dump", Kind::Dump, false, false, false},   {"prop", Kind::Prop, false, false, true},
      {"color", Kind::Color, false, false, true},  {"picture", Kind::Picture, false, false, true},
  };
  std::string_view rest = text;
  std::string_view word = NextWord(rest);
  for (const Form& form : kForms) {
    if (word != form.word) continue;
    PageStep step;
    step.kind = form.kind;
    step.source = std::string(text);
    if (form.id) {
      std::optional<int> id = WholeNumber(NextWord(rest));
      if (!id) {
        error = "needs the id of a control";
        return std::nullopt;
      }
      step.id = *id;
    }
    if (form.number) {
      std::optional<int> number = WholeNumber(NextWord(rest));
      if (!number || (form.kind == Kind::Check && *number != 0 && *number != 1) ||
          (form.kind == Kind::Select && *number < 0) || (form.kind == Kind::Row && *number < -1) ||
          (form.kind == Kind::Page && *number < 0)) {
        error = form.kind == Kind::Check ? "needs 0 or 1" : "needs a number";
        return std::nullopt;
      }
      step.number = *number;
    }
    if (form.rest) {
      step.text = folio::core::Utf8ToUtf16(rest);
      if (form.kind == Kind::Prop && step.text.empty()) {
        error = "needs the name of a property";
        return std::nullopt;
      }
      if (form.kind == Kind::Picture && step.text.empty()) {
        error = "needs the name of a PNG file";
        return std::nullopt;
      }
      if (form.kind == Kind::Color && !IsColorAnswer(step.text)) {
        error = "needs six hexadecimal digits RRGGBB or cancel";
        return std::nullopt;
      }
    } else if (!NextWord(rest).empty()) {
      error = "has more than its " + std::string(form.word) + " takes";
      return std::nullopt;
    }
    return step;
  }
  error = "is no step (text, select, check, click, row, apply, ok, cancel, reopen, page, dump, prop, color or picture)";
  return std::nullopt;
}

Command ParseSites(const std::vector<std::string>& args) {
  SitesOptions sites;
  if (args.size() == 1 || (args.size() == 2 && args[1] == "list")) return sites;
  if (args.size() == 3 && (args[1] == "add" || args[1] == "remove")) {
    sites.action = args[1] == "add" ? SitesOptions::Action::Add : SitesOptions::Action::Remove;
    sites.site = args[2];
    return sites;
  }
  return UsageRequest{"sites takes list, add SITE or remove SITE"};
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return UsageRequest{kNoCommand};
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") return UsageRequest{};
  if (args[0] == "run") return ParseRun(args, false);
  if (args[0] == "proppage") return ParseRun(args, true);
  if (args[0] == "open") return ParseRun(args, false, true);
  if (args[0] == "regsvr") return ParseRegsvr(args);
  if (args[0] == "sites") return ParseSites(args);
  return UsageRequest{"unknown command \"" + args[0] + "\""};
}

std::string UsageText() {
  return "usage:\n"
         "  folio run URL-or-path [--timeout SECONDS] [--answer BUTTON]... [--size WIDTHxHEIGHT]\n"
         "            [--screenshot FILE.png [--full-page]] [--input FILE] [--office-out FOLDER]\n"
         "      opens the page headless, creates its controls, runs its scripts and serves\n"
         "      its events until nothing is pending or a script closes the window;\n"
         "      --timeout: how long the page may stay busy (60 seconds unless given);\n"
         "      --answer: how the next message box or dialog of a component is answered (ok,\n"
         "      cancel, abort, retry, ignore, yes, no, tryagain, continue; text=VALUE: ok\n"
         "      with VALUE typed, as a prompt takes it), in order;\n"
         "      --size: the page window's size in pixels (1024x768 unless given); the page\n"
         "      is laid out for it and scrolls when it is larger;\n"
         "      --screenshot: when the run ends, the page window's picture (the page laid\n"
         "      out and drawn, its controls in it) goes to the PNG file; with --full-page\n"
         "      the whole page from its top, however long;\n"
         "      --input: once the page is idle, plays the file's lines as a user's input,\n"
         "      waiting for the page to be idle after each: move, down, up, click, dblclick,\n"
         "      rclick X Y (page pixels; 'right' after the verb for the right button),\n"
         "      wheel DELTA X Y, key, keydown, keyup NAME (a character or Enter, Tab, Escape,\n"
         "      Space, Back, Delete, Up, Down, Left, Right, Home, End, PageUp, PageDown,\n"
         "      F1-F12, Ctrl, Shift, Alt, LCtrl, RCtrl, LShift, RShift, LAlt, RAlt, with\n"
         "      ctrl+, shift+, alt+ before it; keydown Ctrl\n"
         "      holds Ctrl until keyup Ctrl), type TEXT, compose TEXT,\n"
         "      commit TEXT, wait MS, script CODE, menu ID (the next popup menu answers\n"
         "      command ID; 0 dismisses it); '#' starts a comment;\n"
         "      --office-out: when the run ends, the books the spreadsheet programs that\n"
         "      still run have open go to the folder as .xlsx files (each program lists\n"
         "      its open books on standard error in any case).\n"
         "  folio open URL-or-path [--size WIDTHxHEIGHT] [--timeout SECONDS] [--answer BUTTON]...\n"
         "             [--properties ELEMENT-ID]\n"
         "      opens the page as run does and shows it in a window of the X desktop\n"
         "      (DISPLAY), where it takes the mouse and the keyboard, until the window is\n"
         "      closed or a script closes it; --size: the window's size (1024x768 unless\n"
         "      given); --timeout: ends it after that many seconds; --answer: as run's,\n"
         "      for message boxes (the component's dialogs wait for the user);\n"
         "      --properties: once the page is shown, the property frame of the\n"
         "      element's control opens over it for the user.\n"
         "  folio proppage URL-or-path ELEMENT-ID [--timeout SECONDS] [--answer BUTTON]... [--step STEP]...\n"
         "      runs the page as run does until it is idle, opens the property frame of\n"
         "      the element's control and does the steps in it, in order:\n"
         "        text ID VALUE   types VALUE (may be empty) into an edit or a combo's edit\n"
         "        select ID INDEX chooses an item of a combo or list box\n"
         "        check ID 0|1    clicks a check box or radio button whose state differs\n"
         "        click ID        clicks a button\n"
         "        row ID INDEX    clicks a list-view row (-1: below the rows) or a tree\n"
         "                        view's row (from the top, counting open items only)\n"
         "        apply, ok, cancel  press the frame's buttons\n"
         "        reopen          closes the frame (as cancel) and opens it again\n"
         "        page N          chooses the frame's N-th tab (from 0)\n"
         "        dump            writes every control of the page: id, class, text,\n"
         "                        check, selection, list rows\n"
         "        prop NAME       writes NAME=value of the control as alert would\n"
         "        picture FILE    writes the frame's picture to the PNG file\n"
         "      a step on a missing or disabled control fails the run.\n"
         "  folio regsvr [-u] LIBRARY...\n"
         "      registers (with -u: unregisters) in-process servers.\n"
         "  folio sites [list | add SITE | remove SITE]\n"
         "      lists, adds or removes the sites the user trusts (SITE as scheme://host:\n"
         "      http://sales.example.com, https://*.example.com, *://intranet,\n"
         "      http://10.1.2.*). Pages of trusted sites, like pages of this machine and\n"
         "      its intranet, may have the local database run SQL for them.\n"
         "  folio help\n"
         "      prints this text (as do --help and run --help).\n"
         "The registry and the platform's files live in $FOLIO_HOME (default ~/.folio).\n"
         "Exit codes: 0 done (or help asked for); 1 a script error, a control or\n"
         "library that failed, or a screenshot not written; 2 a command line that makes\n"
         "no sense (or none); 3 the page could not be fetched; 4 the page was still\n"
         "busy at the time-out; 5 no display to open a window on.\n";
}

}  // namespace folio::host
