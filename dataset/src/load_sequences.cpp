// The sequences every load ends with: completion, stream failure and load
// failure; and the download's own errors.
#include "core/codepage.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_interface.h"
#include "dataset/download_status.h"
#include "dataset/record_store.h"
#include "packet_stream.h"

namespace folio::dataset {
namespace {

LoadEvent Status(long value) { return {LoadEvent::kStatus, LoadNotice::kLoadStarted, value, {}}; }
LoadEvent Sinks(LoadNotice notice, long value = 0) { return {LoadEvent::kNotifySinks, notice, value, {}}; }
LoadEvent Page(LoadNotice notice, long value = 0) { return {LoadEvent::kFirePage, notice, value, {}}; }

}  // namespace

long AnswerLoader::RowCount() const { return m_store->GetRowCount(); }

std::u16string AnswerLoader::Wide(std::string_view narrow, std::size_t maxChars) const {
  std::u16string text = core::ToWide(narrow, m_context.codePage);
  if (text.size() > maxChars) {
    std::size_t n = maxChars;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    text.resize(n);
  }
  return text;
}

// "DataID=" and DataID as far as its code-page form holds 2047 bytes.
std::u16string AnswerLoader::DataIdDetail() const {
  std::string narrow = core::ToNarrow(settings.dataId, m_context.codePage);
  narrow.resize(core::CutToBytes(narrow, 2047, m_context.codePage));
  return u"DataID=" + core::ToWide(narrow, m_context.codePage);
}

bool AnswerLoader::SettleCurrentRow(bool alsoWhenFirst) {
  m_store->ClearAllMarks();
  bool moved = false;
  if (RowCount() > 0 && currentRow < 0) {
    currentRow = 0;
    moved = true;
  } else if (alsoWhenFirst && currentRow == 0) {
    moved = true;
  }
  if (currentRow >= 0) m_store->SetRowMark(currentRow, 1);
  return moved;
}

void AnswerLoader::ReleaseDownload(LoadEvents& events) {
  m_buffer.Clear();
  m_stream.reset();
  if (m_download) events.push_back({LoadEvent::kReleaseDownload, LoadNotice::kLoadStarted, 0, {}});
  m_download = false;
}

void AnswerLoader::TellSinks(LoadEvents& events, bool moved, bool completed) {
  if (m_sinksTold) return;
  m_sinksTold = true;
  if (completed) events.push_back(Status(4));
  events.push_back(Sinks(LoadNotice::kLoadCompleted, RowCount()));
  if (moved) events.push_back(Sinks(LoadNotice::kRowPosChanged, currentRow + 1));
}

bool AnswerLoader::TellPage(LoadEvents& events, bool completed) {
  if (m_pageTold) return false;
  m_pageTold = true;
  events.push_back(completed ? Page(LoadNotice::kLoadCompleted, RowCount()) : Page(LoadNotice::kLoadError));
  return true;
}

void AnswerLoader::PageRowPosition(LoadEvents& events) {
  events.push_back(Page(LoadNotice::kRowPosChanged, currentRow + 1));
}

void AnswerLoader::LoadFailure(int error, std::u16string_view detail, LoadEvents& events, bool fromStep2) {
  if (!fromStep2) {
    events.push_back(Status(2));
    events.push_back({LoadEvent::kReportError, LoadNotice::kLoadStarted, error, std::u16string(detail)});
  }
  const bool moved = SettleCurrentRow();
  m_lastLoadResult = E_FAIL;
  TellSinks(events, moved);
  TellPage(events, false);
  if (moved) PageRowPosition(events);
  m_ended = true;
}

// A table too large for the size check fails the load, yet it counts as
// read: its layout is told, and the packets and parts behind it are read
// (the completion then stops at the failed result). Any other refusal ends
// the reading.
bool AnswerLoader::ImportRefused(const BufferLoad& load, LoadEvents& events) {
  LoadFailure(load.error, load.detail, events);
  if (load.outcome != BufferLoad::kTooLarge) return false;
  m_ended = false;
  return true;
}

void AnswerLoader::StreamFailure(LoadEvents& events) {
  m_lastLoadResult = E_FAIL;
  ReleaseDownload(events);
  Layout(events);
  bool moved = false;
  if (RowCount() > 0 && currentRow < 0) {
    currentRow = 0;
    moved = true;
  }
  TellSinks(events, moved);
  TellPage(events, false);
  if (m_loading && moved) PageRowPosition(events);
  // No call comes from the download any more: the load is over.
  m_loading = false;
  m_ended = true;
}

void AnswerLoader::Layout(LoadEvents& events) {
  const long columns = m_store->GetColumnCount();
  events.push_back(Sinks(LoadNotice::kLayoutChanged, columns));
  events.push_back(Page(LoadNotice::kLayoutChanged, columns));
}

LoadEvents AnswerLoader::CompleteLoad() {
  LoadEvents events;
  ReleaseDownload(events);
  m_loading = false;
  m_lastCompletedDataId = settings.dataId;
  const bool moved = SettleCurrentRow();
  if (m_lastLoadResult != S_OK) return events;
  TellSinks(events, moved, true);
  if (TellPage(events, true) && moved) PageRowPosition(events);
  return events;
}

LoadEvents AnswerLoader::DownloadStatus(long code, std::u16string_view text) {
  LoadEvents events;
  if (!m_download) return events;
  m_lastLoadResult = E_FAIL;
  events.push_back(Status(2));
  ReleaseDownload(events);
  DownloadError error = MapDownloadStatus(code, text);
  events.push_back({LoadEvent::kReportError, LoadNotice::kLoadStarted, error.code, error.detail});
  m_lastCompletedDataId.clear();
  LoadFailure(error.code, error.detail, events, true);
  m_loading = false;
  return events;
}

}  // namespace folio::dataset
