// The program's command line:
//   folio run URL-or-path [--timeout SECONDS] [--answer BUTTON]... [--screenshot FILE.png]
//   folio regsvr [-u] LIBRARY...
#pragma once

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "message_boxes.h"

namespace folio::host {

struct RunOptions {
  std::string target;
  std::chrono::milliseconds timeout{60000};
  std::vector<Answer> answers;
  std::string screenshot;  // the PNG file the page's picture goes to when the run ends
};

struct RegsvrOptions {
  bool unregister = false;
  std::vector<std::string> libraries;
};

// Help asked for (error empty) or a command line that makes no sense.
struct UsageRequest {
  std::string error;
};

using Command = std::variant<RunOptions, RegsvrOptions, UsageRequest>;

// `args` without the program's name.
Command ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace folio::host
