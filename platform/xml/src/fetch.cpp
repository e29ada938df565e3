#include "fetch.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/wtext.h"
#include "net/file_url.h"
#include "net/url.h"
#include "net/wininet.h"

namespace folio::xml {

namespace {

struct InternetCloser {
  void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

HRESULT ReadFile(const std::u16string& path, std::string* bytes, std::u16string* reason) {
  std::ifstream in(folio::core::Utf16ToUtf8(path), std::ios::binary);
  if (!in) {
    *reason = u"The system cannot locate the object specified: " + path;
    return INET_E_OBJECT_NOT_FOUND;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *reason = u"The file cannot be read: " + path;
    return INET_E_DOWNLOAD_FAILURE;
  }
  return S_OK;
}

HRESULT Download(std::u16string_view url, std::string* bytes, std::u16string* reason) {
  std::u16string target(url);
  InternetHandle session(InternetOpenW(u"folio", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  InternetHandle request(session ? InternetOpenUrlW(session.get(), target.c_str(), nullptr, 0, 0, 0) : nullptr);
  if (!request) {
    DWORD error = GetLastError();
    *reason = u"The document cannot be fetched: " + target;
    return error == ERROR_INTERNET_NAME_NOT_RESOLVED ? INET_E_RESOURCE_NOT_FOUND
           : error == ERROR_INTERNET_TIMEOUT        ? INET_E_CONNECTION_TIMEOUT
           : error == ERROR_INTERNET_INVALID_URL     ? INET_E_INVALID_URL
                                                     : INET_E_CANNOT_CONNECT;
  }
  DWORD status = 0, size = sizeof status;
  if (HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
      status >= 400) {
    *reason = u"The server answered with status " + folio::core::FormatInt(status) + u": " + target;
    return status == 404 || status == 410 ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
  }
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) {
      *reason = u"The download broke off: " + target;
      return GetLastError() == ERROR_INTERNET_TIMEOUT ? INET_E_CONNECTION_TIMEOUT : INET_E_DOWNLOAD_FAILURE;
    }
    if (read == 0) return S_OK;
    bytes->append(buffer, read);
  }
}

}  // namespace

HRESULT FetchBytes(std::u16string_view url, std::string* bytes, std::u16string* reason) {
  bytes->clear();
  std::optional<std::u16string> scheme = folio::net::UrlScheme(url);
  if (!scheme) return ReadFile(std::u16string(url), bytes, reason);
  if (*scheme == u"file") {
    std::optional<std::u16string> path = folio::net::FileUrlToPath(url);
    if (!path) {
      *reason = u"The URL does not name a local file: " + std::u16string(url);
      return INET_E_INVALID_URL;
    }
    return ReadFile(*path, bytes, reason);
  }
  return Download(url, bytes, reason);
}

}  // namespace folio::xml
