// Which documents a screen document may pull into its page (style sheets it
// imports, documents it includes, external entities): http(s) documents of
// its own origin, and local files only when it is a local file itself.
// Anything else would let a document served over the network read what the
// user's machine or another site holds.
#pragma once

#include <string>
#include <string_view>

namespace folio::dochost {

// documentUrl is the including document's (absolute) URL, targetUrl the
// absolute URL of what it includes.
bool MayInclude(std::u16string_view documentUrl, std::u16string_view targetUrl);

// FetchForDocument's answer for what the document may not include.
inline constexpr int kIncludeRefused = -1;

// Downloads what a document names, resolved against baseUrl, with the
// document host's HTTP agent, when the document may include it. Answers the
// status (kIncludeRefused for what it may not include, 404 for what cannot
// be reached, 0 when no answer came), appends the body to *bytes and gives
// the URL fetched (or refused).
int FetchForDocument(std::u16string_view documentUrl, std::u16string_view baseUrl, std::string_view address,
                     std::string* bytes, std::u16string* fetchedUrl);

}  // namespace folio::dochost
