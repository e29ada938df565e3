// The image set's answer reader under arbitrary bytes: the first byte sets
// the size of the chunks the rest arrives in. Recognition must come to the
// same form whether the answer arrives in chunks or whole; a recognised
// answer is read into a picture table, whose pictures are then looked up
// by every key it holds (and by one it does not).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/buffer_format.h"
#include "core/codepage.h"
#include "imageset/answer_reader.h"
#include "imageset/picture_table.h"

namespace {

using folio::imageset::AnswerStatus;
using folio::imageset::CImageAnswer;
using folio::imageset::CPictureTable;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "imageset_answer: %s\n", what);
  std::abort();
}

// Feeds the bytes in chunks, recognising after each as a load does; the
// status of the first step that failed, or Ok.
AnswerStatus Feed(CImageAnswer& answer, std::string_view bytes, std::size_t chunk) {
  answer.Clear();
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    if (!answer.Append(bytes.substr(at, chunk))) Fail("a chunk was refused");
    if (answer.Protocol() != 0) continue;
    const AnswerStatus status = answer.Recognise();
    if (!status.ok()) return status;
  }
  return AnswerStatus::Ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 64 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  CImageAnswer whole, chunked;
  const AnswerStatus a = Feed(whole, bytes, bytes.size() + 1);
  const AnswerStatus b = Feed(chunked, bytes, chunk);
  if (a.kind != b.kind || a.message != b.message || whole.Protocol() != chunked.Protocol())
    Fail("chunks were recognised otherwise than the whole answer");
  if (!a.ok()) return 0;
  if (whole.Protocol() == 0) {
    const int end = whole.UnrecognisedEnd();
    if (end != folio::imageset::kNotSupported && end != folio::imageset::kErrorSize)
      Fail("an unrecognised answer ended with another code");
    return 0;
  }

  CPictureTable table;
  const AnswerStatus read = whole.Read(table, CP_ACP);
  if (read.kind == AnswerStatus::kReported && read.message == 0) Fail("a report without a message");
  if (!read.ok()) return 0;
  if (table.RowCount() < 0) Fail("a negative row count");
  (void)table.FindPicture("");
  (void)table.FindPicture("no such picture");
  folio::common::CBinaryDataBuffer& buffer = table.Buffer();
  const std::vector<folio::common::WireColumn> columns = buffer.Columns();
  std::vector<folio::common::WireValue> values;
  for (int row = 1; row <= table.RowCount(); ++row) {
    if (buffer.GetRow(row, values) < 0) continue;
    // Every text a row holds, as the lookup reads keys.
    std::vector<std::string> keys;
    for (std::size_t c = 0; c < columns.size() && c < values.size(); ++c)
      if (folio::common::wire::BaseCode(columns[c].code) == folio::common::wire::kString)
        keys.emplace_back(folio::common::wire::TextOf(values[c].bytes));
    for (const std::string& key : keys) (void)table.FindPicture(key);
  }
  return 0;
}
