#include "transaction/answer_reader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "common/answer_text.h"
#include "common/data_list.h"
#include "common/framed_message.h"
#include "common/text_splitter.h"
#include "core/codepage.h"

namespace folio::transaction {

namespace packet = common::packet;
namespace framing = common::framing;

namespace {

constexpr int kErrorNoResources = 50013;
constexpr int kErrorFormat = 50014;
constexpr int kErrorServerSaid = 50015;   // "The following message has been transmitted from the server."
constexpr int kErrorServerLines = 50045;  // "Error messages were sent by the server as follows:"
constexpr int kErrorNullCode = 50074;     // "Error code in user definition can't be null."
constexpr int kErrorNoControlPacket = 53930;
constexpr int kErrorNoClientDataSet = 53950;
constexpr int kErrorControlPacket = 53990;
constexpr int kErrorErrorPacket = 53991;
// A packet reader's answer that the result lines were read.
constexpr long long kResultLinesRead = -50015;


std::vector<std::string> Lines(std::string_view text, UINT codePage) {
  common::SplitRule rule;
  rule.quoteAware = true;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  return common::SplitText<char>(text, "\n", '\\', rule);
}

// A text split at one separator, with CR as the escape character.
std::vector<std::string> SplitWithCr(std::string_view text, const char* separator, UINT codePage) {
  common::SplitRule rule;
  rule.quoteAware = true;
  rule.stripQuotes = true;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  return common::SplitText<char>(text, separator, '\r', rule);
}

bool IsBlankLine(const std::string& line) { return line.empty() || line == " " || line == "\t"; }

}  // namespace

// A table's packet being read as it comes: the body bytes still to come,
// and for a compressed body its inflation.
struct AnswerReader::PartStream {
  size_t left = 0;
  char part = 0;
  std::unique_ptr<packet::WindowedInflater> inflater;
};

AnswerReader::AnswerReader(AnswerSink& sink) : m_sink(sink) {}

AnswerReader::~AnswerReader() = default;

void AnswerReader::Begin(short protocol, UINT codePage, int framingMode) {
  DropPartStream();
  m_partAsked = false;
  ++m_answer;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_protocol = protocol;
  m_codePage = codePage;
  m_framingMode = framingMode;
  m_form = kFormUnknown;
  m_success = false;
  m_ended = false;
  m_finalPart = false;
  m_controlPacket = false;
  m_controlLines.clear();
  m_dataList.clear();
  m_serverErrors.clear();
}

std::u16string AnswerReader::Wide(std::string_view text) const { return core::ToWide(text, m_codePage); }

void AnswerReader::Stop(int error, std::optional<std::u16string> detail) {
  DropPartStream();
  m_ended = true;
  m_success = false;
  m_buffer.clear();
  m_sink.Error(error, std::move(detail));
}

bool AnswerReader::Take(std::string_view chunk) {
  if (m_ended) return false;
  if (m_part) {
    const unsigned answer = m_answer;
    chunk = FeedPartStream(chunk);
    if (m_ended || answer != m_answer) return !m_ended;
    if (chunk.empty()) return true;
  }
  try {
    m_buffer.append(chunk);
  } catch (const std::bad_alloc&) {
    Stop(kErrorNoResources);
    return false;
  }
  if (m_form == kFormUnknown && !m_buffer.empty()) Recognise(m_buffer);
  try {
    if (m_form == kFormPackets) ReadPackets();
    else if (m_form == kFormStream || m_form == kFormStreamParts) ReadMessages();
  } catch (const std::bad_alloc&) {
    Stop(kErrorNoResources);
  }
  return !m_ended;
}

void AnswerReader::Recognise(std::string_view b) {
  if (static_cast<unsigned char>(b[0]) == framing::kMark) {
    const std::optional<bool> parts = framing::BeginsParts(b, false);
    if (parts) m_form = *parts ? kFormStreamParts : kFormStream;
    return;
  }
  const std::optional<bool> packets = packet::BeginsPackets(b);
  if (!packets) return;
  if (*packets) {
    m_form = kFormPackets;
    return;
  }
  // Anything else is result lines, unless the page said what its server
  // answers: then it is not read at all.
  if (m_protocol == 0) m_form = kFormLines;
}

void AnswerReader::ReadPackets() {
  // The buffer's bytes are read, then those taken let go, unless reading
  // them began a new answer (which cleared the buffer).
  const unsigned answer = m_answer;
  const size_t used = ReadPacketsIn(m_buffer);
  if (!m_ended && answer == m_answer) m_buffer.erase(0, used);
}

size_t AnswerReader::ReadPacketsIn(std::string_view bytes) {
  const unsigned answer = m_answer;
  size_t used = 0;
  while (!m_ended && answer == m_answer) {
    const std::string_view rest = bytes.substr(used);
    const size_t start = rest.find(static_cast<char>(packet::kStart));
    if (start == std::string_view::npos) return used;
    const packet::HeaderRead header = packet::ReadHeader(rest.substr(start));
    if (header.outcome == packet::HeaderRead::kIncomplete) {
      // Asked once a packet: a part refused is read whole when it has come.
      if (!m_partAsked) {
        m_partAsked = true;
        if (StartPartStream(header, rest.substr(start))) return bytes.size();
      }
      // Room for the whole packet at once, rather than growing (and copying)
      // chunk by chunk; a size claimed beyond the bound grows as it comes.
      constexpr size_t kMaxReserve = size_t{64} << 20;
      if (header.size > 0 && header.size <= kMaxReserve) m_buffer.reserve(start + header.size);
      return used;
    }
    if (header.outcome == packet::HeaderRead::kFailed) {
      // Garbage after good packets ends the answer with its fault.
      Stop(header.error);
      return used;
    }
    const long long read = ReadPacket(header);
    if (m_ended || answer != m_answer) return used;
    if (read == kResultLinesRead) {
      ResultStep();
      m_ended = true;
      m_buffer.clear();
      return used;
    }
    if (read < 0) {
      Stop(static_cast<int>(-read));
      return used;
    }
    if (read == 0) {
      Stop(kErrorFormat);
      return used;
    }
    m_success = true;
    m_partAsked = false;
    used += start + header.size;
  }
  return used;
}

long long AnswerReader::ReadPacket(const packet::HeaderRead& header) {
  if (header.type == packet::kXmlList) m_controlPacket = true;
  std::string_view body = header.body;
  packet::InflatedBody inflated;
  DecipheredBody deciphered;
  if (header.compression == packet::kCompressed) {
    if (!packet::InflateBody(header, packet::kDefaultMaxInflatedSize, inflated)) return -packet::kErrorUncompress;
    body = inflated.View();
    if (header.cipher == packet::kEnciphered) {
      deciphered = m_sink.Decipher(body);
      if (deciphered.error) return -deciphered.error;
      body = deciphered.bytes;
    }
  }
  switch (header.type) {
    case packet::kXmlList:
      switch (common::ReadDataList(body, m_codePage, m_dataList)) {
        case common::DataListRead::kRead: break;
        case common::DataListRead::kNoDocument: m_sink.NoXmlDocument(); break;
        case common::DataListRead::kUnreadable: return -kErrorControlPacket;
      }
      break;
    case packet::kDataSet:
      if (!m_sink.DeliverPart(header.name, body, header.part, header.kind)) return -kErrorNoClientDataSet;
      break;
    case packet::kResult:
      return ReadControlLines(body);
    default:
      break;  // other types carry nothing for a transaction
  }
  if (header.part == packet::kFinalPart) m_finalPart = true;
  return static_cast<long long>(header.size);
}

long long AnswerReader::ReadControlLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.find('\n') == std::string_view::npos || text.back() != '\n') return -kErrorErrorPacket;
  m_controlLines = Lines(text, m_codePage);
  if (m_controlLines.size() > 1 && m_controlLines[1].empty()) return -kErrorErrorPacket;
  for (size_t i = 1; i < m_controlLines.size(); ++i) {
    const std::vector<std::string> fields = common::answer::Fields(m_controlLines[i], m_codePage);
    if (fields.empty()) return -kErrorErrorPacket;
    if (fields.size() < 3) return -kErrorNullCode;
    common::CServerError record;
    auto set = [](int answer) { return answer == 0 || answer == -3; };  // -3: an empty text stays null
    if (!set(record.SetFirstText(static_cast<int>(fields[0].size()), fields[0].c_str())) ||
        !set(record.SetSecondText(static_cast<int>(fields[1].size()), fields[1].c_str())) ||
        !set(record.SetThirdText(fields[2].c_str())))
      throw std::bad_alloc();
    m_serverErrors.push_back(std::move(record));
  }
  return kResultLinesRead;
}

