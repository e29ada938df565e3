#include "textarea/textarea_messages.h"

namespace folio::textarea {

namespace {

const common::MessageSource kEnglish[] = {
    {kErrPath, u"Error in path.\t"},
    {kErrBuffer, u"Failed to allocate the memory of DataBuffer\t"},
    {kMenuCut, u"Cut\tCtrl+X"},
    {kMenuCopy, u"Copy\tCtrl+C"},
    {kMenuPaste, u"Paste\tCtrl+V"},
    {kMenuDelete, u"Delete\tDel"},
    {kMenuSelectAll, u"Select All\tCtrl+A"},
    {0, nullptr},
};
const common::MessageSource kKorean[] = {
    {kErrPath, u"경로에 오류가 발생하였습니다.\t"},
    {kErrBuffer, u"데이터 버퍼를 할당하는데 실패하였습니다.\t"},
    {kMenuCut, u"잘라내기\tCtrl+X"},
    {kMenuCopy, u"복사하기\tCtrl+C"},
    {kMenuPaste, u"붙여넣기\tCtrl+V"},
    {kMenuDelete, u"삭제하기\tDel"},
    {kMenuSelectAll, u"모두 선택\tCtrl+A"},
    {0, nullptr},
};

}  // namespace

const common::MessageCatalog& TextAreaMessageCatalog() {
  static const common::LanguageCatalog catalog(kEnglish, kKorean);
  return catalog.Catalog();
}

}  // namespace folio::textarea
