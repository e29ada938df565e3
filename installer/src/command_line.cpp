#include "installer/command_line.h"

#include <algorithm>
#include <cstdint>

namespace folio::installer {

namespace {

// The number at the start of the text as the C library's atol reads it:
// blanks skipped, an optional sign, decimal digits; 0 when there are none.
// Digits beyond what a window number can be make no window.
long long LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (INT64_MAX - 9) / 10) return 0;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

HWND AsWindow(long long number) { return reinterpret_cast<HWND>(static_cast<intptr_t>(number)); }

void EraseAll(std::string& text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// A marker followed by a value up to a closing character: the value, and
// the marker, value and closing character taken out. Without the closing
// character the value is empty and the marker goes with one more character.
bool TakeMarked(std::string& text, const std::string& marker, char close, std::string& value) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  const size_t start = at + marker.size();
  const size_t end = text.find(close, start);
  if (end == std::string::npos) {
    value.clear();
    text.erase(at, std::min(marker.size() + 1, text.size() - at));
    return true;
  }
  value = text.substr(start, end - start);
  text.erase(at, end + 1 - at);
  return true;
}

}  // namespace

CInstallerCommandLine ParseCommandLine(std::string text, const std::string& programFolder,
                                       const std::function<bool(HWND)>& isWindow) {
  CInstallerCommandLine line;
  auto live = [&](long long number) { return number != 0 && isWindow && isWindow(AsWindow(number)); };
  if (text.empty()) {
    line.StartMode = 2;
    line.DocumentAddress = line.DocumentSource = programFolder + "/install.xml";
    return line;
  }
  if (text.find(" #AllSite=YES") != std::string::npos) {
    line.ApplyAllSite = 1;
    EraseAll(text, " #AllSite=YES");
  } else if (text.find(" #AllSite=NO") != std::string::npos) {
    line.ApplyAllSite = 0;
    EraseAll(text, " #AllSite=NO");
  }
  TakeMarked(text, std::string(" -Caption") + '\x7F', '\x7F', line.CaptionText);
  TakeMarked(text, " -Image\"", '"', line.ImagePath);

  if (const long long number = LeadingNumber(text); number != 0) {
    if (live(number)) {
      line.ManagerWindow = AsWindow(number);
      line.StartMode = 3;
    }
    return line;
  }
  const size_t blanks = static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
  if (blanks == 2) {
    const size_t first = text.find(' ');
    const size_t second = text.find(' ', first + 1);
    const long long number = LeadingNumber(text.substr(second + 1));
    if (live(number)) {
      line.ManagerWindow = AsWindow(number);
      line.StartMode = 4;
      line.DocumentAddress = text.substr(0, first);
      line.DocumentSource = text.substr(first + 1, second - first - 1);
    }
  } else if (blanks > 0) {
    const size_t last = text.rfind(' ');
    const long long number = LeadingNumber(text.substr(last + 1));
    if (live(number)) {
      line.ManagerWindow = AsWindow(number);
      line.StartMode = 4;
      line.DocumentAddress = line.DocumentSource = text.substr(0, last);
    }
  } else {
    line.StartMode = 1;
    line.DocumentAddress = line.DocumentSource = text;
  }
  return line;
}

std::string ArgumentsOf(const std::string& commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    i = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  return commandLine.substr(i);
}

}  // namespace folio::installer
