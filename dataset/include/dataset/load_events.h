// What a load asks of the data-set control, in order: property changes
// (Status, ErrorCode and ErrorMsg), notifications of the bound controls and
// script events of the page, and what to do with the download. The readers
// never call the control: they hand it this list, and the control carries it
// out item by item after the call, so that a page script that reacts to an
// event never finds a reader half-way through its buffer.
#pragma once

#include <string>
#include <vector>

#include "common/packet_reader.h"

namespace folio::dataset {

// The notifications of a load, to the bound controls (IDataSetNotify) and to
// the page (_IDataSetEvents; OnLoadError only there).
enum class LoadNotice {
  kLoadStarted,
  kLayoutChanged,  // column count
  kLoadProcess,    // row count
  kLoadCompleted,  // row count
  kRowPosChanged,  // current row + 1, 0 for none
  kRowsetChanged,
  kLoadError,
};

struct LoadEvent {
  enum Kind {
    kStatus,           // Status becomes `value`
    kReportError,      // the error routine: ErrorCode `value`, ErrorMsg its catalogue text and the detail `text`
                       // (on a new line when not empty); fires no event of its own
    kServerMessage,    // ErrorCode becomes `value` and ErrorMsg `text`, no event: a server's message on success
    kNotifySinks,      // the bound controls get `notice` (`value`)
    kFirePage,         // the page gets `notice` (`value`)
    kAbortDownload,    // abort the current download; its end still comes to the receive procedure
    kReleaseDownload,  // abort the current download and let it go: nothing more comes of it
    kMessageBox,       // a message box with catalogue text `value` and the caption `text`
  };
  Kind kind = kStatus;
  LoadNotice notice = LoadNotice::kLoadStarted;
  long value = 0;
  std::u16string text;

  friend bool operator==(const LoadEvent&, const LoadEvent&) = default;
};

using LoadEvents = std::vector<LoadEvent>;

// One line per event, for logs and tests: "Status 2", "ReportError 50015 done",
// "sinks OnLoadCompleted 2", "page OnLoadError", "ServerMessage 100 done",
// "AbortDownload", "ReleaseDownload", "MessageBox 30023 Dataset".
std::string Describe(const LoadEvent& event);
std::vector<std::string> Describe(const LoadEvents& events);

// Catalogue numbers of the errors loads report.
inline constexpr int kErrorDownload = 50012;       // "An error occurred while downloading the data."
inline constexpr int kErrorNoResources = 50013;    // "Not enough resources for processing. ..."
inline constexpr int kErrorLoadFormat = 50014;     // "An error occurred in formats while loading the data."
inline constexpr int kErrorServerMessage = 50015;  // "The following message has been transmitted from the server."
inline constexpr int kErrorFormatMismatch = 50016; // "The previous format and the current format of data do not match."
inline constexpr int kErrorLoading = 50017;        // "The following errors occurred when loading the data."
inline constexpr int kErrorTimeOut = 50073;        // "Connection has timed out."
inline constexpr int kErrorNullCode = 50074;       // "Error code in user definition can't be null."
inline constexpr int kErrorRedirected = 50075;     // "Currently connected server occur an error by transfered Redirecting code ..."
inline constexpr int kErrorDecrypt = 51021;        // "Cannot Decrypt data."
inline constexpr int kErrorBase64 = 51031;         // "Cannot Base64 Decode."
inline constexpr int kErrorNoMagicId = common::packet::kErrorNoMagicId;  // "Cannot find the Magic ID in a Packet."
inline constexpr int kErrorMagicIdSize = common::packet::kErrorMagicIdSize;  // "Too Small buffer for the Magic ID."
inline constexpr int kErrorNoMagic = common::packet::kErrorNoMagic;  // "Cannot find the Magic String in a Packet."
inline constexpr int kErrorTypeSize = common::packet::kErrorTypeSize;  // "Too Small buffer for the Format Type."
inline constexpr int kErrorDataSizeSize = common::packet::kErrorDataSizeSize;  // "Too Small buffer for the Data Size."
inline constexpr int kErrorDataSize = common::packet::kErrorDataSize;  // "Too Small buffer for a Data."
inline constexpr int kErrorUncompress = common::packet::kErrorUncompress;  // "Cannot Uncompress data."
inline constexpr int kErrorErrorPacket = 53991;    // "Cannot Parse Error Packet."
inline constexpr int kErrorServerError = 53992;    // "Cannot Handle Server Error Message."
inline constexpr int kTextNoXmlDocument = 30023;   // catalogue text of the XML list reader's message box

}  // namespace folio::dataset
