#include "menu/menu_messages.h"

namespace folio::menu {

namespace {

const common::MessageSource kEnglish[] = {
    {kErrNotFound, u"The corresponding property value is invalid. (Property name: DataID )\t"},
    {kErrResources, u"Not enough resources for processing. Quit all other applications and try again.\t"},
    {kErrColumnNotFound, u"Cannot find the corresponding Column ID. Please verify that Column ID is correct.\t"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrNotFound, u"해당 property값이 유효하지 않습니다. (property명:DataID )\t"},
    {kErrResources, u"처리할 리소스가 부족합니다. 다른 응용 프로그램을 모두 종료한 후 다시 시도하십시오.\t"},
    {kErrColumnNotFound, u"해당 컬럼 ID를 찾을 수 없습니다. 컬럼 ID가 올바른지 확인하십시오.\t"},
    {0, nullptr},
};
const common::MessageSource kJapanese[] = {
    {kErrNotFound, u"当Datasetを見つけるのを失敗しました。 \n DataIDがｈｔｍｌに存在するか確認しなさい。 "},
    {kErrResources, u"処理に必要なリソースが不足しています。他のアプリケーションをすべて終了してから再試行してください。\t"},
    {kErrColumnNotFound, u"該当する列IDが見つかりません。列IDが正しいか確認してください。\t"},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& MenuMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::menu
