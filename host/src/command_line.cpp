#include "command_line.h"

#include <cmath>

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

Command ParseRun(const std::vector<std::string>& args) {
  RunOptions run;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string value, error;
    if (TakeOption(args, i, "--timeout", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      std::optional<double> seconds = folio::core::ParseDouble(value);
      if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 24 * 3600)
        return UsageRequest{"--timeout takes a number of seconds above 0, not \"" + value + "\""};
      run.timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(*seconds * 1000)));
    } else if (TakeOption(args, i, "--answer", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      std::optional<Answer> answer = ParseAnswer(value);
      if (!answer) return UsageRequest{"--answer takes ok, cancel, abort, retry, ignore, yes, no, tryagain or continue, not \"" + value + "\""};
      run.answers.push_back(*answer);
    } else if (TakeOption(args, i, "--screenshot", value, error)) {
      if (!error.empty()) return UsageRequest{error};
      if (value.empty()) return UsageRequest{"--screenshot needs the name of a PNG file"};
      run.screenshot = value;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageRequest{"unknown option " + args[i]};
    } else if (run.target.empty()) {
      run.target = args[i];
    } else {
      return UsageRequest{"run opens one page, not \"" + run.target + "\" and \"" + args[i] + "\""};
    }
  }
  if (run.target.empty()) return UsageRequest{"run needs the URL or path of a page"};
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

Command ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") return UsageRequest{};
  if (args[0] == "run") return ParseRun(args);
  if (args[0] == "regsvr") return ParseRegsvr(args);
  return UsageRequest{"unknown command \"" + args[0] + "\""};
}

std::string UsageText() {
  return "usage:\n"
         "  folio run URL-or-path [--timeout SECONDS] [--answer BUTTON]... [--screenshot FILE.png]\n"
         "      opens the page headless, creates its controls, runs its scripts and serves\n"
         "      its events until nothing is pending or a script closes the window;\n"
         "      --timeout: how long the page may stay busy (60 seconds unless given);\n"
         "      --answer: how the next message box or dialog of a component is answered (ok,\n"
         "      cancel, abort, retry, ignore, yes, no, tryagain, continue), in order;\n"
         "      --screenshot: when the run ends, the page's picture (its windowed controls\n"
         "      at their places, its positioned elements plainly) goes to the PNG file.\n"
         "  folio regsvr [-u] LIBRARY...\n"
         "      registers (with -u: unregisters) in-process servers.\n"
         "The registry and the platform's files live in $FOLIO_HOME (default ~/.folio).\n";
}

}  // namespace folio::host
