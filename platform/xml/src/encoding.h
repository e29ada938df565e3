// The encodings documents declare, read and written through the platform's
// code pages: UTF-8, UTF-16, and the Korean, Japanese and Western pages under
// the names pages and servers use for them ("euc-kr", "ks_c_5601-1987",
// "shift_jis", "windows-1252", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::xml {

inline constexpr UINT kUtf16CodePage = 1200;

// The code page of an encoding name (ASCII case ignored), or nothing when
// the name is not one we know.
std::optional<UINT> CodePageOfEncoding(std::u16string_view name);

// The value of the encoding pseudo-attribute of an XML declaration's data
// ("version=\"1.0\" encoding=\"euc-kr\"" gives "euc-kr"), or empty.
std::u16string DeclaredEncoding(std::u16string_view declaration);
// The declaration's data without its encoding pseudo-attribute.
std::u16string WithoutEncoding(std::u16string_view declaration);

// A document's bytes as UTF-8 for the parser, by the byte-order mark, else by
// the encoding its declaration names (UTF-8 when it names none). `declaration`
// receives the data of the XML declaration, when the document starts with one.
struct DecodedDocument {
  bool ok = false;
  std::string utf8;
  bool hasDeclaration = false;
  std::u16string declaration;
  std::u16string error;  // why the bytes cannot be read, when !ok
};
DecodedDocument DecodeDocument(std::string_view bytes);
// The same for a text: the declaration is found, its encoding ignored.
DecodedDocument DecodeDocumentText(std::u16string_view text);

// Text in the named encoding (UTF-8 when empty). Characters the code page
// cannot write become character references. Nothing for an unknown name.
std::optional<std::string> EncodeDocument(std::u16string_view text, std::u16string_view encoding);

}  // namespace folio::xml
