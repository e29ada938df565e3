// The message catalogue of the data components: the data set and the
// transaction carry the same three tables (English, Korean, Japanese) and
// look their texts up by the page's code page. The Japanese table holds a
// subset of the numbers; a number it lacks gives an empty text on a
// Japanese page.
#pragma once

#include "common/message_catalog.h"

namespace folio::common {

const MessageCatalog& DataMessageCatalog();

namespace detail {
// The tables as written, each ended by {0, nullptr}.
extern const MessageSource kDataMessagesEnglish[];
extern const MessageSource kDataMessagesKorean[];
extern const MessageSource kDataMessagesJapanese[];
}  // namespace detail

}  // namespace folio::common
