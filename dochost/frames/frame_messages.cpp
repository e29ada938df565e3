#include "dochost/frames/frame_messages.h"

namespace folio::dochost {

namespace {

// Codes 25 and 26 are also the answers of frame-path resolution; 30 to 35
// name the mapping-table manager's failures, which it tells in its own boxes.
constexpr const char16_t* kTexts[kMessageCodes] = {
    u"성공 하였습니다.",
    u"실패 하였습니다.",
    u"이미 생성되어져 있습니다.",
    u"메모리를 할당하지 못하였습니다.",
    u"PTREE삭제 완료.",
    u"입력할 테이블 포인터가 존재하지 않지 않습니다.",
    u"데이타를 찾을 수 없습니다.",
    u"데이타를 찾았습니다.",
    u"이미 데이타가 존재하고 있습니다.",
    u"루트노드가 존재합니다.",
    u"자료를 삭제하지 못하였습니다.",
    u"자료구조 생성 오류",
    u"인자를 널로 사용할 수 없습니다.",
    u"활성화된 윈도가 없습니다.",
    u"현재 프로세스에서 사용 가능한 타입이 아닙니다.",
    u"윈도우 핸들을 찾을 수 없습니다.",
    u"브라우즈의 인스턴스를 생성할수 없습니다.",
    u"브라우즈를 현재 윈도우에 붙일 수 없습니다.",
    u"Folio Broker가 작동하지 않습니다.",
    u"입력된 데이타가 널 입니다.",
    u"URL이 존재 하지 않습니다.",
    u"HTTP 프로토콜 에러.",
    u"Frame ID가 중복 됩니다.",
    u"SetInnerData에 설정된 ID는 이미 존재합니다.",
    u"Provider 생성 오류",
    u"",
    u"",
    u"윈도우가 존재하지 않습니다.",
    u"윈도우의 정보가 존재하지 않습니다.",
    u"인터페이스가 존재하지 않습니다.",
    u"", u"", u"", u"", u"", u"",
};

}  // namespace

std::u16string FrameMessageText(int code) {
  if (code < 0 || code >= kMessageCodes) return {};
  return kTexts[code];
}

}  // namespace folio::dochost