void AnswerReader::ResultStep() {
  // The answer's success stands only when the result line says so.
  auto fail = [this](int code, std::optional<std::u16string> detail = std::nullopt) {
    m_success = false;
    m_sink.Error(code, std::move(detail));
  };
  if (m_controlLines.size() < 2) return fail(kErrorErrorPacket);
  const std::vector<std::string> result = common::answer::Fields(m_controlLines[1], m_codePage);
  if (result.empty()) return fail(kErrorErrorPacket);
  if (result.size() < 3) return fail(kErrorNullCode);
  if (result[0] != "Result") return;
  std::vector<std::string> message;
  if (m_controlLines.size() > 2) message = common::answer::Fields(m_controlLines[2], m_codePage);
  if (result[1] != "0") {
    if (message.size() < 3) return fail(kErrorNullCode);
    return fail(kErrorServerSaid, Wide("[" + message[0] + "-" + message[1] + "] " + message[2]));
  }
  m_success = true;
  if (m_controlLines.size() <= 2) return;
  if (message.size() < 3) return fail(kErrorNullCode);
  m_sink.Result(common::answer::LeadingNumber(message[1]), Wide(message[2]), true);
}

bool AnswerReader::StartPartStream(const packet::HeaderRead& header, std::string_view bytes) {
  // The header whole and its body size a number, a table's body not yet
  // come; an enciphered body is deciphered whole.
  if (header.error != packet::kErrorDataSize || header.type != packet::kDataSet || header.size <= packet::kHeaderSize ||
      bytes.size() < packet::kHeaderSize || (header.compression == packet::kCompressed && header.cipher == packet::kEnciphered))
    return false;
  const size_t bodySize = header.size - packet::kHeaderSize;
  auto part = std::make_unique<PartStream>();
  part->left = bodySize;
  part->part = header.part;
  long long told = static_cast<long long>(bodySize);
  if (header.compression == packet::kCompressed) {
    // A claim that fails is told as the whole packet's would be.
    const std::optional<unsigned long long> claim =
        packet::InflateClaim(header, bodySize, packet::kDefaultMaxInflatedSize);
    if (!claim) return false;
    part->inflater = std::make_unique<packet::WindowedInflater>(*claim);
    told = -1;  // known at its end
  }
  if (!m_sink.BeginPart(header.name, header.part, header.kind, told)) return false;
  m_part = std::move(part);
  // The buffer holds the header and less than the body: all of it is taken.
  FeedPartStream(bytes.substr(packet::kHeaderSize));
  return true;
}

