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
  static const common::MessageTable english(1252, kEnglish);
  static const common::MessageTable korean(949, kKorean);
  static const common::MessageTable japanese(932, kJapanese);
  static const common::MessageCatalog catalog{{
      {1252, common::kDefaultCharset, &english},
      {949, common::kHangulCharset, &korean},
      {932, common::kShiftJisCharset, &japanese},
  }};
  return catalog;
}

}  // namespace folio::combo
