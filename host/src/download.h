// Fetching a page, or a script it includes, through a URL moniker: the
// bytes, and the Content-Type that tells their character set. The bind is
// asynchronous; the page's message loop serves it (and whatever else is
// pending) until it ends or the page's time is up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/hresult.h"
#include "core/types.h"

namespace folio::host {

struct Downloaded {
  std::string bytes;
  std::u16string contentType;  // the header's whole value; empty when the source has none (file:)
  // The binding's type in lower case, as the last MIME filter on the way
  // (or else the source) named it; empty when nobody did.
  std::u16string mimeType;
  // Where the bytes came from: the address asked for, or the one the last
  // redirection led to (the page's own address: the origin its scripts have).
  std::u16string url;
};

struct DownloadFailure {
  HRESULT code = E_FAIL;
  std::u16string text;  // the binding's reason, for people
};

// `stop` is asked whenever the loop returns; true ends the wait (the
// download is aborted and reported as E_ABORT). A download for a page (a
// script or style sheet it includes, a picture it shows) names the page:
// it reaches only what the page may reach (net/page_reach.h), and fails
// with E_ACCESSDENIED beyond.
std::optional<DownloadFailure> Download(const std::u16string& url, core::Clock::time_point deadline,
                                        const std::function<bool()>& stop, Downloaded* out,
                                        std::u16string_view page = {});

}  // namespace folio::host