std::string_view AnswerReader::FeedPartStream(std::string_view bytes) {
  const size_t taken = std::min(bytes.size(), m_part->left);
  m_part->left -= taken;
  FeedPartBody(bytes.substr(0, taken));
  if (m_part->left == 0) EndPartStream();
  return bytes.substr(taken);
}

void AnswerReader::FeedPartBody(std::string_view bytes) {
  PartStream& part = *m_part;
  auto feed = [this](std::string_view piece) {
    if (!piece.empty()) m_sink.FeedPart(piece);
  };
  if (!part.inflater) feed(bytes);
  else part.inflater->Feed(bytes, feed);
}

void AnswerReader::EndPartStream() {
  std::unique_ptr<PartStream> part = std::move(m_part);
  if (part->inflater && !part->inflater->Whole()) {
    m_sink.EndPart(false);
    Stop(part->inflater->NoMemory() ? kErrorNoResources : packet::kErrorUncompress);
    return;
  }
  const unsigned answer = m_answer;
  m_sink.EndPart(true);
  // Loading it may have begun a new answer.
  if (answer != m_answer || m_ended) return;
  m_success = true;
  m_partAsked = false;
  if (part->part == packet::kFinalPart) m_finalPart = true;
}

void AnswerReader::DropPartStream() {
  if (!m_part) return;
  m_part.reset();
  m_sink.EndPart(false);
}

