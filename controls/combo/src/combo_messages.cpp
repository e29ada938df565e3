#include "combo/combo_messages.h"

namespace folio::combo {

namespace {

const common::MessageSource kEnglish[] = {
    {kTextDefaultFont, u"arial"},
    {kErrComboDataID, u"The corresponding property value is invalid. (Property name: ComboDataID )\t"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrComboDataID, u"해당 property값이 유효하지 않습니다. (property명:ComboDataID )\t"},
    {0, nullptr},
};
const common::MessageSource kJapanese[] = {
    {kErrComboDataID, u"当Datasetを見つけるのを失敗しました。 \n ComboDataIDがｈｔｍｌに存在するか確認しなさい。 "},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& ComboMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::combo
