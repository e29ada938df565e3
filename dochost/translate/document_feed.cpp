#include "dochost/translate/document_feed.h"

#include <filesystem>

#include "core/wtext.h"
#include "dochost/translate/translate_engine.h"
#include "net/internet_url.h"

namespace folio::dochost {

namespace {
constexpr size_t kPiece = 4095;
}  // namespace

std::u16string FileUrlOfPath(const std::string& path) {
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
  WCHAR url[4096];
  DWORD length = 0;
  const std::u16string wide = core::Utf8ToUtf16(absolute);
  if (SUCCEEDED(::CoInternetParseUrl(wide.c_str(), PARSE_URL_FROM_PATH, 0, url, 4096, &length, 0)))
    return std::u16string(url, length);
  return u"file://" + wide;
}

bool TranslateStream(CTranslateBuffer& buffer, std::istream& in, std::u16string* error) {
  char piece[kPiece];
  bool ok = true;
  while (ok && in) {
    in.read(piece, kPiece);
    const std::streamsize n = in.gcount();
    if (n > 0) ok = buffer.Feed(piece, static_cast<int>(n)) == 1;
  }
  if (ok) ok = buffer.FeedFinal() == 1;
  if (!ok && error)
    if (TranslateEngine* engine = buffer.Engine()) *error = engine->ErrorText();
  return ok;
}

}  // namespace folio::dochost
