// OleLoadPicturePath: a picture read from a file or downloaded from a URL,
// then decoded as OleLoadPicture decodes a stream.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "gdi/ole_picture.h"
#include "net/moniker.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "net/url_moniker.h"
#include "shell/script_files.h"

namespace {

// A URL of a scheme other than file: (a drive letter is no scheme).
bool IsDownload(std::u16string_view address) {
  const std::optional<std::u16string> scheme = folio::net::UrlScheme(address);
  return scheme && scheme->size() > 1 && *scheme != u"file";
}

HRESULT LoadFile(std::u16string_view path, REFIID riid, void** object) {
  std::ifstream in(folio::shell::LocalPath(path), std::ios::binary | std::ios::ate);
  if (!in) return INET_E_RESOURCE_NOT_FOUND;
  const std::streamoff size = in.tellg();
  if (size < 0) return INET_E_DOWNLOAD_FAILURE;
  if (static_cast<std::uintmax_t>(size) > folio::gdi::kMaxPictureBytes) return CTL_E_INVALIDPICTURE;
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return INET_E_DOWNLOAD_FAILURE;
  return folio::gdi::LoadPictureFromBytes(bytes.data(), bytes.size(), riid, object);
}

HRESULT Download(LPCOLESTR url, const std::optional<std::u16string>& page, REFIID riid, void** object) {
  folio::com::ComPtr<IMoniker> moniker;
  folio::com::ComPtr<IBindCtx> context;
  folio::com::ComPtr<IStream> stream;
  HRESULT hr = CreateURLMoniker(nullptr, url, moniker.put());
  if (SUCCEEDED(hr)) hr = CreateBindCtx(0, context.put());
  // The page's fetch: a redirection it may not follow ends it.
  if (SUCCEEDED(hr) && page) hr = folio::net::SetBindPage(context.get(), *page);
  // Without a callback the bind runs to the end before it answers.
  if (SUCCEEDED(hr)) hr = moniker->BindToStorage(context.get(), nullptr, IStream::iid, stream.put_void());
  if (FAILED(hr)) return hr;
  if (!stream) return INET_E_DOWNLOAD_FAILURE;
  return OleLoadPicture(stream.get(), 0, FALSE, riid, object);
}

}  // namespace

HRESULT OleLoadPicturePath(LPOLESTR szURLorPath, LPUNKNOWN punkCaller, DWORD, DWORD, REFIID riid, LPVOID* ppvRet) {
  if (!ppvRet) return E_POINTER;
  *ppvRet = nullptr;
  if (!szURLorPath || !*szURLorPath) return E_INVALIDARG;
  // A caller on a page (its site) loads for the page.
  const std::optional<std::u16string> page = folio::net::PageUrlOfSite(punkCaller);
  if (page && folio::net::PageReachOf(*page, szURLorPath) != folio::net::PageReach::kAllowed) return E_ACCESSDENIED;
  return IsDownload(szURLorPath) ? Download(szURLorPath, page, riid, ppvRet) : LoadFile(szURLorPath, riid, ppvRet);
}
