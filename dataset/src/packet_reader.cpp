// Reading data-set packets (packet_format.h) one at a time from the front of
// the receive buffer: the header's checks, the body's inflation and
// deciphering, and the readers of each type.
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "answer_text.h"
#include "common/packet_reader.h"
#include "common/session_key.h"
#include "common/text_functions.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_context.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"
#include "packet_stream.h"

namespace folio::dataset {
namespace {

namespace packet = common::packet;

}  // namespace

AnswerLoader::ReadResult AnswerLoader::ReadPacket(LoadEvents& events, bool final) {
  const std::string_view b = m_buffer.View();  // b[0] is 0xFE
  ReadResult result;
  auto missing = [&](int error) {
    // An incomplete packet waits for more bytes; at the end of the answer
    // it is a truncated one.
    if (final) {
      result.kind = ReadResult::kFailed;
      result.error = error;
    }
    return result;
  };
  auto failed = [&](int error) {
    result.kind = ReadResult::kFailed;
    result.error = error;
    return result;
  };
  const packet::HeaderRead header = packet::ReadHeader(b);
  if (header.outcome == packet::HeaderRead::kIncomplete) {
    result.consumed = header.size;
    return missing(header.error);
  }
  if (header.outcome == packet::HeaderRead::kFailed) return failed(header.error);

  const int type = header.type;
  result.consumed = header.size;
  std::string_view body = header.body;
  m_lastPacketType = type;

  packet::InflatedBody inflated;
  std::optional<std::vector<BYTE>> deciphered;
  try {
    if (header.compression == packet::kCompressed) {
      if (!packet::InflateBody(header, settings.maxInflatedSize, inflated)) return failed(kErrorUncompress);
      body = inflated.View();
      if (settings.useEncrypt && type != packet::kText && type != packet::kResult) {
        deciphered = common::DecipherSessionBody(
            settings.sessionKey, std::span<BYTE>(reinterpret_cast<BYTE*>(inflated.Data()), inflated.Size()));
        if (!deciphered) return failed(kErrorDecrypt);
        if (deciphered->empty()) return failed(kErrorBase64);
        body = std::string_view(reinterpret_cast<const char*>(deciphered->data()), deciphered->size());
      }
    }
  } catch (const std::bad_alloc&) {
    return failed(kErrorNoResources);
  }

  result.kind = ReadResult::kRead;
  switch (type) {
    case packet::kXmlList: result.loaded = ReadXmlList(body, events) != 0; break;
    case packet::kDataSet: result.loaded = ReadDataSetBody(body, events) != 0; break;
    case packet::kText: result.loaded = LoadCsvBody(body, events) != 0; break;
    case packet::kResult: {
      ReadResult lines = ReadResultPacket(body, events);
      lines.consumed = result.consumed;
      return lines;
    }
    default: break;  // type 3 and unknown types: nothing to read
  }
  if (type == packet::kDataSet || type == packet::kText) ++m_dataSets;
  if (m_ended) result.kind = ReadResult::kEnded;
  return result;
}

int AnswerLoader::ReadDataSetBody(std::string_view body, LoadEvents& events) {
  if (body.empty()) return 0;
  CBinaryDataBuffer buffer(m_context.codePage);
  buffer.SetCodec(m_context.codec);
  try {
    if (buffer.LoadBody(body.data(), body.size()) < 0) {
      LoadFailure(kErrorLoadFormat, RefusedDetail(buffer), events);
      return 0;
    }
  } catch (const std::bad_alloc&) {
    LoadFailure(kErrorNoResources, {}, events);
    return 0;
  }
  // The first table of a Reset's answer replaces the columns; later ones
  // add rows to them.
  BufferLoad load = ImportDataSetBuffer(*m_store, m_context, buffer, !m_append && m_dataSets == 0, m_append ? -1 : 0,
                                        m_dataSets);
  if (load.outcome != BufferLoad::kLoaded && !ImportRefused(load, events)) return 0;
  return 1;
}

bool AnswerLoader::StartStream() {
  const packet::HeaderRead header = packet::ReadHeader(m_buffer.View());
  // The header whole, the body not yet; a table that replaces the columns,
  // into a store that can take rows made aside.
  if (header.outcome != packet::HeaderRead::kIncomplete || header.error != packet::kErrorDataSize ||
      header.type != packet::kDataSet || m_append || m_dataSets != 0 || !m_store->TakesStagedRows())
    return false;
  const std::size_t bodySize = header.size - packet::kHeaderSize;
  std::optional<unsigned long long> claim;
  if (header.compression == packet::kCompressed) {
    // An enciphered body is deciphered whole; a claim that fails is
    // reported as the whole packet's.
    if (settings.useEncrypt) return false;
    claim = packet::InflateClaim(header, bodySize, settings.maxInflatedSize);
    if (!claim) return false;
  }
  try {
    auto stream = std::make_unique<PacketStream>(m_context);
    stream->header.assign(m_buffer.View().substr(0, packet::kHeaderSize));
    stream->size = header.size;
    stream->bodyLeft = bodySize;
    if (claim) {
      stream->inflater = std::make_unique<packet::WindowedInflater>(*claim);
    }
    // An inflated body's length is known at its end.
    stream->table.Begin(claim ? 0 : bodySize);
    m_stream = std::move(stream);
  } catch (const std::bad_alloc&) {
    return false;  // read whole when it has come
  }
  const std::string_view body = m_buffer.View().substr(packet::kHeaderSize);
  m_stream->bodyLeft -= body.size();
  FeedBody(*m_stream, body);
  m_buffer.Consume(m_buffer.Size());
  return true;
}

std::size_t AnswerLoader::FeedStream(std::string_view bytes, LoadEvents& events, bool& loadedData) {
  const std::size_t taken = std::min(bytes.size(), m_stream->bodyLeft);
  m_stream->bodyLeft -= taken;
  FeedBody(*m_stream, bytes.substr(0, taken));
  if (m_stream->bodyLeft == 0) AfterPacket(FinishStream(events), events, loadedData);
  return taken;
}

void AnswerLoader::FeedBody(PacketStream& stream, std::string_view bytes) {
  if (!stream.inflater) stream.table.Feed(bytes);
  else stream.inflater->Feed(bytes, [&](std::string_view inflated) { stream.table.Feed(inflated); });
}

// The body has come whole: the table is taken as a whole packet's would be.
AnswerLoader::ReadResult AnswerLoader::FinishStream(LoadEvents& events) {
  std::unique_ptr<PacketStream> stream = std::move(m_stream);
  ReadResult result;
  result.consumed = stream->size;
  m_lastPacketType = packet::kDataSet;
  if (stream->inflater && !stream->inflater->Whole()) {
    result.kind = ReadResult::kFailed;
    result.error = stream->inflater->NoMemory() ? kErrorNoResources : kErrorUncompress;
    return result;
  }
  result.kind = ReadResult::kRead;
  if (stream->table.BytesFed() > 0) {
    // A body broken or cut short, memory that ran out, a table the size
    // check refuses: told as a whole packet's would be.
    const BufferLoad load = stream->table.Finish(*m_store);
    result.loaded = load.outcome == BufferLoad::kLoaded || ImportRefused(load, events);
  }
  ++m_dataSets;
  if (m_ended) result.kind = ReadResult::kEnded;
  return result;
}

// The lines of a result packet: a header line, the result line and error
// rows of three fields, each becoming a server error record.
AnswerLoader::ReadResult AnswerLoader::ReadResultPacket(std::string_view text, LoadEvents& events) {
  ReadResult result;
  auto failed = [&](int error, std::u16string detail = {}) {
    result.kind = ReadResult::kFailed;
    result.error = error;
    result.detail = std::move(detail);
    return result;
  };
  text = text.substr(0, text.find('\0'));
  if (text.empty() || text.back() != '\n') return failed(kErrorErrorPacket);

  common::SplitRule rule;
  rule.quoteAware = true;
  rule.codePage = m_context.codePage == CP_ACP ? GetACP() : m_context.codePage;
  std::vector<std::string> lines = common::SplitText<char>(text, "\n", '\\', rule);
  if (lines.empty() || (lines.size() > 1 && lines[1].empty())) return failed(kErrorErrorPacket);
  // The lines of the last result packet.
  m_resultLines = lines;

  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields = answer::Fields(lines[i], m_context.codePage);
    if (fields.empty()) return failed(kErrorErrorPacket);
    if (fields.size() < 3) return failed(kErrorNullCode);
    common::CServerError record;
    auto set = [](int answer) { return answer == 0 || answer == -3; };  // -3: an empty text stays null
    if (!set(record.SetFirstText(common::TxtLenA(fields[0].c_str()), fields[0].c_str())) ||
        !set(record.SetSecondText(common::TxtLenA(fields[1].c_str()), fields[1].c_str())) ||
        !set(record.SetThirdText(fields[2].c_str())))
      return failed(kErrorServerError);
    try {
      m_serverErrors.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
      return failed(kErrorServerError);
    }
    rows.push_back(std::move(fields));
  }
  if (rows.empty()) return failed(kErrorErrorPacket);

  const std::vector<std::string>& outcome = rows[0];
  if (outcome[0] != "Result") {
    // Not a result this reader knows: the load fails, and says why.
    return failed(kErrorErrorPacket);
  }
  if (outcome[1] == "0") {
    // Success; the first error row, when there is one, carries the server's
    // code and message.
    if (rows.size() > 1) {
      const std::vector<std::string>& message = rows[1];
      events.push_back({LoadEvent::kServerMessage, LoadNotice::kLoadStarted, answer::LeadingNumber(message[1]),
                        Wide(message[2])});
    }
    result.kind = ReadResult::kRead;
    return result;
  }
  if (rows.size() < 2) return failed(kErrorErrorPacket);
  const std::vector<std::string>& error = rows[1];
  return failed(kErrorServerMessage, Wide("[" + error[0] + "-" + error[1] + "] " + error[2]));
}

}  // namespace folio::dataset
