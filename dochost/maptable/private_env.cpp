#include "dochost/maptable/private_env.h"

#include <filesystem>

#include "core/wtext.h"
#include "dochost/maptable/map_table_parser.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/store/win_util.h"
#include "net/internet_url.h"
#include "win/module.h"

namespace folio::dochost {

namespace {
constexpr int kBuiltinTableResource = 206;
constexpr size_t kPiece = 4095;
}  // namespace

PrivateTableResult BuildPrivateTable(PageTreeHolder& holder, std::u16string* error) {
  CMapTableParser::ReleaseTableTree(holder);
  if (CMapTableParser::CreateTableTree(holder) != 0 || !holder.tree) {
    CMapTableParser::ReleaseTableTree(holder);
    return PrivateTableResult::NoTree;
  }
  DWORD size = 0;
  std::unique_ptr<BYTE[]> bytes = XWinUtil().LoadResourceBytes(win::ThisModule(), kBuiltinTableResource, &size);
  if (!bytes) {
    CMapTableParser::ReleaseTableTree(holder);
    return PrivateTableResult::NoResource;
  }
  CMapTableParser parser;
  if (parser.Begin(holder.tree) != 0) {
    CMapTableParser::ReleaseTableTree(holder);
    return PrivateTableResult::NoTree;
  }
  const bool failed = parser.Feed(bytes.get(), size);
  parser.End();
  if (failed) {
    if (error)
      *error = u"VMap Table Error : [" + core::FormatInt(parser.Line()) + u":" + core::FormatInt(parser.Column()) +
               u"] " + parser.Message() + u"\r\n";
    CMapTableParser::ReleaseTableTree(holder);
    return PrivateTableResult::ParseError;
  }
  return PrivateTableResult::Ok;
}

int BuildPrivatePageTree(CPTree& tree) {
  PageFolder* root = nullptr;
  if (int code = tree.CreateFolder(nullptr, &root, u"ROOT", 10); code != PT_OK) return code;
  const std::u16string resources = ResourceFolderName();
  const struct {
    const char16_t* name;
    DWORD slots;
  } folders[] = {{u"FFWH", 10},
                 {u"__PUBLIC_DATA__", 10},
                 {u"__P-ClientArea", 10},
                 {u"__P-FRAME_INDEX__", 20},
                 {resources.c_str(), 100}};
  for (const auto& f : folders) {
    PageFolder* folder = nullptr;
    if (int code = tree.CreateFolder(root, &folder, f.name, f.slots); code != PT_OK) return code;
  }
  return PT_OK;
}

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
