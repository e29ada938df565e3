// The attached data of a url cell: the content that travels with the cell
// in the send forms. The cell's text names a page control (an id without
// ".", "\", "/" or ":") or a file. A file is read only when the text was set
// on this client since the row was loaded; a text that came with the data
// travels as itself, so that no server can make a client send its files.
#pragma once

#include <string>
#include <string_view>

#include "dataset/buffer_context.h"

namespace folio::dataset {

struct UrlAttachment {
  enum Kind {
    kNone,  // nothing attached: an empty text or an empty file
    kText,  // the cell's own text (in the code page), sent instead of a file
    kData,  // a file's or a page control's content
  } kind = kNone;
  std::string type;   // kData: "RTF" for a page control, else the file's type text or "NULL"
  std::string bytes;  // kText: the text; kData: the content
};

enum class AttachError {
  kNone,
  kControlNoMemory,  // the page control ran out of memory
  kControlFailed,    // the page control gave no content
  kFileUnreadable,   // the file cannot be opened or is not a plain file
  kNoMemory,         // the file does not fit in memory
};

AttachError ReadUrlAttachment(std::u16string_view text, bool setOnClient, const BufferContext& context,
                              UrlAttachment& out);

}  // namespace folio::dataset
