#include "report/report_messages.h"

namespace folio::report {

namespace {

const common::MessageSource kEnglish[] = {
    {kMsgDefaultFace, u"arial"},
    {kMsgCanceled, u"Canceled ......."},
    {kMsgRestImages, u"rest image(%d)....."},
    {kMsgPrinting, u"printing ....."},
    {kErrPrintJob, u"Cannot start print job"},
    {kMsgTotalPage, u"Total Page :"},
    {kMsgPrintSetup, u"printSetup"},
    {kMsgPrint, u"print"},
    {kMsgExit, u"exit"},
    {kMsgSave, u"save"},
    {kErrPrinterSetting, u"An error has occurred in the printer setting.\t"},
    {kMsgRemainingImages, u"The number of remaining images"},
    {kErrDataId, u"The corresponding property value is invalid. (Property name: DataID )\t"},
    {kErrLoading, u"The following errors occurred when loading the data.\t"},
    {kErrFormatValue, u"Error in the report format of the property values. Check format values.\t"},
    {kErrSuppressColumn, u"Cannot find the corresponding column in the suppressed column strings.\t"},
    {kErrReservedTag, u"The reserved tag has not been used in the report format property value.\t"},
    {kErrTagMismatch, u"Tags are mismatched in the report format property value.\t"},
    {kErrFormatScript, u"The following errors have occurred in the format script. Check the script.\t"},
    {kErrDispatch, u"System error in IDispatch calls.\t"},
    {kErrBandTooLarge, u"The page size is smaller than each band area to be printed.\t"},
    {kErrNoFormat, u"The corresponding property value is invalid. (Property name: Format )\t"},
    {kErrImageUrl, u"Wrong Image Url.\t"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kMsgDefaultFace, u"굴림체"},
    {kMsgCanceled, u"취소 ......."},
    {kMsgRestImages, u"남은 이미지 수(%d)....."},
    {kMsgPrinting, u"출력 중 ....."},
    {kMsgTotalPage, u"총 페이지 :"},
    {kMsgPrintSetup, u"출력 셋팅"},
    {kMsgPrint, u"출력"},
    {kMsgExit, u"종료"},
    {kMsgSave, u"저장"},
    {kErrPrintJob, u"인쇄 작업을 시작할 수 없습니다."},
    {kErrPrinterSetting, u"프린터 설정에 오류가 있습니다. \t"},
    {kMsgRemainingImages, u"남은 image 수 ....."},
    {kErrDataId, u"해당 property값이 유효하지 않습니다. (property명:DataID )\t"},
    {kErrLoading, u"데이터 로딩 시 다음과 같은 에러가 발생하였습니다.\t"},
    {kErrFormatValue, u"Report Format Property값에 오류가 있습니다. Format 값을 확인해 보십시오.\t"},
    {kErrSuppressColumn, u"Suppress 컬럼 문자열에 해당하는 컬럼을 찾을 수 없습니다.\t"},
    {kErrReservedTag, u"Report Format Property값에 예약된 tag를 사용하지 않았습니다.\t"},
    {kErrTagMismatch, u"Report Format Property값에 tag의 짝이 맞지 않습니다.\t"},
    {kErrFormatScript, u"Format script에 오류가 다음과 같은 오류가 있습니다. script를 확인해 보십시오.\t"},
    {kErrDispatch, u"IDispatch 호출에서 시스템 오류가 발생하였습니다.\t"},
    {kErrBandTooLarge, u"용지 크기가 출력할 각 밴드 영역보다 작습니다.\t"},
    {kErrNoFormat, u"해당 property값이 유효하지 않습니다. (property명:Format )\t"},
    {kErrImageUrl, u"잘못된 이미지 URL입니다.\t"},
    {0, nullptr},
};
// The Japanese row has no text for a failed picture address.
const common::MessageSource kJapanese[] = {
    {kMsgDefaultFace, u"arial"},
    {kErrDataId, u"該当するプロパティ値が無効です。 (プロパティ名:DataID )\t"},
    {kErrLoading, u"データの読み込み中に次のエラーが発生しました。\t"},
    {kErrFormatValue, u"レポートFormatプロパティ値にエラーがあります。Format値を確認してください。\t"},
    {kErrSuppressColumn, u"Suppressカラム文字列に該当するカラムが見つかりません。\t"},
    {kErrReservedTag, u"レポートFormatプロパティ値に予約されていないtagが使われました。\t"},
    {kErrTagMismatch, u"レポートFormatプロパティ値のtagの対応が合いません。\t"},
    {kErrFormatScript, u"Formatスクリプトに次のエラーがあります。スクリプトを確認してください。\t"},
    {kErrDispatch, u"IDispatch呼び出しでシステムエラーが発生しました。\t"},
    {kErrBandTooLarge, u"用紙サイズが印刷する各バンド領域より小さいです。\t"},
    {kErrNoFormat, u"該当するプロパティ値が無効です。 (プロパティ名:Format )\t"},
    {kMsgCanceled, u"Canceled ......."},
    {kMsgPrinting, u"printing ....."},
    {kErrPrinterSetting, u"An error has occurred in the printer setting.\t"},
    {kMsgTotalPage, u"Total Page :"},
    {kMsgPrintSetup, u"printSetup"},
    {kMsgPrint, u"print"},
    {kMsgExit, u"exit"},
    {kMsgSave, u"save"},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& ReportMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean, kJapanese);
  return catalog.Catalog();
}

}  // namespace folio::report
