// Texts between UTF-16 (BSTR, WCHAR) and Duktape's strings. Duktape keeps a
// string as one UTF-8-style sequence per UTF-16 code unit (CESU-8), so that
// `length` and indexing count code units as ECMAScript says; texts are
// encoded that way going in and decoded unit by unit coming out, which keeps
// surrogate pairs (and lone surrogates) intact.
#pragma once

#include <string>
#include <string_view>

#include "duktape.h"

namespace folio::script::detail {

std::string EncodeCesu8(std::u16string_view text);
std::u16string DecodeCesu8(std::string_view bytes);

void PushText(duk_context* ctx, std::u16string_view text);
// The string at idx. A value that is not one is converted with ToString in
// place (which may run script code and throw).
std::u16string ToText(duk_context* ctx, duk_idx_t idx);
// As ToText, but a conversion that fails gives a fixed text instead of
// throwing: for error reports.
std::u16string SafeText(duk_context* ctx, duk_idx_t idx);

}  // namespace folio::script::detail
