#include "fetch.h"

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

std::u16string QueryText(HINTERNET request, DWORD level) {
  DWORD size = 0;
  HttpQueryInfoW(request, level, nullptr, &size, nullptr);
  if (size == 0) return {};
  std::u16string text(size / sizeof(char16_t) + 1, u'\0');
  DWORD capacity = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!HttpQueryInfoW(request, level, text.data(), &capacity, nullptr)) return {};
  text.resize(capacity / sizeof(char16_t));
  return text;
}

HRESULT FailureOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT: return INET_E_CONNECTION_TIMEOUT;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return INET_E_RESOURCE_NOT_FOUND;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return INET_E_INVALID_URL;
    case ERROR_INTERNET_CANNOT_CONNECT: return INET_E_CANNOT_CONNECT;
    default: return INET_E_DOWNLOAD_FAILURE;
  }
}

}  // namespace

HRESULT HttpGet(std::u16string_view url, std::u16string_view extraHeaders, GetAnswer* answer, std::u16string* reason) {
  *answer = {};
  std::u16string target(url), headers(extraHeaders);
  InternetHandle session(InternetOpenW(u"folio", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  InternetHandle request(session ? InternetOpenUrlW(session.get(), target.c_str(), headers.c_str(),
                                                    static_cast<DWORD>(headers.size()), 0, 0)
                                 : nullptr);
  if (!request) {
    *reason = u"The request failed: " + target;
    return FailureOf(GetLastError());
  }
  DWORD status = 0, size = sizeof status;
  if (HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    answer->status = static_cast<LONG>(status);
    answer->statusText = QueryText(request.get(), HTTP_QUERY_STATUS_TEXT);
    std::u16string raw = QueryText(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF);
    size_t firstLineEnd = raw.find(u"\r\n");
    if (firstLineEnd != std::u16string::npos) answer->headers = raw.substr(firstLineEnd + 2);
  } else {
    answer->status = 200;  // a local file answers as found
    answer->statusText = u"OK";
  }
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) {
      *reason = u"The answer broke off: " + target;
      return FailureOf(GetLastError());
    }
    if (read == 0) return S_OK;
    answer->body.append(buffer, read);
  }
}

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
  GetAnswer answer;
  if (HRESULT hr = HttpGet(url, u"", &answer, reason); FAILED(hr)) return hr;
  if (answer.status >= 400) {
    *reason = u"The server answered with status " + folio::core::FormatInt(answer.status) + u": " + std::u16string(url);
    return answer.status == 404 || answer.status == 410 ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
  }
  *bytes = std::move(answer.body);
  return S_OK;
}

}  // namespace folio::xml
