#include "updatemanager/title_image.h"

#include <fstream>

#include "com/global_memory.h"
#include "com/ptr.h"
#include "com/stream.h"
#include "gdi/ole_picture.h"
#include "net/url.h"
#include "shell/files.h"
#include "shell/folders.h"

namespace folio::updatemanager {

namespace {

std::string TempFolder() {
  char buffer[1024];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  std::string folder(buffer, n < sizeof buffer ? n : 0);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

}  // namespace

std::string SaveTitleImage(std::u16string_view documentAddress, std::u16string_view imageAddress, IUnknown* site) {
  std::optional<std::u16string> address = net::ResolveUrl(documentAddress, imageAddress);
  if (!address) return {};
  com::ComPtr<IPictureDisp> dispatch;
  if (FAILED(OleLoadPicturePath(address->data(), site, 0, 0, IPictureDisp::iid, dispatch.put_void()))) return {};
  com::ComPtr<IPicture> picture;
  SHORT type = 0;
  if (FAILED(dispatch->QueryInterface(IPicture::iid, picture.put_void())) || FAILED(picture->get_Type(&type)) ||
      type != PICTYPE_BITMAP)
    return {};
  // The installer shows a bitmap file, whatever format the picture came in.
  com::ComPtr<IStream> bitmap = com::CreateMemoryStream();
  LONG size = 0;
  if (!bitmap || FAILED(picture->put_KeepOriginalFormat(FALSE)) || FAILED(picture->SaveAsFile(bitmap.get(), TRUE, &size)))
    return {};
  const std::string path = TempFolder() + kTitleImageName;
  DeleteFileA(path.c_str());
  std::ofstream out(shell::FileSystemPathA(path), std::ios::binary | std::ios::trunc);
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(bitmap.get(), &memory))) return {};
  const void* bytes = GlobalLock(memory);
  out.write(static_cast<const char*>(bytes), size);
  GlobalUnlock(memory);
  return out.good() ? path : std::string();
}

}  // namespace folio::updatemanager
