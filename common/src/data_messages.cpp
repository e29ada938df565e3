#include "common/data_messages.h"

namespace folio::common {

const MessageCatalog& DataMessageCatalog() {
  static const LanguageCatalog catalog(detail::kDataMessagesEnglish, detail::kDataMessagesKorean,
                                       detail::kDataMessagesJapanese);
  return catalog.Catalog();
}

}  // namespace folio::common
