// The data set's side of IDataSetBuf over its record store: what the
// control's GetBuffer, GetBuffer2, SetBuffer2 and SetBufferMP (and the Text
// property) do short of COM. The control checks the current row before a
// send and fires the load events around a load; these calls do the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"
#include "dataset/buffer_context.h"

namespace folio::dataset {

class CPaxelRecord;
class RowStore;
class TableStream;

// GetBuffer: the narrow send text, in a task-allocator block the caller
// frees. S_OK with no data when no column is sent; E_OUTOFMEMORY; E_FAIL
// when attached data cannot be read. Outputs are zeroed on failure.
HRESULT BuildSendText(RowStore& store, const BufferContext& context, long* size, LPSTR* data);
// The Text property: the wide send text; empty when no column is sent.
HRESULT BuildSendTextW(RowStore& store, const BufferContext& context, BSTR* text);
// GetBuffer2: the wrapped data-set buffer and the records written. S_OK
// with no data when no column is sent; E_OUTOFMEMORY; E_FAIL when attached
// data cannot be read. Consumes the send-data-header flag.
HRESULT BuildDataSetBuffer(RowStore& store, BufferContext& context, long* size, LPSTR* data, long* rows);

// What a load did, for the control to report and notify. The store is
// unchanged unless the outcome is kLoaded.
struct BufferLoad {
  enum Outcome {
    kNoData,     // no bytes given: S_OK, nothing else happens
    kLoaded,     // loaded (for "X" and the end call: nothing to load)
    kRefused,    // a first byte, letter or flag pair that is not accepted: 50014 through the load-failure steps
    kBadFormat,  // the body breaks the format: Status 2 and 50014, E_FAIL at once
    kTooLarge,   // refused by the size check: 50085 or 50084 with the detail through the load-failure steps,
                 // then the remaining steps without completion; S_OK
    kNoMemory,   // memory ran out while importing (the store may hold part of the data): 50013
  } outcome = kNoData;
  HRESULT hr = S_OK;
  int error = 0;          // catalogue number to report
  std::u16string detail;  // the detail that follows it
  bool completes = false; // "G", "X", the end call: Status 4 and OnLoadCompleted
  bool inParts = false;   // a part of a table sent in parts: OnLoadProcess
};

// SetBuffer2: a wrapped buffer; "G" and "S" replace the table, "F" appends
// to it, "X" ends a table sent in parts.
BufferLoad LoadDataSetBuffer(RowStore& store, const BufferContext& context, const void* data, long size);
// SetBufferMP: an unwrapped body. nCFlag 0 first (or only) part, 1 a
// further part, 2 the end (no data read); nPType 1 a table in parts, 0 one
// body followed by the end call.
BufferLoad LoadDataSetBufferPart(RowStore& store, const BufferContext& context, const void* data, long size,
                                 int nCFlag, int nPType);
// SetBufferMP's body given in pieces as it arrives (IDataSetBufStream): a
// first part that replaces the table is read as it comes, its rows kept
// aside, so that the body is never held whole; any other part is gathered
// and loaded as SetBufferMP loads it. Finish loads what came into `store`
// as LoadDataSetBufferPart would have loaded the whole body.
class BufferPartStream {
 public:
  // `size`: the body's bytes; negative when known only at its end (an
  // inflating body).
  BufferPartStream(RowStore& store, const BufferContext& context, std::int64_t size, int nCFlag, int nPType);
  ~BufferPartStream();
  BufferPartStream(const BufferPartStream&) = delete;
  BufferPartStream& operator=(const BufferPartStream&) = delete;
  // The body's next bytes; false when they pass the size given (nothing
  // more is taken then, and Finish refuses the body). Throws
  // std::bad_alloc while gathering a part.
  bool Feed(std::string_view bytes);
  // No byte came (SetBufferMP reads nothing of an empty body).
  bool Empty() const { return m_fed == 0 && !m_passed; }
  BufferLoad Finish(RowStore& store);

 private:
  const BufferContext& m_context;
  std::int64_t m_size;
  std::uint64_t m_fed = 0;
  bool m_passed = false;  // more bytes came than the size given, or than a body may have
  int m_cFlag, m_pType;
  std::unique_ptr<TableStream> m_table;  // a first part read as it comes
  std::string m_gathered;                // any other part
};

// Imports a body already read: the size check, then (with `replace`) the
// store cleared, then the columns and rows loaded as by the store's
// LoadFromBuffer. For every reader of data-set buffers.
// `staged`: a table read in steps (replace, no append or part flag), whose
// rows went into a store of their own as they came; the store takes its
// columns from the buffer and the rows from `staged`.
BufferLoad ImportDataSetBuffer(RowStore& store, const BufferContext& context, CBinaryDataBuffer& buffer,
                               bool replace, int appendFlag, int partFlag, CPaxelRecord* staged = nullptr);
// The size check of loads (only with SizeOverCheck and rows to load): a
// column over 6144 bytes gives 50085, a table over 8192 bytes 50084, with
// the detail; else 0.
int CheckBufferSizes(const CBinaryDataBuffer& buffer, const BufferContext& context, std::u16string& detail);
// What follows the format error of a body the buffer refused: why, when it
// declared more columns than a table can have; else nothing.
std::u16string RefusedDetail(const CBinaryDataBuffer& buffer);

}  // namespace folio::dataset
