// How the page host presents itself to pages: the browser of the time the
// platform's pages were written for (document mode 8), on Windows.
#pragma once

#include "core/types.h"

namespace folio::html {

inline constexpr LONG kDocumentMode = 8;
inline constexpr char16_t kAppCodeName[] = u"Mozilla";
inline constexpr char16_t kAppName[] = u"Microsoft Internet Explorer";
inline constexpr char16_t kAppVersion[] = u"4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)";
inline constexpr char16_t kUserAgent[] = u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)";
inline constexpr char16_t kPlatform[] = u"Win32";

}  // namespace folio::html
