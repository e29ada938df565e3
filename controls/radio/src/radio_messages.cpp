#include "radio/radio_messages.h"

namespace folio::radio {

namespace {

const common::MessageSource kEnglish[] = {
    {kErrCodeColumn, u"The corresponding property value is invalid. (Property name: CodeColumn )"},
    {kErrDataColumn, u"The corresponding property value is invalid. (Property name: DataColumn )\t"},
    {kErrDataID, u"The corresponding property value is invalid. (Property name: DataID )\t"},
    {kErrNoDataRColumn, u"The DataRcolumn property value has not been entered.\t"},
    {kErrRadioDataID, u"The corresponding property value is invalid. (Property name: RadioDataID )\t"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrCodeColumn, u"해당 property값이 유효하지 않습니다. (property명:CodeColumn )\t"},
    {kErrDataColumn, u"해당 property값이 유효하지 않습니다. (property명:DataColumn )\t"},
    {kErrDataID, u"해당 property값이 유효하지 않습니다. (property명:DataID )\t"},
    {kErrNoDataRColumn, u"DataRColumn Property값이 입력되지 않았습니다.\t"},
    {kErrRadioDataID, u"해당 property값이 유효하지 않습니다. (property명:RadioDataID )\t"},
    {0, nullptr},
};
const common::MessageSource kJapanese[] = {
    {kErrCodeColumn,
     u"CodeColumnIndex価を見つけるのを失敗しました。 \n CodeColumn property入力価がDatasetに存在するか確認しなさい。 "},
    {kErrDataColumn,
     u"DataColumnIndex価を見つけるのを失敗しました。 \n DataColumn property入力価がDatasetに存在するか確認した。 "},
    {kErrDataID, u"当Datasetを見つけるのを失敗しました。 \n DataIDがｈｔｍｌに存在するか確認しなさい。 "},
    {kErrNoDataRColumn, u"DataRColumn Property値が入力されていません。 "},
    {kErrRadioDataID, u"該当Datasetを見つけるのに失敗しました。 \n RadioDataIDが htmlに存在するか確認してください。 "},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& RadioMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::radio
