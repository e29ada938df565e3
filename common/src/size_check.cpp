#include "common/size_check.h"

#include <string>

#include "common/text_functions.h"
#include "win/msgbox.h"

namespace folio::common {

int TxtCheckSizeOver(LPCWSTR text, int limit, LPCWSTR name) {
  if (!text || TxtLenW(text) <= limit) return 0;
  const std::u16string item = name ? name : u"";
  const std::string digits = std::to_string(limit);
  const std::u16string caption = item + u" SizeOver";
  const std::u16string message =
      item + u" 길이가 " + std::u16string(digits.begin(), digits.end()) + u" 이상이 될 수 없습니다.";
  MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK);
  return 1;
}

}  // namespace folio::common
