#include "common/size_check.h"

#include <string>

#include "common/text_functions.h"
#include "core/wtext.h"
#include "win/msgbox.h"

namespace folio::common {

int TxtCheckSizeOver(LPCWSTR text, int limit, LPCWSTR name) {
  if (!text || TxtLenW(text) <= limit) return 0;
  const std::u16string who = name ? name : u"";
  const std::u16string caption = who + u" SizeOver";
  // The sentence is the same whatever the page's language.
  const std::u16string message = who + u" 길이가 " + core::FormatInt(limit) + u" 이상이 될 수 없습니다.";
  MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK);
  return 1;
}

}  // namespace folio::common
