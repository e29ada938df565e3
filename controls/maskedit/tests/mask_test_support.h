// What the mask edit's engine tests share: an engine over a mask (numeric
// entry off) or in numeric mode, typing as the edit window would hand the
// characters over.
#pragma once

#include <string>
#include <string_view>

#include "core/wtext.h"
#include "maskedit/mask_engine.h"

namespace folio::maskedit::testing {

inline std::u16string W(std::string_view text) { return core::Utf8ToUtf16(text); }

// An engine over the mask, focused, page code page 1252 unless given.
inline MaskEngine MaskOf(std::string_view mask, UINT codePage = 1252) {
  MaskEngine engine(codePage);
  engine.hasWindow = true;
  engine.focused = true;
  std::u16string wide = W(mask);
  engine.SetFormat(wide.c_str());
  engine.numeric = false;
  return engine;
}

// Types each character where the window's caret stands (the engine keeps
// the caret on the selection it places).
inline void Type(MaskEngine& engine, std::string_view text) {
  for (char c : text) engine.EnterChar(c);
}

// The caret placed as a click leaves it: selection, display caret and the
// value caret under it.
inline void Caret(MaskEngine& engine, int position) {
  engine.selStart = engine.selEnd = engine.dispCaret = position;
  engine.dataCaret = engine.DataIndexOf(position);
}

}  // namespace folio::maskedit::testing
