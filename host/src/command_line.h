// The program's command line:
//   folio run URL-or-path [--timeout SECONDS] [--answer BUTTON]... [--screenshot FILE.png] [--input FILE]
//   folio proppage URL-or-path ELEMENT-ID [--timeout SECONDS] [--answer BUTTON]... [--step STEP]...
//   folio regsvr [-u] LIBRARY...
//   folio sites [list | add SITE | remove SITE]
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/types.h"
#include "message_boxes.h"

namespace folio::host {

// One thing a person does in an open property frame (`folio proppage`).
struct PageStep {
  enum class Kind { Text, Select, Check, Click, Row, Apply, Ok, Cancel, Reopen, Page, Dump, Prop, Color };
  Kind kind = Kind::Dump;
  int id = 0;          // the control (Text, Select, Check, Click, Row)
  int number = 0;      // the index, state or page (Select, Check, Row, Page)
  std::u16string text; // what is typed (Text), the property's name (Prop), RRGGBB or "cancel" (Color)
  std::string source;  // the step as written
};

// "text ID VALUE", "select ID INDEX", "check ID 0|1", "click ID",
// "row ID INDEX", "apply", "ok", "cancel", "reopen", "page N", "dump",
// "prop NAME", "color RRGGBB|cancel"; nothing (and why in `error`) for anything else.
std::optional<PageStep> ParsePageStep(std::string_view step, std::string& error);

// One line of a `--input` file: what a person does at the page once it is
// idle. Points are in the page window's client coordinates.
struct InputStep {
  enum class Kind { Click, RightClick, DoubleClick, Key, Menu };
  Kind kind = Kind::Click;
  POINT at{};
  BYTE key = 0;  // a virtual-key code
  int menu = 0;  // the command of the next popup menu; 0 dismisses it
  std::string source;
};

// "click X Y", "rclick X Y", "dblclick X Y", "key NAME" (Left, Right, Up,
// Down, Home, End, Space, Return, Escape, Tab, Apps, Delete, Back, F1 to
// F12, or one letter or digit), "menu ID"; nothing (and why in `error`)
// for anything else.
std::optional<InputStep> ParseInputStep(std::string_view line, std::string& error);

struct RunOptions {
  std::string target;
  std::chrono::milliseconds timeout{60000};
  std::vector<Answer> answers;
  std::string screenshot;  // the PNG file the page's picture goes to when the run ends
  // Once the page is idle, the lines of this file are done in order, the
  // page served to idle after each.
  std::string input;
  // `folio proppage`: once the page is idle, the property frame of this
  // element's control opens and the steps are done in it.
  bool propertyPages = false;
  std::string element;
  std::vector<PageStep> steps;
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

using Command = std::variant<RunOptions, RegsvrOptions, SitesOptions, UsageRequest>;

// `args` without the program's name.
Command ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace folio::host