void AnswerReader::ReadMessages() {
  while (!m_ended) {
    const std::string_view b = m_buffer;
    if (b.empty()) return;
    if (!framing::Mark(b, 0)) {
      Stop(kErrorFormat);
      return;
    }
    // A message is read once it is whole.
    if (b.size() <= 12) return;
    long long total = 0;
    if (!framing::Number(b, 1, false, total) || !framing::Mark(b, 11)) {
      Stop(kErrorFormat);
      return;
    }
    const unsigned long long size = static_cast<unsigned long long>(total) + 11;
    if (b.size() < size) return;
    if (!ReadMessage(b, static_cast<size_t>(size))) {
      m_ended = true;
      m_success = false;
      m_buffer.clear();
      return;
    }
    m_success = true;
    m_buffer.erase(0, static_cast<size_t>(size));
  }
}

int AnswerReader::ReadMessage(std::string_view whole, size_t size) {
  const std::string_view b = whole.substr(0, size);
  const std::optional<framing::BlockHead> head = framing::ReadBlockHead(b);
  if (!head) {
    m_sink.Error(kErrorFormat);
    return 0;
  }
  const std::string_view text = head->text.substr(0, head->text.find('\0'));
  if (!text.empty() || head->code < 0) {
    if (!MessageResult(head->code, text)) return 0;
  }
  const size_t l = head->errorBlock;
  long long count = 0;
  if (!framing::Mark(b, 24 + l) || !framing::Number(b, 25 + l, false, count)) {
    m_sink.Error(kErrorFormat);
    return 0;
  }
  size_t at = 35 + l;
  for (long long i = 0; i < count; ++i) {
    long long dataSize = 0;
    if (!framing::Mark(b, at) || at + 1 >= b.size() || !framing::Number(b, at + 2, false, dataSize) ||
        !framing::Mark(b, at + 12) || static_cast<unsigned long long>(dataSize) > b.size() - (at + 13)) {
      m_sink.Error(kErrorFormat);
      return 0;
    }
    const std::string_view data = b.substr(at + 13, static_cast<size_t>(dataSize));
    const size_t nameEnd = data.find('\0');
    if (nameEnd == std::string_view::npos) {
      m_sink.Error(kErrorFormat);
      return 0;
    }
    const std::string_view name = data.substr(0, nameEnd);
    if (!m_sink.DeliverMessageDataSet(name, b.substr(at, 13 + static_cast<size_t>(dataSize)))) {
      m_sink.Error(kErrorServerLines, u"Not Found Client Dataset=" + Wide(name));
      return 0;
    }
    at += 13 + static_cast<size_t>(dataSize);
  }
  return 1;
}

