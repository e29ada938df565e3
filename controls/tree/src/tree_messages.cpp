#include "tree/tree_messages.h"

namespace folio::tree {

namespace {

const common::MessageSource kEnglish[] = {
    {kErrNotFound, u"The corresponding property value is invalid. (Property name: DataID )\t"},
    {kErrWindow, u"Error in window handling.\t"},
    {kErrBackColor, u"Failed to obtain the background color info.\t"},
    {kErrForeColor, u"Failed to obtain the color info.\t"},
    {kErrImageList, u"Failed to create the image list.\t"},
    {kErrColumnCount, u"Failed to obtain the total number of data from the dataset.\t"},
    {kErrImgCColumn, u"The corresponding property value is invalid. (Property name: ImgCColumn )"},
    {kErrImgDColumn, u"The corresponding property value is invalid. (Property name: ImgDColumn )"},
    {kErrImgOColumn, u"The corresponding property value is invalid. (Property name: ImgOColumn )"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrNotFound, u"해당 property값이 유효하지 않습니다. (property명:DataID )\t"},
    {kErrWindow, u"윈도우 핸들에 오류가 있습니다.\t"},
    {kErrBackColor, u"Background Color 정보를 얻는데 실패하였습니다.\t"},
    {kErrForeColor, u"COLOR 정보를 얻는데 실패하였습니다.\t"},
    {kErrImageList, u"Image List를 만드는데 실패하였습니다.\t"},
    {kErrColumnCount, u"DataSet의 Data 총 개수 정보를 얻는데 실패하였습니다.\t"},
    {kErrImgCColumn, u"해당 property값이 유효하지 않습니다. (property명:ImgCColumn )\t"},
    {kErrImgDColumn, u"해당 property값이 유효하지 않습니다. (property명:ImgDColumn )\t"},
    {kErrImgOColumn, u"해당 property값이 유효하지 않습니다. (property명:ImgOColumn )\t"},
    {0, nullptr},
};
const common::MessageSource kJapanese[] = {
    {kErrNotFound, u"該当するプロパティ値が無効です。(プロパティ名:DataID )\t"},
    {kErrWindow, u"ウィンドウハンドルにエラーがあります。\t"},
    {kErrBackColor, u"背景色の情報の取得に失敗しました。\t"},
    {kErrForeColor, u"色の情報の取得に失敗しました。\t"},
    {kErrImageList, u"イメージリストの作成に失敗しました。\t"},
    {kErrColumnCount, u"データセットのデータ総数の取得に失敗しました。\t"},
    {kErrImgCColumn, u"該当するプロパティ値が無効です。(プロパティ名:ImgCColumn )\t"},
    {kErrImgDColumn, u"該当するプロパティ値が無効です。(プロパティ名:ImgDColumn )\t"},
    {kErrImgOColumn, u"該当するプロパティ値が無効です。(プロパティ名:ImgOColumn )\t"},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& TreeMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::tree
