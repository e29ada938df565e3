// The buffer interface and the send text: whole tables out (GetBuffer,
// GetBuffer2, Text) after the current row may be left, and whole tables in
// (SetBuffer2, SetBufferMP) with the notifications of a load.
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "core/taskmem.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {

// The buffer writers count in `long`; the interface in 32 bits.
HRESULT HandOut(HRESULT hr, long size, LPSTR* data, LONG* out) {
  if (SUCCEEDED(hr) && size > std::numeric_limits<LONG>::max()) {
    CoTaskMemFree(*data);
    *data = nullptr;
    hr = E_OUTOFMEMORY;
  }
  *out = SUCCEEDED(hr) ? static_cast<LONG>(size) : 0;
  return hr;
}

}  // namespace

void CPaxelWData::SyncBufferContext() {
  m_buffer.codePage = m_codePage;
  m_buffer.ownId = ElementId();
  m_buffer.useChangeInfo = m_useChangeInfo != VARIANT_FALSE;
  m_buffer.useUpdate = m_useUpdate != VARIANT_FALSE;
  m_buffer.sizeOverCheck = m_sizeOverCheck != 0;
}

HRESULT CPaxelWData::get_Text(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!CanLeaveCurrentRow()) return S_OK;
  SyncBufferContext();
  return BuildSendTextW(Store(), m_buffer, pVal);
}

HRESULT CPaxelWData::GetBuffer(LONG* size, LPSTR* data) {
  if (!size || !data) return E_POINTER;
  *size = 0;
  *data = nullptr;
  if (!CanLeaveCurrentRow()) return E_FAIL;
  SyncBufferContext();
  long built = 0;
  HRESULT hr = BuildSendText(Store(), m_buffer, &built, data);
  return HandOut(hr, built, data, size);
}

HRESULT CPaxelWData::GetBuffer2(LONG* size, LPSTR* data, LONG* rows) {
  if (!size || !data || !rows) return E_POINTER;
  *size = *rows = 0;
  *data = nullptr;
  if (!CanLeaveCurrentRow()) return E_FAIL;
  SyncBufferContext();
  long built = 0, written = 0;
  HRESULT hr = BuildDataSetBuffer(Store(), m_buffer, &built, data, &written);
  hr = HandOut(hr, built, data, size);
  if (SUCCEEDED(hr)) *rows = static_cast<LONG>(written);
  return hr;
}

HRESULT CPaxelWData::SetBuffer2(LONG size, LPSTR data) {
  if (size <= 0 || !data) return S_OK;
  m_currentRow = -1;
  m_sinksTold = m_pageTold = false;
  m_loadResult = S_OK;
  NotifyLoadStarted();
  m_errorMsg.Reset();
  m_answerForm = 40;
  m_headerText = "4022";
  SyncBufferContext();
  return FinishBufferLoad(LoadDataSetBuffer(Store(), m_buffer, data, size));
}

HRESULT CPaxelWData::SetBufferMP(LONG size, LPSTR data, int nCFlag, int nPType) {
  if ((size <= 0 || !data) && nCFlag != 2) return S_OK;
  StartBufferLoadMP(nCFlag);
  return FinishBufferLoad(LoadDataSetBufferPart(Store(), m_buffer, data, size, nCFlag, nPType));
}

void CPaxelWData::StartBufferLoadMP(int nCFlag) {
  m_currentRow = -1;
  m_sinksTold = m_pageTold = false;
  m_loadResult = S_OK;
  if (nCFlag == 0) NotifyLoadStarted();
  m_errorMsg.Reset();
  m_answerForm = 50;
  m_headerText = "50";
  SyncBufferContext();
}

HRESULT CPaxelWData::BeginBodyMP(LONGLONG size, int nCFlag, int nPType) {
  m_partStream.reset();
  // The pieces are read with the settings of now; the load's own steps
  // (and its events) come at the end, as SetBufferMP's do.
  SyncBufferContext();
  try {
    m_partStream = std::make_unique<BufferPartStream>(Store(), m_buffer, size, nCFlag, nPType);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  m_partCFlag = nCFlag;
  return S_OK;
}

HRESULT CPaxelWData::FeedBodyMP(LONG size, LPCSTR data) {
  if (!m_partStream) return E_UNEXPECTED;
  if (size <= 0 || !data) return S_OK;
  try {
    if (!m_partStream->Feed(std::string_view(data, static_cast<std::size_t>(size)))) return E_INVALIDARG;
  } catch (const std::bad_alloc&) {
    m_partStream.reset();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CPaxelWData::EndBodyMP(VARIANT_BOOL whole) {
  std::unique_ptr<BufferPartStream> stream = std::move(m_partStream);
  if (!stream) return E_UNEXPECTED;
  if (whole == VARIANT_FALSE) return S_OK;
  // What SetBufferMP passes over unread, this passes over too.
  if (stream->Empty() && m_partCFlag != 2) return S_OK;
  StartBufferLoadMP(m_partCFlag);
  return FinishBufferLoad(stream->Finish(Store()));
}

HRESULT CPaxelWData::FinishBufferLoad(const BufferLoad& load) {
  auto detail = [&]() -> std::optional<std::u16string_view> {
    if (load.detail.empty()) return std::nullopt;
    return load.detail;
  };
  switch (load.outcome) {
    case BufferLoad::kNoData: return S_OK;
    case BufferLoad::kLoaded: break;
    case BufferLoad::kTooLarge:
      // Reported as a failed load; the table's notifications still follow,
      // without the completion.
      LoadFailed(load.error, detail());
      break;
    default:
      // Refused, broken or out of memory: the table is as it was, and the
      // bound controls and the script hear the end of the load they were
      // told had started.
      LoadFailed(load.error, detail());
      return FAILED(load.hr) ? load.hr : E_FAIL;
  }

  const LONG columns = Store().GetColumnCount();
  SinksLayoutChanged(columns);
  FireScript(kOnLayoutChanged, {core::Variant(columns)});
  if (load.inParts) {
    SinksLoadProcess(RowCount());
    FireScript(kOnLoadProcess, {core::Variant(RowCount())});
  }
  // The file of a file-backed table is finished with the table, before the
  // view reads it.
  if (load.completes && m_hugeRecord) m_stores.Frame().Finish();
  RefreshView();
  m_dataId.Reset();
  m_lastDataId.Reset();
  Store().ClearAllMarks();
  m_currentRow = RowCount() > 0 ? 0 : -1;
  if (m_currentRow >= 0) Store().SetRowMark(m_currentRow, 1);

  if (load.completes) {
    m_status = 4;
    SinksLoadCompleted(RowCount());
  }
  if (m_currentRow >= 0) SinksRowPosChanged(m_currentRow + 1);
  if (load.completes) FireScript(kOnLoadCompleted, {core::Variant(RowCount())});
  if (m_currentRow >= 0) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
  return S_OK;
}

}  // namespace folio::dataset
