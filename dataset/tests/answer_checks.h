// What must hold for any answer to a data-set load, whatever its bytes: the
// fuzzers check it on arbitrary input, the corpus test on their seeds and
// on the inputs that once found a fault. No test framework here.
//
// An input is one options byte, then the answer:
//   bit 0   UseEncrypt (with a fixed session key)
//   bit 1   the load is an Append onto a small table
//   bits 2+ the chunk length of the cut download (1 to 64)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "answer_fixtures.h"
#include "common/packet_writer.h"
#include "core/bstr.h"
#include "dataset/csv_export.h"
#include "dataset/csv_import.h"

namespace folio::dataset::fixtures {

inline constexpr const char* kFuzzSessionKey = "0123456789ABCDEF";

struct AnswerInput {
  bool useEncrypt = false;
  bool append = false;
  std::size_t chunk = 1;
  std::string_view answer;
};

inline AnswerInput ParseInput(std::string_view input) {
  AnswerInput in;
  if (input.empty()) return in;
  const auto options = static_cast<unsigned char>(input[0]);
  in.useEncrypt = options & 1;
  in.append = options & 2;
  in.chunk = (options >> 2) + 1;
  in.answer = input.substr(1);
  return in;
}

inline std::string OptionsByte(bool useEncrypt, bool append, std::size_t chunk) {
  return std::string(1, static_cast<char>((useEncrypt ? 1 : 0) | (append ? 2 : 0) | ((chunk - 1) << 2)));
}

struct AnswerRun {
  std::vector<std::string> events;
  std::string table;
};

// One load of the answer into a fresh store (holding a small table first
// for an append), cut at the given positions.
inline AnswerRun RunAnswer(const AnswerInput& in, const std::vector<std::size_t>& cuts, CPaxelRecord& store) {
  BufferContext context;
  if (in.append) {
    AddIdColumns(store);
    store.AppendRowTextW(u"before,1", kRowNormal, 0);
  }
  AnswerLoader loader(store, context);
  loader.settings.useEncrypt = in.useEncrypt;
  loader.settings.sessionKey = kFuzzSessionKey;
  loader.settings.dataId = u"fuzz";
  if (in.append) loader.HeaderText() = "id:str(10),n:int";
  loader.BeginLoad(in.append);
  AnswerRun run;
  run.events = Download(loader, in.answer, cuts);
  run.table = TableOf(store);
  return run;
}

// What loads writes out as text and reads back as the same text.
inline std::string CheckExportRoundTrip(CPaxelRecord& store) {
  const long rows = store.GetRowCount();
  // The columns that export writes and import fills: neither const nor ref.
  CPaxelRecord again;
  for (int c = 0; c < store.GetColumnCount(); ++c) {
    core::Bstr id;
    int type = 0, property = 0, size = 0, decimals = 0;
    store.GetColumnInfo(c, &id, &type, &property, &size, &decimals);
    if (property == kPropConst || property == kPropRef) continue;
    again.AddColumn(id.get(), type, property, size, decimals);
  }
  if (rows == 0 || again.GetColumnCount() == 0) return {};
  core::Bstr first;
  ExportData(store, 1, rows, VARIANT_FALSE, &first);
  ImportOptions options;
  int current = -1;
  FinishImport(again, ImportRows(again, first.get(), options, current), current);
  core::Bstr second;
  ExportData(again, 1, rows, VARIANT_FALSE, &second);
  if (first.view() != second.view()) return "exported rows do not import back as the same text";
  return {};
}

// The same answer whole and cut into chunks loads the same table with the
// same events (every cell read: a table read as it comes keeps its rows
// compact until then); the table exports and imports back. "" when all
// holds.
inline std::string CheckAnswer(std::string_view input) {
  const AnswerInput in = ParseInput(input);
  if (in.answer.size() > (1u << 16)) return {};
  CPaxelRecord whole;
  const AnswerRun a = RunAnswer(in, {}, whole);
  std::vector<std::size_t> cuts;
  for (std::size_t at = in.chunk; at < in.answer.size(); at += in.chunk) cuts.push_back(at);
  CPaxelRecord chunked;
  const AnswerRun b = RunAnswer(in, cuts, chunked);
  if (a.events != b.events) {
    // The first event that differs, to tell the fault by.
    std::size_t i = 0;
    while (i < a.events.size() && i < b.events.size() && a.events[i] == b.events[i]) ++i;
    auto at = [i](const std::vector<std::string>& events) {
      return i < events.size() ? events[i] : std::string("(none)");
    };
    return "the events depend on how the answer is cut: event " + std::to_string(i) + " whole " + at(a.events) +
           ", cut " + at(b.events);
  }
  if (a.table != b.table) return "the table depends on how the answer is cut";
  return CheckExportRoundTrip(whole);
}

// The answer as the local database would give it: read whole, then
// completed unless it failed, and every cell read.
inline std::string CheckWholeAnswer(std::string_view input) {
  const AnswerInput in = ParseInput(input);
  CPaxelRecord store;
  BufferContext context;
  AnswerLoader loader(store, context);
  loader.settings.useEncrypt = in.useEncrypt;
  loader.settings.sessionKey = kFuzzSessionKey;
  loader.BeginLoad(false, false);
  LoadStep step = loader.ReadWholeAnswer(in.answer.data(), in.answer.size());
  if (step.completes == step.failed) return "a whole answer neither completes nor fails";
  if (step.completes) loader.CompleteLoad();
  TableOf(store);
  return {};
}

// The checks of each fuzzer, on its input as the fuzzer gets it.

// The packet-stream reader: any answer, cut and whole, and read at once.
inline std::string CheckPacketStream(std::string_view input) {
  std::string failure = CheckAnswer(input);
  return failure.empty() ? CheckWholeAnswer(input) : failure;
}

// The older framings: the answer always starts with the 0xFF of a block.
inline std::string CheckOlderFraming(std::string_view input) {
  if (input.size() < 2) return {};
  std::string framed(input);
  framed[1] = '\xFF';
  return CheckAnswer(framed);
}

// The CSV loaders: the answer kept CSV text (no framing 0xFF first, no
// packet start among the bytes the form is told by), streamed, then as the
// body of type-2 packets, plain and compressed.
inline std::string CheckCsvAnswer(std::string_view input) {
  if (input.size() < 2) return {};
  std::string text(input);
  if (static_cast<unsigned char>(text[1]) == 0xFF) text[1] = '?';
  for (std::size_t i = 1; i < text.size() && i <= 17; ++i)
    if (static_cast<unsigned char>(text[i]) == 0xFE) text[i] = '?';
  std::string failure = CheckAnswer(text);
  if (!failure.empty()) return failure;
  common::PacketOptions deflated;
  deflated.compress = true;
  const std::string body = text.substr(1);
  const std::string packets = text.substr(0, 1) + common::WritePacket(2, body) + common::WritePacket(2, body, deflated);
  failure = CheckWholeAnswer(packets);
  return failure.empty() ? CheckAnswer(packets) : failure;
}

}  // namespace folio::dataset::fixtures