int AnswerReader::MessageResult(long long code, std::string_view text) {
  const std::vector<std::string> parts = SplitWithCr(text, ":", m_codePage);
  std::string service, message;
  LONG row = 0;
  if (parts.size() <= 1) {
    message = std::string(text);
  } else {
    service = parts[0];
    row = common::answer::LeadingNumber(parts[1]);
    // Everything after the second ":".
    size_t colon = text.find(':');
    colon = colon == std::string_view::npos ? colon : text.find(':', colon + 1);
    message = colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
    if (message.empty()) message = "NULL";
  }
  if (code >= 0) {
    m_sink.Result(static_cast<int>(code), message.empty() ? std::nullopt : std::optional(Wide(message)), true);
    return 1;
  }
  if (!message.empty() && !service.empty() && row > 0) m_sink.MarkErrorRow(service, row);
  m_sink.Error(kErrorServerLines, Wide(message.empty() ? std::string(text) : message));
  return 0;
}

void AnswerReader::End() {
  if (m_ended) return;
  // An answer shorter than the packet test needs is result lines all the
  // same; one framed by 0xFF is never read before 48 bytes.
  if (m_form == kFormUnknown && !m_buffer.empty() && static_cast<unsigned char>(m_buffer[0]) != framing::kMark &&
      m_protocol == 0)
    m_form = kFormLines;
  // What is left is an answer cut short.
  if (m_part) return Stop(packet::kErrorDataSize);
  if (m_form == kFormPackets) {
    const size_t start = m_buffer.find(static_cast<char>(packet::kStart));
    if (start != std::string::npos) {
      const packet::HeaderRead rest = packet::ReadHeader(std::string_view(m_buffer).substr(start));
      if (rest.outcome == packet::HeaderRead::kIncomplete) return Stop(rest.error);
    }
  } else if ((m_form == kFormStream || m_form == kFormStreamParts) && !m_buffer.empty()) {
    return Stop(kErrorFormat);
  }
  m_ended = true;
  if (m_form == kFormPackets && !m_controlPacket) {
    m_success = false;
    m_sink.Error(kErrorNoControlPacket);
  } else if (m_form == kFormLines) {
    try {
      ParseResult(m_buffer);
    } catch (const std::bad_alloc&) {
      m_success = false;
      m_sink.Error(kErrorNoResources);
    }
  }
  m_buffer.clear();
}

void AnswerReader::ParseResult(std::string_view text) {
  if (m_framingMode == 1) {
    if (text.empty()) text = "Receive Data is NULL";
    if (MessageResult(0, text)) m_success = true;
    return;
  }
  std::vector<std::string> fields = SplitWithCr(text, ",", m_codePage);
  if (fields.empty()) fields.emplace_back();
  std::vector<std::string> lines = Lines(fields[0], m_codePage);
  // The status word stands on the answer's second line, after a first line
  // that is usually empty.
  bool wordAfterEmpty = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string word = common::answer::FirstField(lines[i], m_codePage);
    if (lines[i - 1].empty() && (word == "SUCC" || word == "FAIL")) wordAfterEmpty = true;
  }
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (wordAfterEmpty ? line.empty() && !kept.empty() && kept.back().empty() : IsBlankLine(line)) continue;
    kept.push_back(line);
  }
  fields[0] = "\n" + (kept.size() > 1 ? kept[1] : std::string());
  if (fields.size() != 5) {
    m_sink.Error(kErrorServerLines, Wide(text));
    return;
  }
  const LONG row = common::answer::LeadingNumber(fields[2]);
  if (fields[0] == "\nSUCC") {
    m_success = true;
    if (!fields[4].empty()) m_sink.Result(0, Wide(fields[4]), false);
    return;
  }
  m_sink.MarkErrorRow(fields[1], row);
  m_sink.Error(kErrorServerLines, Wide("ServiceID=" + fields[1] + "\nRow Index=" + std::to_string(row) +
                                       "\nColumn Index=" + std::to_string(common::answer::LeadingNumber(fields[3])) +
                                       "\nMsg=" + fields[4]));
}

}  // namespace folio::transaction
