// curl as a test's browser: asks a server from outside the test process
// and gives back its exit code and the answer split into head and body.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace folio::dochost::testing {

struct Answer {
  int exit = -1;   // curl's exit code: 52 an empty reply, 7 no connection
  std::string head, body;
};

inline std::string Quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// curl -s -i with the arguments; the answer split at its blank line.
inline Answer Curl(const std::vector<std::string>& args) {
  std::string command = "curl -s -i --max-time 30";
  for (const std::string& arg : args) command += " " + Quoted(arg);
  Answer answer;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return answer;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  answer.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const size_t blank = out.find("\r\n\r\n");
  answer.head = out.substr(0, blank == std::string::npos ? out.size() : blank + 2);
  if (blank != std::string::npos) answer.body = out.substr(blank + 4);
  return answer;
}

}  // namespace folio::dochost::testing
