// The program's command line:
//   folio run URL-or-path [--timeout SECONDS] [--answer BUTTON]... [--size WIDTHxHEIGHT]
//             [--screenshot FILE.png [--full-page]] [--input FILE] [--office-out FOLDER]
//   folio open URL-or-path [--size WIDTHxHEIGHT] [--timeout SECONDS] [--answer BUTTON]...
//   folio proppage URL-or-path ELEMENT-ID [--timeout SECONDS] [--answer BUTTON]... [--step STEP]...
//   folio regsvr [-u] LIBRARY...
//   folio sites [list | add SITE | remove SITE]
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "message_boxes.h"

namespace folio::host {

// One thing a person does in an open property frame (`folio proppage`).
struct PageStep {
  enum class Kind { Text, Select, Check, Click, Row, Apply, Ok, Cancel, Reopen, Page, Dump, Prop, Color, Picture };
  Kind kind = Kind::Dump;
  int id = 0;          // the control (Text, Select, Check, Click, Row)
  int number = 0;      // the index, state or page (Select, Check, Row, Page)
  std::u16string text; // what is typed (Text), the property's name (Prop), RRGGBB or "cancel" (Color),
                       // the PNG file (Picture)
  std::string source;  // the step as written
};

// "text ID VALUE", "select ID INDEX", "check ID 0|1", "click ID",
// "row ID INDEX", "apply", "ok", "cancel", "reopen", "page N", "dump",
// "prop NAME", "color RRGGBB|cancel", "picture FILE.png"; nothing (and why in `error`) for anything else.
std::optional<PageStep> ParsePageStep(std::string_view step, std::string& error);

struct RunOptions {
  std::string target;
  std::chrono::milliseconds timeout{60000};
  std::vector<Answer> answers;
  // `--answer text=VALUE`: the answer at that index is OK with VALUE typed
  // (what a prompt gives the page).
  std::map<size_t, std::u16string> answerTexts;
  std::string screenshot;  // the PNG file the page's picture goes to when the run ends
  bool fullPage = false;   // the screenshot shows the whole page, not only the window
  std::string input;       // the file of user input played once the page is idle
  std::string officeOut;   // the folder the books of running spreadsheet programs go to at the end
  // `folio proppage`: once the page is idle, the property frame of this
  // element's control opens and the steps are done in it. `folio open
  // --properties ELEMENT`: the frame opens over the page for the user.
  bool propertyPages = false;
  std::string element;
  std::vector<PageStep> steps;
  // `folio open`: the page in a window of the desktop until the user closes
  // it (or its timeout, when one is given).
  bool window = false;
  // The page window's size (`--size`), 0 for the default page area's.
  int width = 0, height = 0;
};

struct RegsvrOptions {
  bool unregister = false;
  std::vector<std::string> libraries;
};

// The sites the user trusts (the trusted zone of the zone settings).
struct SitesOptions {
  enum class Action { List, Add, Remove };
  Action action = Action::List;
  std::string site;  // "scheme://host", as the zone settings take it
};

// Help asked for (error empty) or a command line that makes no sense.
struct UsageRequest {
  std::string error;
};
// No command at all: the usage, and the exit code of a command line that
// makes no sense.
inline constexpr char kNoCommand[] = "no command given";

using Command = std::variant<RunOptions, RegsvrOptions, SitesOptions, UsageRequest>;

// A whole number written in ASCII digits, with an optional minus sign.
std::optional<int> WholeNumber(std::string_view text);
// The next word of `rest` (blanks before it dropped); `rest` moves past it
// and the one blank after it.
std::string_view NextWord(std::string_view& rest);

// `args` without the program's name.
Command ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace folio::host
