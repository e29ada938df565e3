#include "tab/tab_messages.h"

namespace folio::tab {

namespace {

const common::MessageSource kEnglish[] = {
    {kErrDivNotFound, u"Failed to find the div tag.\t"},
    {kErrIndexRange, u"An index exceeds the range.\t"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrDivNotFound, u"div tag를 찾는데 실패하였습니다.\t"},
    {kErrIndexRange, u"Index가 범위를 초과하였습니다.\t"},
    {0, nullptr},
};
const common::MessageSource kJapanese[] = {
    {kErrDivNotFound, u"div tagを見つけるのを失敗しました。 "},
    {kErrIndexRange, u"インデックスが範囲を超えました。 "},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& TabMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::tab
