#include "dochost/maptable/private_env.h"

#include "core/wtext.h"
#include "dochost/maptable/map_table_parser.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/store/win_util.h"
#include "win/module.h"

namespace folio::dochost {

namespace {
constexpr int kBuiltinTableResource = 206;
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

}  // namespace folio::dochost
