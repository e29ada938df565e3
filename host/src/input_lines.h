// The lines of `folio run --input FILE`: what a user does to the page, one
// step a line, read into steps the page plays through the window system's
// input injection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::host {

struct InputStep {
  enum class Kind { Nothing, Move, Down, Up, Click, DblClick, RClick, Wheel, Key, KeyDown, KeyUp, Type, Compose,
                    Commit, Wait, Script, Menu, Choose };
  Kind kind = Kind::Nothing;
  bool right = false;           // the right button (Down, Up, Click, DblClick)
  int x = 0, y = 0;             // page pixels
  int delta = 0;                // Wheel
  BYTE key = 0;                 // Key, KeyDown, KeyUp
  std::vector<BYTE> modifiers;  // held around the key, in order
  std::u16string text;          // Type, Compose, Commit, Script
  int milliseconds = 0;         // Wait
  int menu = 0;                 // Menu: the command the next popup menu answers (0 dismisses it)
  // Choose: the files the next open-file dialog picks (none: it is
  // cancelled); full paths, made absolute against the current folder.
  std::vector<std::u16string> files;
};

// One line: Nothing for an empty line or a comment; no step (the reason
// in `error`) for a line that makes no sense.
std::optional<InputStep> ParseInputLine(std::string_view line, std::string& error);

}  // namespace folio::host
