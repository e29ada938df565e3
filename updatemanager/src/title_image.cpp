#include "updatemanager/title_image.h"

#include <fstream>
#include <vector>

#include "com/ptr.h"
#include "core/codepage.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "net/url.h"
#include "net/wininet.h"
#include "shell/files.h"
#include "shell/folders.h"

namespace folio::updatemanager {

namespace {

struct InternetHandle {
  HINTERNET handle = nullptr;
  ~InternetHandle() {
    if (handle) InternetCloseHandle(handle);
  }
};

// The body of a successful GET, or nothing.
bool Fetch(const std::u16string& address, std::vector<BYTE>& body) {
  InternetHandle session, request;
  session.handle = InternetOpenW(u"Hestor4", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session.handle) return false;
  request.handle = InternetOpenUrlW(session.handle, address.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (!request.handle) return false;
  DWORD status = 0, length = sizeof status;
  if (!HttpQueryInfoW(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr) ||
      status != 200)
    return false;
  BYTE piece[16384];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.handle, piece, sizeof piece, &read)) return false;
    if (read == 0) return true;
    body.insert(body.end(), piece, piece + read);
  }
}

std::string TempFolder() {
  char buffer[1024];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  std::string folder(buffer, n < sizeof buffer ? n : 0);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

}  // namespace

std::string SaveTitleImage(std::u16string_view documentAddress, std::u16string_view imageAddress) {
  const std::optional<std::u16string> address = net::ResolveUrl(documentAddress, imageAddress);
  if (!address) return {};
  std::vector<BYTE> bytes;
  if (!Fetch(*address, bytes) || bytes.empty()) return {};
  com::ComPtr<IPicture> picture;
  if (FAILED(gdi::LoadPictureFromBytes(bytes.data(), bytes.size(), IPicture::iid, picture.put_void()))) return {};
  com::ComPtr<IPictureDisp> dispatch;
  if (FAILED(picture->QueryInterface(IPictureDisp::iid, dispatch.put_void()))) return {};
  SHORT type = 0;
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle))) return {};
  std::vector<BYTE> bitmap;
  if (FAILED(gdi::EncodeBmp(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), bitmap))) return {};
  const std::string path = TempFolder() + kTitleImageName;
  DeleteFileA(path.c_str());
  std::ofstream out(shell::FileSystemPathA(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bitmap.data()), static_cast<std::streamsize>(bitmap.size()));
  return out.good() ? path : std::string();
}

}  // namespace folio::updatemanager
