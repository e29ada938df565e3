// The transport under URL monikers and the WinINet-style GET: a request for a
// URL, answered by the source its scheme selects (file:, http:, https:, or a
// source a test installs), reported to a sink as a fixed sequence of events.
//
// Event order, for one transfer:
//   OnStart                   exactly once, first, inside StartTransfer
//   OnRedirect(url)           zero or more times, before the response
//   OnResponse(response)      at most once
//   OnData(bytes)             zero or more times, only after OnResponse
//   OnComplete(result, text)  exactly once, last; nothing follows it
//
// Threads: OnStart runs on the thread calling StartTransfer. The other events
// run on the source's worker for this transfer (one per transfer; file: and
// http(s) each start their own), on the thread that advances the virtual
// clock (scripted source), or, for the completion of an abort, on the thread
// that calls Abort. Whatever the thread, the events of one transfer never
// overlap and always come in the order above, so a sink can post each to its
// apartment's queue as it comes and the queue keeps them in order.
//
// Sinks must not block waiting for another thread that may itself be
// delivering to, or aborting, the same transfer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::net {

enum class Verb { Get, Post };

// Request flags.
// Asks every cache on the way for a fresh answer ("Pragma: no-cache").
inline constexpr DWORD kRequestNoCache = 0x1;
// A redirection is not followed: the redirecting answer is the response.
inline constexpr DWORD kRequestNoRedirect = 0x2;
// An HTTP error status (400 and above) is delivered as an ordinary answer,
// body and all, ending in success. Without it the error status ends the
// transfer at once, after OnResponse, with a failure and no data.
inline constexpr DWORD kRequestErrorStatusAsData = 0x4;

struct Request {
  std::u16string url;  // absolute URL, or an absolute local path
  Verb verb = Verb::Get;
  std::string body;        // bytes sent with a POST, exactly as given
  std::u16string headers;  // extra request header lines, each "Name: value" ended by CR LF
  DWORD flags = 0;
  std::u16string userAgent;  // empty: the platform's own
  // The address of the page the transfer is made for (net/page_reach.h):
  // the transfer, and each redirection it would follow, ends with
  // E_ACCESSDENIED where the page may not reach. Empty: made for no page.
  std::u16string page;
};

struct Response {
  DWORD statusCode = 0;        // the HTTP status; 0 for a source without one (file:)
  std::u16string statusText;   // the reason phrase
  std::u16string headers;      // the status line and header lines, each ended by CR LF; empty for file:
  std::u16string mimeType;     // media type in lower case, without parameters; empty when unknown
  std::optional<ULONGLONG> totalSize;  // the body's size when announced

  // The value of the first header of that name (ASCII case ignored), blanks
  // around it removed.
  std::optional<std::u16string> Header(std::u16string_view name) const;
};

class TransferSink {
 public:
  virtual ~TransferSink() = default;
  virtual void OnStart() {}
  virtual void OnRedirect(const std::u16string& /*newUrl*/) {}
  virtual void OnResponse(const Response& /*response*/) {}
  virtual void OnData(std::string_view bytes) = 0;
  // S_OK with an empty text on success; otherwise an INET_E_* code (or
  // E_ABORT after Abort, E_ACCESSDENIED, E_OUTOFMEMORY) and a text for people.
  virtual void OnComplete(HRESULT result, const std::u16string& text) = 0;
};

// Failure results of a transfer:
//   INET_E_INVALID_URL         the URL cannot name anything
//   INET_E_UNKNOWN_PROTOCOL    no source answers the scheme
//   INET_E_RESOURCE_NOT_FOUND  no such file, or the host name does not resolve
//   INET_E_CANNOT_CONNECT      the connection was refused or failed
//   INET_E_OBJECT_NOT_FOUND    HTTP 404 or 410
//   INET_E_AUTHENTICATION_REQUIRED  HTTP 401 or 407
//   INET_E_DOWNLOAD_FAILURE    another HTTP error status, or the answer broke off
//   INET_E_REDIRECT_FAILED     too many redirections, or one to a scheme other than http(s)
//   INET_E_SECURITY_PROBLEM    the TLS handshake or the certificate failed
//   INET_E_CONNECTION_TIMEOUT  the network layer gave up waiting
//   E_ACCESSDENIED             the URL, or a redirection, is beyond the reach of the request's page
//   E_ABORT                    Abort was called

// A running transfer.
class Transfer {
 public:
  virtual ~Transfer() = default;
  // Stops the transfer: after Abort returns no OnRedirect, OnResponse or
  // OnData reaches the sink, and the transfer completes with E_ABORT unless
  // it had completed already. The completion is delivered before Abort
  // returns, except when Abort is called from inside one of this transfer's
  // events: then it follows right after that event returns, on its thread.
  // Safe from any thread, any number of times.
  virtual void Abort() = 0;
  // True once OnComplete has been (or is being) delivered.
  virtual bool IsComplete() const = 0;
};

// Starts a transfer. OnStart has been delivered when it returns; the other
// events may begin before it returns (a scripted answer due at once).
// Failures, including a URL nobody can answer, come as the completion.
std::shared_ptr<Transfer> StartTransfer(Request request, std::shared_ptr<TransferSink> sink);

}  // namespace folio::net
