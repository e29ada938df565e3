// Connection strings under arbitrary input: the input is the text Open is
// given, the user and the password, separated by zero bytes (UTF-8). Made
// for either reading of values, the string is read back by the two
// readers that receive it: the SQLite driver's (every ";" ends a value,
// braces are characters, an attribute is found as the driver finds it) and
// the driver manager's (a value in braces runs to its closing brace).
// Neither finds an attribute the layer does not know, nor one twice, and
// the user given is the UID both read.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection_string.h"
#include "core/wtext.h"

using namespace folio;
using namespace folio::ado;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "connection_string: %s\n", what);
  std::abort();
}

bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The SQLite driver's search for one attribute: after any ";", the text up
// to the next "=" (which may lie past a ";") is the name; the value runs to
// the next ";".
std::optional<std::string> DriverFinds(std::string_view text, std::string_view name) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ';') ++at;
    const size_t start = at;
    const size_t equals = text.find('=', at);
    if (equals == std::string_view::npos) return std::nullopt;
    if (Equal(text.substr(start, equals - start), name)) {
      const size_t end = std::min(text.find(';', equals + 1), text.size());
      return std::string(text.substr(equals + 1, end - equals - 1));
    }
    at = std::min(text.find(';', equals), text.size());
  }
  return std::nullopt;
}

struct Attribute {
  std::string name, value;
};

// The driver manager's reading: name up to "=" without its blanks, a value
// in braces to its closing brace ("}}" is one brace), else to ";".
std::vector<Attribute> ManagerReads(std::string_view text) {
  std::vector<Attribute> read;
  size_t at = 0;
  while (at < text.size()) {
    const size_t equals = text.find('=', at);
    const size_t semicolon = text.find(';', at);
    Check(equals != std::string_view::npos && (semicolon == std::string_view::npos || equals < semicolon),
          "an item without a value");
    Attribute a{std::string(text.substr(at, equals - at)), ""};
    size_t i = equals + 1;
    if (i < text.size() && text[i] == '{') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '}') {
          if (i + 1 < text.size() && text[i + 1] == '}') {
            a.value += '}';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        a.value += text[i];
      }
      Check(i >= text.size() || text[i] == ';', "text after a closing brace");
    } else {
      const size_t end = std::min(text.find(';', i), text.size());
      a.value = std::string(text.substr(i, end - i));
      i = end;
    }
    read.push_back(std::move(a));
    at = i + 1;
  }
  return read;
}

constexpr std::string_view kKnown[] = {"Driver", "DSN", "Database", "Timeout", "UID", "PWD"};
// What the SQLite driver acts on besides them.
constexpr std::string_view kDriversOwn[] = {
    "LoadExt", "Tracefile", "JournalMode", "SyncPragma", "StepAPI", "NoTXN",   "ShortNames", "LongNames", "NoCreat",
    "NoWCHAR", "FKSupport", "OEMCP",       "BigInt",     "JDConv",  "FILEDSN", "SAVEFILE",   "Provider"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
  const std::u16string given = core::Utf8ToUtf16(input.substr(0, first));
  const std::u16string user =
      first == std::string::npos ? u"" : core::Utf8ToUtf16(input.substr(first + 1, second - first - 1));
  const std::u16string password = second == std::string::npos ? u"" : core::Utf8ToUtf16(input.substr(second + 1));

  for (ValueReading reading : {ValueReading::kBraces, ValueReading::kToSemicolon}) {
    OdbcConnectionString out;
    ConnectionTextRefusal refusal;
    auto readingOf = [&](std::u16string_view, std::u16string_view) { return reading; };
    if (!MakeOdbcConnectionString(given, user, password, readingOf, &out, &refusal)) {
      Check(!refusal.text.empty(), "a refusal without a reason");
      continue;
    }
    const std::string text = core::Utf16ToUtf8(out.text);
    std::vector<Attribute> read = ManagerReads(text);
    for (size_t i = 0; i < read.size(); ++i) {
      bool known = false;
      for (std::string_view name : kKnown) known |= read[i].name == name;
      Check(known, "the driver manager reads an attribute the layer does not know");
      for (size_t j = 0; j < i; ++j) Check(!Equal(read[i].name, read[j].name), "an attribute twice");
      if (read[i].name == "UID" && !user.empty())
        Check(read[i].value == core::Utf16ToUtf8(user), "the user is not the UID");
    }
    if (reading == ValueReading::kToSemicolon) {
      for (std::string_view name : kDriversOwn) Check(!DriverFinds(text, name), "the SQLite driver finds its own");
      for (const Attribute& a : read) {
        const std::optional<std::string> found = DriverFinds(text, a.name);
        Check(found && *found == a.value, "the SQLite driver reads another value");
      }
    }
  }
  return 0;
}
