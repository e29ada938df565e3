#include "common/data_messages.h"

namespace folio::common {

const MessageCatalog& DataMessageCatalog() {
  static const MessageTable english(1252, detail::kDataMessagesEnglish);
  static const MessageTable korean(949, detail::kDataMessagesKorean);
  static const MessageTable japanese(932, detail::kDataMessagesJapanese);
  static const MessageCatalog catalog{{
      {1252, kDefaultCharset, &english},
      {949, kHangulCharset, &korean},
      {932, kShiftJisCharset, &japanese},
  }};
  return catalog;
}

}  // namespace folio::common
