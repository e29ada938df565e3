// The older framings of 0xFF-delimited blocks. A part (positions from its
// start; numbers are ten decimal characters):
//
//   0       0xFF, total T, 0xFF              the part holds T + 11 bytes
//   12      "E", error-block length L, 0xFF  10 <= L <= T - 24
//   24      result code (signed), then L - 10 bytes of result text
//   24 + L  0xFF, number of data-set buffers N (at least 1)
//   35 + L  0xFF, letter, body size S, 0xFF, then S bytes of data-set buffer
//           body: the block is one wrapped data-set buffer
//
// Form 40 is one such stream, exactly T + 11 bytes, read whole at the end of
// the download; its letter is "G" and only its first buffer is read. Form
// 4022 is a sequence of parts, each followed by one more byte, with the
// letters "S" (first), "F" (further) and "X" (end, no data). A part is read
// once more bytes follow it, so the end part, which nothing follows, is
// never read: the end of the download ends the table.
#include <algorithm>
#include <new>

#include "common/framed_message.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_context.h"
#include "dataset/buffer_interface.h"

namespace folio::dataset {
namespace {

using common::framing::kHeadSize;
using common::framing::kMinErrorBlock;
using common::framing::Mark;
using common::framing::Number;

constexpr std::size_t kMinStream = 44;
constexpr std::size_t kMaxMessage = 2047;

// The message of a result text: after its second ":", else after its first,
// else the whole text; it ends at a NUL and at 2047 bytes.
std::string_view Message(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    text = text.substr(colon + 1);
    colon = text.find(':');
    if (colon != std::string_view::npos) text = text.substr(colon + 1);
  }
  return text.substr(0, kMaxMessage);
}

// Where a framed part ends: the byte after its block, when the fields that
// say so can be read. 0 when they cannot (the checks then tell why).
std::size_t PartEnd(std::string_view b) {
  long long total = 0, block = 0, size = 0;
  if (b.size() < kHeadSize || !Number(b, 1, false, total)) return 0;
  if (!Number(b, 13, false, block) || block < static_cast<long long>(kMinErrorBlock)) return 0;
  if (b.size() < 48 + static_cast<std::size_t>(block)) return 48 + static_cast<std::size_t>(block);
  if (!Number(b, 37 + static_cast<std::size_t>(block), false, size)) return 0;
  return 49 + static_cast<std::size_t>(block) + static_cast<std::size_t>(size);
}

}  // namespace

bool AnswerLoader::EndPartLeft() const {
  const std::string_view b = m_buffer.View();
  long long total = 0, block = 0, size = 0;
  if (b.size() < kHeadSize || !Mark(b, 0) || !Number(b, 1, false, total) || !Mark(b, 11) || b[12] != 'E' ||
      !Number(b, 13, false, block) || block < static_cast<long long>(kMinErrorBlock))
    return false;
  const std::size_t l = static_cast<std::size_t>(block);
  if (b.size() < 48 + l || !Mark(b, 35 + l) || b[36 + l] != 'X' || !Number(b, 37 + l, false, size)) return false;
  // With or without the byte that follows every part.
  const std::size_t end = 48 + l + static_cast<std::size_t>(size);
  return b.size() == end || b.size() == end + 1;
}

int AnswerLoader::RecogniseFramed(bool final) const {
  const std::optional<bool> parts = common::framing::BeginsParts(m_buffer.View(), final);
  if (!parts) return 0;
  return *parts ? kFormParts : kFormOneStream;
}

AnswerLoader::ReadResult AnswerLoader::ReadFramed(LoadEvents& events, bool final, bool parts) {
  const std::string_view b = m_buffer.View();
  ReadResult result;
  long long total = 0;
  if (parts && !final) {
    // A part is complete once more bytes follow it (the byte after its
    // block being its own).
    const std::size_t end = PartEnd(b);
    const bool totalKnown = Number(b, 1, false, total);
    if (b.size() < kHeadSize || (totalKnown && b.size() < static_cast<unsigned long long>(total) + 11) ||
        (end && b.size() <= end))
      return result;
  }
  auto fail = [&](int error, std::u16string detail = {}) {
    LoadFailure(error, detail, events);
    result.kind = ReadResult::kEnded;
    return result;
  };
  const std::optional<common::framing::BlockHead> head = common::framing::ReadBlockHead(b);
  if (b.size() < kMinStream || !head ||
      (parts ? b.size() < static_cast<unsigned long long>(head->total) + 11
             : b.size() != static_cast<unsigned long long>(head->total) + 11))
    return fail(kErrorLoadFormat);
  const long long code = head->code;
  const std::size_t l = head->errorBlock;
  const std::string_view message = Message(head->text);
  if (code < 0) return fail(kErrorServerMessage, Wide(message));
  events.push_back({LoadEvent::kServerMessage, LoadNotice::kLoadStarted, static_cast<long>(code), Wide(message)});
  long long count = 0;
  if (!Mark(b, 24 + l) || !Number(b, 25 + l, false, count)) return fail(kErrorLoadFormat);
  if (count < 1) return fail(kErrorDownload, DataIdDetail());

  long long size = 0;
  const char letter = 36 + l < b.size() ? b[36 + l] : 0;
  const bool knownLetter = parts ? letter == 'S' || letter == 'F' || letter == 'X' : letter == 'G';
  if (!Mark(b, 35 + l) || !knownLetter || !Number(b, 37 + l, false, size) || !Mark(b, 47 + l) ||
      static_cast<unsigned long long>(size) > b.size() - (48 + l))
    return fail(kErrorDownload, DataIdDetail());
  const std::string_view wrapped = b.substr(35 + l, 13 + static_cast<std::size_t>(size));

  if (letter != 'X') {
    // A part is imported like a type-1 packet; the one stream replaces the
    // table unless appending.
    const bool replace = !m_append && (!parts || m_dataSets == 0);
    if (!ImportWrapped(wrapped, replace, parts ? m_dataSets : 0, events)) {
      result.kind = ReadResult::kEnded;
      return result;
    }
  }
  if (parts) ++m_dataSets;
  result.kind = ReadResult::kRead;
  result.loaded = true;
  result.consumed = std::min(b.size(), 49 + l + static_cast<std::size_t>(size));
  return result;
}

bool AnswerLoader::ImportWrapped(std::string_view wrapped, bool replace, int partFlag, LoadEvents& events) {
  CBinaryDataBuffer buffer(m_context.codePage);
  buffer.SetCodec(m_context.codec);
  try {
    if (buffer.LoadWrapped(wrapped.data(), wrapped.size()) < 0) {
      LoadFailure(kErrorLoadFormat, RefusedDetail(buffer), events);
      return false;
    }
  } catch (const std::bad_alloc&) {
    LoadFailure(kErrorNoResources, {}, events);
    return false;
  }
  BufferLoad load = ImportDataSetBuffer(*m_store, m_context, buffer, replace, m_append ? -1 : 0, partFlag);
  return load.outcome == BufferLoad::kLoaded || ImportRefused(load, events);
}

}  // namespace folio::dataset
