// How the translation tools (line sync and export) hand a local document to
// a translation: its address as a file: URL, and its bytes in pieces.
#pragma once

#include <istream>
#include <string>

#include "dochost/translate/translate_buffer.h"

namespace folio::dochost {

// A local path as a file: URL (what the tools give the translation as the
// document's address, so that its includes resolve beside it).
std::u16string FileUrlOfPath(const std::string& path);

// Feeds a document to the buffer in pieces of 4,095 bytes, then its end:
// true, or false with the engine's message in `error`.
bool TranslateStream(CTranslateBuffer& buffer, std::istream& in, std::u16string* error);

}  // namespace folio::dochost
