#include "input_lines.h"

#include <cctype>
#include <filesystem>

#include "command_line.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "win/input.h"

namespace folio::host {

namespace {

// A key by name, or a single character (an upper-case letter adds Shift).
bool KeyOf(std::string_view name, InputStep& step, std::string& error) {
  static constexpr std::pair<const char*, BYTE> kNames[] = {
      {"enter", VK_RETURN}, {"tab", VK_TAB},     {"escape", VK_ESCAPE}, {"space", VK_SPACE},   {"back", VK_BACK},
      {"delete", VK_DELETE}, {"up", VK_UP},      {"down", VK_DOWN},     {"left", VK_LEFT},     {"right", VK_RIGHT},
      {"home", VK_HOME},    {"end", VK_END},     {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},
      {"ctrl", VK_CONTROL}, {"shift", VK_SHIFT}, {"alt", VK_MENU},
      // The left and right keys by themselves, as key maps name them.
      {"lshift", 0xA0}, {"rshift", 0xA1}, {"lctrl", 0xA2}, {"rctrl", 0xA3}, {"lalt", 0xA4}, {"ralt", 0xA5}};
  for (;;) {
    const std::string lower = core::ToLowerAscii(name);
    if (lower.starts_with("ctrl+") && name.size() > 5) {
      step.modifiers.push_back(VK_CONTROL);
      name.remove_prefix(5);
    } else if (lower.starts_with("shift+") && name.size() > 6) {
      step.modifiers.push_back(VK_SHIFT);
      name.remove_prefix(6);
    } else if (lower.starts_with("alt+") && name.size() > 4) {
      step.modifiers.push_back(VK_MENU);
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  const std::string lower = core::ToLowerAscii(name);
  for (const auto& [text, vk] : kNames)
    if (lower == text) {
      step.key = vk;
      return true;
    }
  if (lower.size() >= 2 && lower[0] == 'f') {
    std::optional<int> n = WholeNumber(std::string_view(lower).substr(1));
    if (n && *n >= 1 && *n <= 12) {
      step.key = static_cast<BYTE>(VK_F1 + *n - 1);
      return true;
    }
  }
  if (name.size() == 1) {
    const char c = name[0];
    static constexpr std::pair<char, BYTE> kPunctuation[] = {
        {'.', VK_OEM_PERIOD}, {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS}, {'=', VK_OEM_PLUS}, {';', VK_OEM_1},
        {'/', VK_OEM_2},      {'`', VK_OEM_3},     {'[', VK_OEM_4},     {'\\', VK_OEM_5},   {']', VK_OEM_6},
        {'\'', VK_OEM_7}};
    if (c >= 'a' && c <= 'z') {
      step.key = static_cast<BYTE>(c - 'a' + 'A');
      return true;
    }
    if (c >= 'A' && c <= 'Z') {
      step.modifiers.push_back(VK_SHIFT);
      step.key = static_cast<BYTE>(c);
      return true;
    }
    if (c >= '0' && c <= '9') {
      step.key = static_cast<BYTE>(c);
      return true;
    }
    for (const auto& [p, vk] : kPunctuation)
      if (c == p) {
        step.key = vk;
        return true;
      }
  }
  error = "no key is called \"" + std::string(name) + "\"";
  return false;
}

}  // namespace

std::optional<InputStep> ParseInputLine(std::string_view line, std::string& error) {
  InputStep step;
  std::string_view rest = line;
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
  const std::string_view verbWord = NextWord(rest);
  if (verbWord.empty() || verbWord[0] == '#') return step;
  const std::string verb = core::ToLowerAscii(verbWord);
  using Kind = InputStep::Kind;
  // The rest of the line after one blank: a text to type or run.
  auto textArgument = [&](Kind kind) -> std::optional<InputStep> {
    std::string_view text = rest;
    step.kind = kind;
    step.text = core::Utf8ToUtf16(text);
    if (kind == Kind::Script && step.text.empty()) {
      error = "script needs the code to run";
      return std::nullopt;
    }
    return step;
  };
  auto point = [&]() -> bool {
    std::optional<int> x = WholeNumber(NextWord(rest)), y = WholeNumber(NextWord(rest));
    if (!x || !y) {
      error = verb + " needs X and Y in page pixels";
      return false;
    }
    step.x = *x;
    step.y = *y;
    return true;
  };
  static constexpr std::pair<const char*, Kind> kMouse[] = {{"move", Kind::Move},   {"down", Kind::Down},
                                                            {"up", Kind::Up},       {"click", Kind::Click},
                                                            {"dblclick", Kind::DblClick}, {"rclick", Kind::RClick}};
  for (const auto& [name, kind] : kMouse) {
    if (verb != name) continue;
    step.kind = kind;
    std::string_view look = rest;
    if (core::ToLowerAscii(NextWord(look)) == "right") {
      step.right = true;
      rest = look;
    }
    if (kind == Kind::RClick) step.right = true;
    if (!point()) return std::nullopt;
  } 
  if (step.kind != Kind::Nothing) {
    if (!NextWord(rest).empty()) {
      error = verb + " takes X and Y only";
      return std::nullopt;
    }
    return step;
  }
  if (verb == "wheel") {
    std::optional<int> delta = WholeNumber(NextWord(rest));
    if (!delta) {
      error = "wheel needs DELTA, X and Y";
      return std::nullopt;
    }
    step.kind = Kind::Wheel;
    step.delta = *delta;
    if (!point()) return std::nullopt;
    return step;
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    step.kind = verb == "key" ? Kind::Key : verb == "keydown" ? Kind::KeyDown : Kind::KeyUp;
    const std::string_view name = NextWord(rest);
    if (name.empty()) {
      error = verb + " needs the name of a key";
      return std::nullopt;
    }
    if (!KeyOf(name, step, error)) return std::nullopt;
    if (!NextWord(rest).empty()) {
      error = verb + " takes one key";
      return std::nullopt;
    }
    return step;
  }
  if (verb == "type") return textArgument(Kind::Type);
  if (verb == "compose") return textArgument(Kind::Compose);
  if (verb == "commit") return textArgument(Kind::Commit);
  if (verb == "script") return textArgument(Kind::Script);
  if (verb == "menu") {
    std::optional<int> command = WholeNumber(NextWord(rest));
    if (!command || *command < 0 || !NextWord(rest).empty()) {
      error = "menu needs the number of a command (0 dismisses the menu)";
      return std::nullopt;
    }
    step.kind = Kind::Menu;
    step.menu = *command;
    return step;
  }
  if (verb == "choose") {
    // Paths separated by blanks; "cancel" alone cancels the dialog.
    step.kind = Kind::Choose;
    std::vector<std::string_view> words;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) words.push_back(word);
    if (words.empty()) {
      error = "choose needs the paths of the files to pick, or cancel";
      return std::nullopt;
    }
    if (words.size() == 1 && core::ToLowerAscii(words.front()) == "cancel") return step;
    for (std::string_view word : words) {
      std::error_code failed;
      const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(word), failed);
      step.files.push_back(core::Utf8ToUtf16(failed ? std::string(word) : path.lexically_normal().string()));
    }
    return step;
  }
  if (verb == "wait") {
    std::optional<int> ms = WholeNumber(NextWord(rest));
    if (!ms || *ms < 0) {
      error = "wait needs a number of milliseconds";
      return std::nullopt;
    }
    step.kind = Kind::Wait;
    step.milliseconds = *ms;
    return step;
  }
  error = "\"" + std::string(verbWord) + "\" is no input step";
  return std::nullopt;
}

}  // namespace folio::host
