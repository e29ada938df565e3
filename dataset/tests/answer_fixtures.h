// Answers to data-set loads as servers write them (packet streams, the
// older framings, CSV text) and a driver that feeds them to an AnswerLoader
// the way a download does. Shared by the load tests, the fuzzers and their
// seed corpus; no test framework here.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_fixtures.h"
#include "common/packet_writer.h"
#include "core/bstr.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_context.h"
#include "dataset/record_store.h"

namespace folio::dataset::fixtures {

// A table of two columns, id (string 10, key) and n (int), with the rows
// given as "id,n" lines.
inline void AddIdColumns(CPaxelRecord& store) {
  store.AddColumn(u"id", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  store.AddKey(u"id", 1);
}

// The body of a data-set buffer (no wrapper) holding the given rows of the
// id/n table.
inline std::string IdTableBody(const std::vector<std::u16string>& rows) {
  CPaxelRecord store;
  AddIdColumns(store);
  for (const std::u16string& row : rows) store.AppendRowTextW(row.c_str(), kRowNormal, 0);
  BufferContext context;
  context.useChangeInfo = false;
  std::string image = ImageOf(store, context);
  return image.size() > wire::kWrapperSize ? image.substr(wire::kWrapperSize) : std::string();
}

inline std::string IdTableBody(std::initializer_list<const char16_t*> rows) {
  return IdTableBody(std::vector<std::u16string>(rows.begin(), rows.end()));
}

inline std::string Number10(long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%10lld", value);
  return text;
}

// One block of the older framings: the error block (code and text), the
// count of buffers, then the buffer block with its letter and body.
inline std::string Framed(char letter, long long code, std::string_view text, std::string_view body, long long count = 1) {
  std::string tail = Number10(code) + std::string(text) + "\xFF" + Number10(count) + "\xFF" + letter +
                     Number10(static_cast<long long>(body.size())) + "\xFF" + std::string(body);
  const long long block = 10 + static_cast<long long>(text.size());
  std::string head = "\xFF" + Number10(static_cast<long long>(13 + tail.size())) + "\xFF" + "E" + Number10(block) + "\xFF";
  return head + tail;
}

// The single-stream older framing (form 40): one "G" block, and N buffers
// announced (only the first is there to read).
inline std::string OneStream(long long code, std::string_view text, std::string_view body, long long count = 1) {
  return Framed('G', code, text, body, count);
}

// A part of the several-parts framing (form 4022), with the byte that
// follows every part.
inline std::string Part(char letter, std::string_view body, long long code = 0, std::string_view text = "OK:0:fine") {
  return Framed(letter, code, text, body) + "\n";
}

// One answer of every packet type: bytes before the first packet, a name
// list, a table, CSV text adding rows to it, a reserved packet and the
// result with the server's message.
inline std::string EveryPacketType() {
  std::string answer = "\x01\x02";
  answer += common::WritePacket(0, "<Lists><DataList>EMP;DEPT</DataList><DataList>X</DataList></Lists>");
  answer += common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}));
  answer += common::WritePacket(2, "usetitle\nthe title line\n\"c\",3\n");
  answer += common::WritePacket(3, "reserved");
  common::PacketOptions named;
  named.name = "RQ_DATA";
  answer += common::WritePacket(99, common::ResultLines(true, "INFO", "100", "done"), named);
  return answer;
}

// What a load shows: the columns, then every row with its status.
inline std::string TableOf(CPaxelRecord& store) {
  std::string out;
  for (int c = 0; c < store.GetColumnCount(); ++c) {
    core::Bstr id;
    int type = 0, property = 0, size = 0, decimals = 0;
    store.GetColumnInfo(c, &id, &type, &property, &size, &decimals);
    out += id.utf8() + ":" + std::to_string(type) + ":" + std::to_string(property) + ":" + std::to_string(size) + ",";
  }
  out += "\n";
  for (int r = 0; r < store.GetRowCount(); ++r) {
    core::Bstr line;
    store.ExportText(r + 1, 1, 1, &line);
    out += std::to_string(store.GetRowStatus(r)) + " " + line.utf8();
  }
  return out;
}

// Feeds an answer to a loader as a download would: in chunks cut at the
// given positions, then the end; a completed load is completed. Answers the
// events, one line each; OnLoadProcess (one per chunk) left out unless asked.
inline std::vector<std::string> Download(AnswerLoader& loader, std::string_view answer,
                                         const std::vector<std::size_t>& cuts, bool withProgress = false) {
  std::vector<std::string> lines;
  auto add = [&](const LoadEvents& events) {
    for (const LoadEvent& e : events)
      if (withProgress || e.notice != LoadNotice::kLoadProcess) lines.push_back(Describe(e));
  };
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(answer.size());
  for (std::size_t end : ends) {
    if (end > from) add(loader.Receive(answer.data() + from, end - from).events);
    from = std::max(from, end);
  }
  LoadStep last = loader.ReceiveEnd();
  add(last.events);
  if (last.completes) add(loader.CompleteLoad());
  return lines;
}

}  // namespace folio::dataset::fixtures
