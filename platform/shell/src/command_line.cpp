#include "shell/process.h"

#include "core/ascii_text.h"

namespace folio::shell {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> words;
  size_t i = 0;
  // The program's word: no backslash rules.
  while (i < line.size() && core::IsBlank(line[i])) ++i;
  if (i >= line.size()) return words;
  std::u16string program;
  if (line[i] == u'"') {
    ++i;
    while (i < line.size() && line[i] != u'"') program += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !core::IsBlank(line[i])) program += line[i++];
  }
  words.push_back(program);
  for (;;) {
    while (i < line.size() && core::IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string word;
    bool quoted = false;
    while (i < line.size()) {
      char16_t c = line[i];
      if (c == u'\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == u'\\') {
          ++slashes;
          ++i;
        }
        if (i < line.size() && line[i] == u'"') {
          word.append(slashes / 2, u'\\');
          if (slashes % 2) {
            word += u'"';
            ++i;
          }
        } else {
          word.append(slashes, u'\\');
        }
        continue;
      }
      if (c == u'"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          word += u'"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (!quoted && core::IsBlank(c)) break;
      word += c;
      ++i;
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace folio::shell
