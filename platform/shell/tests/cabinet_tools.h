// Cabinets for tests, made by gcab and listed by cabextract (Debian's gcab
// and cabextract), run as the platform starts programs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/process.h"

namespace folio::shell::testing {

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline int Run(std::string commandLine, const std::string& folder) {
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// Packs files of `folder` (by name) into `folder`/`name`, MSZIP-compressed
// or stored; answers the cabinet's path.
inline std::string MakeCabinet(const std::string& folder, const std::string& name,
                               const std::vector<std::string>& files, bool compress) {
  std::string line = std::string("gcab -c -n ") + (compress ? "-z " : "") + "\"" + name + "\"";
  for (const auto& f : files) line += " \"" + f + "\"";
  Run(line, folder);
  return folder + "/" + name;
}

// The member names cabextract lists.
inline std::vector<std::string> CabextractList(const std::string& cab) {
  const std::string out = cab + ".list";
  Run("/bin/sh -c \"cabextract -q -l '" + cab + "' > '" + out + "'\"", "/");
  std::vector<std::string> names;
  std::istringstream lines(ReadWhole(out));
  std::string line;
  bool table = false;
  while (std::getline(lines, line)) {
    if (line.rfind("---", 0) == 0 || line.rfind("-----", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    size_t bar = line.rfind(" | ");
    if (bar == std::string::npos) continue;
    names.push_back(line.substr(bar + 3));
  }
  return names;
}

}  // namespace folio::shell::testing
