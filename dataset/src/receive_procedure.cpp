// The receive procedure: every chunk of a download, and its end, in the
// order the download callback delivers them; and the whole answers of the
// local database and the XML adapter.
#include <new>

#include "common/packet_reader.h"
#include "core/codepage.h"
#include "dataset/answer_loader.h"
#include "dataset/row_store.h"
#include "packet_stream.h"

namespace folio::dataset {
namespace {

namespace packet = common::packet;

common::TextSplitter<char> CsvLineCutter(UINT codePage) {
  common::SplitRule rule;
  rule.quoteAware = true;  // a line is whole however long it is; csv_loader.cpp refuses one past kMaxAnswerLine
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  return common::TextSplitter<char>("\n", '\\', rule);
}

LoadEvent Event(LoadEvent::Kind kind, LoadNotice notice = LoadNotice::kLoadStarted, long value = 0,
                std::u16string text = {}) {
  return {kind, notice, value, std::move(text)};
}

}  // namespace

AnswerLoader::AnswerLoader(RowStore& store, const BufferContext& context)
    : m_store(&store), m_context(context), m_csvLines(CsvLineCutter(context.codePage)) {}

AnswerLoader::~AnswerLoader() = default;

void AnswerLoader::BeginLoad(bool append, bool download) {
  m_appendLoad = append;
  m_append = append;
  if (!append) m_headerText.clear();
  m_headerTextBefore = m_headerText;
  m_form = kFormUnknown;
  m_loading = true;
  m_download = download;
  m_ended = false;
  m_sinksTold = m_pageTold = false;
  m_lastLoadResult = S_OK;
  currentRow = -1;
  m_lastCompletedDataId.clear();
  m_lastPacketType = -1;
  m_dataSets = 0;
  m_buffer.Clear();
  m_stream.reset();
  m_resultLines.clear();
  m_serverErrors.clear();
  m_dataListNames.clear();
  m_csvLines = CsvLineCutter(m_context.codePage);
  m_csvPhase = CsvPhase::kFirstLine;
  m_csvAfterEmpty = m_csvDropNext = false;
  m_csvLine = 1;
}

// The answer form, from the first bytes. 0xFF first: an older framing, told
// apart by the letter of its first block. A 0xFE among the first bytes
// followed by the packet magic: packets. Anything else is CSV text, while
// the Protocol property is 0. Undecided until enough bytes have come; at the
// end of the download what came decides.
void AnswerLoader::Recognise(bool final) {
  if (m_form != kFormUnknown || m_buffer.Empty()) return;
  const std::string_view b = m_buffer.View();
  if (static_cast<unsigned char>(b[0]) == 0xFF) {
    m_form = RecogniseFramed(final);
    return;
  }
  const std::optional<bool> packets = packet::BeginsPackets(b);
  if (!packets) return;
  if (*packets) {
    m_form = kFormPackets;
    return;
  }
  if (settings.protocol == 0) m_form = kFormCsv;
}

// A packet announces its size before its body comes: room is made for it
// once that much is believable, a sixteenth of it having come.
void AnswerLoader::Expect(std::size_t total) {
  constexpr std::size_t kBelievable = 16;
  if (total > m_buffer.Size() && total / kBelievable <= m_buffer.Size() + 65536) {
    try {
      m_buffer.Reserve(total);
    } catch (const std::bad_alloc&) {
      // The buffer grows as the bytes come instead.
    }
  }
}

void AnswerLoader::EndReading(LoadEvents& events, bool abort) {
  m_buffer.Clear();
  m_stream.reset();
  // At the end of the download there is nothing left to abort.
  if (abort && m_download && m_loading) events.push_back(Event(LoadEvent::kAbortDownload));
  m_ended = true;
}

void AnswerLoader::ReadPackets(LoadEvents& events, bool final, bool& loadedData) {
  while (!m_ended && !m_stream) {
    // Bytes in front of a packet are skipped.
    const std::size_t start = m_buffer.View().find(static_cast<char>(packet::kStart));
    m_buffer.Consume(start == std::string_view::npos ? m_buffer.Size() : start);
    if (m_buffer.Empty()) return;
    ReadResult r = ReadPacket(events, final);
    if (r.kind == ReadResult::kIncomplete) {
      if (StartStream()) return;
      Expect(r.consumed);
      return;
    }
    if (r.kind == ReadResult::kRead) m_buffer.Consume(r.consumed);
    if (!AfterPacket(r, events, loadedData)) return;
  }
}

bool AnswerLoader::AfterPacket(const ReadResult& r, LoadEvents& events, bool& loadedData) {
  switch (r.kind) {
    case ReadResult::kRead:
      loadedData = r.loaded && m_lastPacketType != packet::kXmlList && m_lastPacketType != packet::kResult;
      if (m_lastPacketType != packet::kResult) Layout(events);
      return true;
    case ReadResult::kFailed:
      events.push_back(Event(LoadEvent::kStatus, LoadNotice::kLoadStarted, 2));
      events.push_back(Event(LoadEvent::kReportError, LoadNotice::kLoadStarted, r.error, r.detail));
      StreamFailure(events);
      return false;
    case ReadResult::kEnded:
      // A reader ended the load (a result line, a refused table): the rest
      // of the answer is not read.
      EndReading(events, true);
      return false;
    case ReadResult::kIncomplete: break;
  }
  return false;
}

void AnswerLoader::ReadParts(LoadEvents& events, bool final, bool& loadedData) {
  while (!m_ended && !m_buffer.Empty()) {
    ReadResult r = ReadFramed(events, final, true);
    if (r.kind == ReadResult::kIncomplete) return;
    if (r.kind != ReadResult::kRead) {
      EndReading(events, true);
      return;
    }
    m_buffer.Consume(r.consumed);
    loadedData = true;
    Layout(events);
  }
}

LoadStep AnswerLoader::Receive(const void* data, std::size_t size) {
  LoadStep step;
  LoadEvents& events = step.events;
  if (!m_loading || !m_download || !data || size == 0 || m_ended) return step;
  std::string_view chunk(static_cast<const char*>(data), size);
  bool loadedData = false;
  // A packet read as it comes takes its bytes first.
  if (m_stream) chunk.remove_prefix(FeedStream(chunk, events, loadedData));
  // A CSV answer's chunks, once its form is known, are read where they
  // lie: only what a chunk leaves unread waits in the buffer.
  const bool csvInPlace = m_form == kFormCsv && !settings.rawSave && m_buffer.Empty();
  try {
    if (!m_ended && !csvInPlace) m_buffer.Append(chunk.data(), chunk.size());
  } catch (const std::bad_alloc&) {
    m_buffer.Clear();
    LoadFailure(kErrorNoResources, {}, events);
    events.push_back(Event(LoadEvent::kAbortDownload));
    return step;
  }
  Recognise(false);
  if (!settings.rawSave) {
    switch (m_form) {
      case kFormUnknown: break;
      case kFormPackets:
        m_headerText = "50";
        ReadPackets(events, false, loadedData);
        break;
      case kFormParts:
        m_headerText = "4022";
        ReadParts(events, false, loadedData);
        break;
      case kFormOneStream: break;  // read whole at the end
      default:
        if (LoadCsvStream(csvInPlace ? chunk : m_buffer.View(), !csvInPlace, events)) EndReading(events, true);
        break;
    }
  }
  const bool progress = m_form < kFormOneStream || loadedData;
  if (progress && !m_ended) {
    events.push_back(Event(LoadEvent::kNotifySinks, LoadNotice::kLoadProcess, RowCount()));
    events.push_back(Event(LoadEvent::kFirePage, LoadNotice::kLoadProcess, RowCount()));
  }
  return step;
}

LoadStep AnswerLoader::ReceiveEnd() {
  LoadStep step;
  LoadEvents& events = step.events;
  if (!m_loading || !m_download) return step;
  if (!m_ended) Recognise(true);
  m_loading = false;
  if (m_ended) {
    // The load ended while the download ran; the completion sequence lets
    // the download go (and, after a failure, tells nobody anything more).
    step.completes = true;
    return step;
  }
  bool loadedData = false;
  switch (m_form) {
    case kFormUnknown:
      // Nothing that could be read came: even a download that stopped by
      // itself reports why the load failed.
      events.push_back(Event(LoadEvent::kReportError, LoadNotice::kLoadStarted, kErrorDownload, DataIdDetail()));
      events.push_back(Event(LoadEvent::kStatus, LoadNotice::kLoadStarted, 2));
      ReleaseDownload(events);
      m_lastLoadResult = E_FAIL;
      TellSinks(events, false);
      TellPage(events, false);
      m_ended = true;
      return step;
    case kFormOneStream:
      m_headerText = "4.0";
      if (!settings.rawSave) {
        if (ReadFramed(events, true, false).kind != ReadResult::kRead) {
          StreamFailure(events);
          return step;
        }
        Layout(events);
      }
      break;
    case kFormPackets:
      // A packet cut short by the end of the download fails the load.
      if (m_stream) {
        ReadResult cut;
        cut.kind = ReadResult::kFailed;
        cut.error = packet::ReadHeader(m_stream->header).error;
        m_stream.reset();
        AfterPacket(cut, events, loadedData);
      } else if (!settings.rawSave) {
        ReadPackets(events, true, loadedData);
      }
      if (!m_download) return step;
      break;
    case kFormCsv:
      if (!settings.rawSave) CsvEnd(events);
      break;
    case kFormParts:
      // The end part is left unread. A data part that nothing followed, or
      // a part cut short, is still read: the one loads its rows, the other
      // fails the load rather than end it as a success with rows missing.
      if (!settings.rawSave && !EndPartLeft()) ReadParts(events, true, loadedData);
      break;
    default: break;
  }
  step.completes = true;
  return step;
}

LoadStep AnswerLoader::ReadWholeAnswer(const void* data, std::size_t size) {
  LoadStep step;
  LoadEvents& events = step.events;
  m_download = false;
  m_form = kFormPackets;
  m_headerText = "50";
  m_stream.reset();
  try {
    m_buffer.Clear();
    if (data && size) m_buffer.Append(data, size);
  } catch (const std::bad_alloc&) {
    m_buffer.Clear();
    LoadFailure(kErrorNoResources, {}, events);
  }
  bool loadedData = false;
  ReadPackets(events, true, loadedData);
  m_loading = false;
  step.failed = m_lastLoadResult != S_OK;
  step.completes = !step.failed;
  return step;
}

}  // namespace folio::dataset
