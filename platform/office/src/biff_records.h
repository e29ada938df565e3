// The records of an .xls book's Workbook stream (BIFF8) that our reader and
// writer know: a record is its id and data length (16 bits each, little-
// endian), then at most kMaxRecordData bytes of data; a CONTINUE record
// carries on the data of the one before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace folio::office::biff {

inline constexpr size_t kMaxRecordData = 8224;

// BOF's versions of BIFF8 and of the older BIFF5 (a Book stream, texts in
// the book's code page), and the substreams it opens.
inline constexpr std::uint16_t kBiff8 = 0x0600;
inline constexpr std::uint16_t kBiff5 = 0x0500;
inline constexpr std::uint16_t kGlobalsSubstream = 0x0005;
inline constexpr std::uint16_t kWorksheetSubstream = 0x0010;

enum Record : std::uint16_t {
  kBof = 0x0809,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kCodepage = 0x0042,
  kFileSharing = 0x005B,
  kWindow1 = 0x003D,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kPalette = 0x0092,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kContinue = 0x003C,
  kExtSst = 0x00FF,
  kDimensions = 0x0200,
  kRow = 0x0208,
  kColInfo = 0x007D,
  kNumber = 0x0203,
  kRk = 0x027E,
  kMulRk = 0x00BD,
  kLabel = 0x0204,
  kRString = 0x00D6,
  kLabelSst = 0x00FD,
  kBlank = 0x0201,
  kBoolErr = 0x0205,
  kFormula = 0x0006,
  // The formula records of the older formats, which some writers still put
  // in BIFF8 sheets: the same result where BIFF8 has it, without the field
  // before the formula's size.
  kFormula3 = 0x0206,
  kFormula4 = 0x0406,
  kString = 0x0207,
  kMergedCells = 0x00E5,
  kLeftMargin = 0x0026,
  kRightMargin = 0x0027,
  kTopMargin = 0x0028,
  kBottomMargin = 0x0029,
  kSetup = 0x00A1,
  kWindow2 = 0x023E,
  kDefaultRowHeight = 0x0225,
  kWsBool = 0x0081,
};

}  // namespace folio::office::biff
