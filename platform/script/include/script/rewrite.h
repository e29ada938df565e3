// The source pre-pass that lets pages written for the browsers of their time
// compile as ECMAScript:
// - JScript's assignment to a call, `ds.NameValue(row, "COL") = value;`, which
//   sets a parameterized property of a COM object, becomes a call of the
//   engine's put helper (`__folio_put(ds, "NameValue", [row, "COL"], value)`);
//   compound forms (`+=` ...) get and put through `__folio_update`;
// - the HTML comment markers `<!--` and (at the start of a line) `-->`, which
//   browsers read as line comments in scripts, become `//` comments.
// Every line break stays where it was, so that errors name the source's lines.
// Text the pass does not understand (unbalanced brackets) is left as it is,
// for the compiler to report.
#pragma once

#include <string>
#include <string_view>

namespace folio::script {

std::u16string RewriteScript(std::u16string_view source);

}  // namespace folio::script
