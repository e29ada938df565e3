// What `folio` ends with.
#pragma once

namespace folio::host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;      // a script error; a server that did not register
inline constexpr int kExitUsage = 2;        // a command line that makes no sense
inline constexpr int kExitNotLoaded = 3;    // the page could not be fetched
inline constexpr int kExitTimedOut = 4;     // the page was still busy at the time-out
inline constexpr int kExitNoDisplay = 5;    // `folio open` found no display to open a window on

}  // namespace folio::host
