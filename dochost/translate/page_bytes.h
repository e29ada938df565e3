// The translator's text as a page's bytes: the translator keeps names,
// values and page text in UTF-8, and a page is written in UTF-8, in UTF-16
// little-endian, or in the system's ANSI code page. The translate buffer and
// the export tool write their pages through these alike.
#pragma once

#include <string>
#include <string_view>

namespace folio::dochost {

// Whether no byte is above 0x7F: text that is the same in UTF-8 and in every
// ANSI code page the system has.
bool IsAscii(std::string_view text);

// UTF-8 text in the system's ANSI code page.
std::string AnsiOf(std::string_view utf8);
// The same appended, ASCII as it is.
void AppendAnsi(std::string& out, std::string_view utf8);

// UTF-16 text appended as little-endian bytes.
void AppendUtf16Le(std::string& out, std::u16string_view text);

}  // namespace folio::dochost
