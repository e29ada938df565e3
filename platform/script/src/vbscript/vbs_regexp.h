// RegExp: the language's regular expressions (New RegExp, or
// CreateObject("VBScript.RegExp")) with Pattern, Global, IgnoreCase,
// Multiline, Test, Execute (a Matches collection of Match objects with
// their SubMatches) and Replace ($1 ... $99, $&, $`, $', $$). Patterns are
// those of the page's JavaScript, and run in a small heap of its engine of
// the runtime's own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "core/unknown.h"

namespace folio::script::vbs {

class Runtime;

struct PatternMatch {
  size_t index = 0;
  std::u16string value;
  std::vector<std::optional<std::u16string>> groups;  // nothing: a group that took part in no match
};

class RegExpEngine {
 public:
  RegExpEngine();
  ~RegExpEngine();
  RegExpEngine(const RegExpEngine&) = delete;
  RegExpEngine& operator=(const RegExpEngine&) = delete;

  // The first match of `pattern` in `input` at or after `from`. Throws
  // ScriptFailure for a pattern that is not one ("Syntax error in regular
  // expression", "Unexpected quantifier", ...).
  std::optional<PatternMatch> Find(std::u16string_view pattern, bool ignoreCase, bool multiline,
                                   std::u16string_view input, size_t from);

 private:
  struct Heap;
  std::unique_ptr<Heap> m_heap;
};

folio::com::ComPtr<IDispatch> MakeRegExp(Runtime& runtime);

}  // namespace folio::script::vbs
