// The answer to an image-set load: the bytes of one download, told apart
// while they arrive (recognition), then read into the picture table.
//
// An answer comes in one of three forms:
//   40    the older framing with one table part: a unit of an error block
//         (code and text) and a whole table buffer ("G");
//   4022  the older framing in parts: units one after another, each with
//         its error block and a table part ("S", "F", the last "X");
//   50    data-set packets (common/packet_format.h): a list or result
//         packet first, then tables (type 1) and server error lists
//         (type 99).
// The parts of a table are joined into one table buffer before it is
// loaded. Every size, offset and count an answer carries is checked against
// the bytes received before it is used: an answer that lies about itself is
// refused with a code, never read past its end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::imageset {

class CPictureTable;

inline constexpr int kProtocolOlder = 40;
inline constexpr int kProtocolOlderParts = 4022;
inline constexpr int kProtocolPackets = 50;

// Message numbers of the catalogue the reading reports.
enum AnswerMessage : int {
  kNotSupported = 30024,
  kErrorSize = 30025,
  kTotalSize = 30028,
  kTableSize = 30029,
  kBufferTooSmall = 30030,
  kBufferSize = 30031,
  kNegativeCode = 30032,
  kPartKind = 30033,
  kPacketSize = 30034,
  kPacketType = 30035,
  kUncompress = 30036,
  kTrailingBytes = 30037,
  kNoListFirst = 30038,
  kErrorListIncomplete = 30039,
  kErrorListFields = 30040,
  kErrorListType = 30041,
  kErrorListCode = 30042,
  kErrorListMessage = 30043,
  kTableBuild = 30044,
};

// The largest error block an older-framing answer may announce; a larger
// one is refused at once.
inline constexpr long long kMaxErrorBlock = 1 << 20;

// What a step tells the image set.
struct AnswerStatus {
  enum Kind {
    kOk,         // recognised (or waiting for more), or read
    kQuiet,      // failed without a message of its own
    kReported,   // failed with `message`
    kLoadError,  // failed: a load error without a message (nothing was gathered)
  };
  Kind kind = kOk;
  int message = 0;

  static AnswerStatus Ok() { return {}; }
  static AnswerStatus Quiet() { return {kQuiet, 0}; }
  static AnswerStatus Report(int message) { return {kReported, message}; }
  bool ok() const { return kind == kOk; }
};

class CImageAnswer {
 public:
  // A new load: nothing received, nothing recognised, nothing gathered.
  void Clear();
  // Appends a chunk; false when memory runs out (nothing is kept then).
  bool Append(std::string_view chunk);
  std::size_t Size() const { return m_bytes.size(); }
  // 0 until recognised, then 40, 4022 or 50.
  int Protocol() const { return m_protocol; }

  // After each chunk while Protocol() is 0: recognises the form once enough
  // has arrived (an older-framing answer once its whole error block and the
  // table buffer's wrapper have come: 37 + L bytes). kReported (30025) when
  // the older framing announces an error block below 10 or above
  // kMaxErrorBlock bytes.
  AnswerStatus Recognise();
  // The code a download ends with that was never recognised: 30025 for an
  // older-framing answer that ended before its error block was whole,
  // 30024 otherwise.
  int UnrecognisedEnd() const;

  // Reads a recognised answer into `table` (which the caller has cleared).
  // The error block's code and text, when one was read, are kept even when
  // a later step fails (ErrorCode, ErrorText).
  AnswerStatus Read(CPictureTable& table, UINT codePage);
  const std::optional<LONG>& ErrorCode() const { return m_errorCode; }
  const std::optional<std::u16string>& ErrorText() const { return m_errorText; }
  int PartsHandled() const { return m_partsHandled; }

 private:
  struct ErrorBlock;
  AnswerStatus ReadOlderAnswer(CPictureTable& table, UINT codePage);
  AnswerStatus ReadOlderParts(CPictureTable& table, UINT codePage);
  AnswerStatus ReadPackets(CPictureTable& table);
  AnswerStatus ReadErrorBlock(std::size_t unit, ErrorBlock& block, UINT codePage, bool refuseNegative,
                              long long maxLength);
  AnswerStatus AppendTablePart(std::string_view body, bool packets);
  AnswerStatus BuildPictureTable(CPictureTable& table);
  AnswerStatus CheckServerErrorList(std::string_view body);

  std::string m_bytes;
  int m_protocol = 0;
  int m_partsHandled = 0;
  // The table parts gathered: the kept header (wrapper, header and column
  // table), the row index and the data, with their counts.
  std::string m_header;
  std::string m_index;
  std::string m_data;
  std::size_t m_rows = 0;
  std::size_t m_columns = 0;
  std::optional<LONG> m_errorCode;
  std::optional<std::u16string> m_errorText;
};

}  // namespace folio::imageset
