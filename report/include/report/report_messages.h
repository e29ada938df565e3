// The report's message catalogue (English, Korean, Japanese) and the
// numbers the control, its script and its engine report.
#pragma once

#include "common/message_catalog.h"

namespace folio::report {

inline constexpr int kMsgDefaultFace = 903;        // face of a text background without one
inline constexpr int kMsgCanceled = 601;         // a progress window after Cancel
inline constexpr int kMsgTotalPage = 603;        // the preview's tool row
inline constexpr int kMsgPrintSetup = 604;
inline constexpr int kMsgPrint = 605;
inline constexpr int kMsgExit = 607;
inline constexpr int kMsgSave = 610;
inline constexpr int kMsgPrinting = 608;         // the cancel window while a job prints
inline constexpr int kErrPrintJob = 609;         // no printer, or the job could not start
inline constexpr int kErrPrinterSetting = 50031;  // the print dialog failed
inline constexpr int kMsgRestImages = 602;       // pictures still to come, "%d" their number
inline constexpr int kMsgRemainingImages = 30091;  // the picture progress window's first text
inline constexpr int kErrDataId = 50007;           // a data set the script names is not on the page
inline constexpr int kErrLoading = 50017;          // a picture download failed
inline constexpr int kErrFormatValue = 50032;      // a band the engine cannot find
inline constexpr int kErrSuppressColumn = 50033;   // a suppressed column the data set lacks
inline constexpr int kErrReservedTag = 50034;      // a tag the script language lacks
inline constexpr int kErrTagMismatch = 50035;      // a closing tag without its opening tag
inline constexpr int kErrFormatScript = 50036;     // a bad attribute or layout
inline constexpr int kErrDispatch = 50044;         // a failed late-bound call
inline constexpr int kErrBandTooLarge = 50057;     // a band larger than its page
inline constexpr int kErrNoFormat = 50064;         // an output request without a script
inline constexpr int kErrImageUrl = 50070;         // a picture download ended without data

const common::MessageCatalog& ReportMessageCatalog();

}  // namespace folio::report
