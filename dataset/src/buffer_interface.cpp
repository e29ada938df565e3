#include "dataset/buffer_interface.h"

#include <climits>
#include <cstdint>
#include <new>
#include <string_view>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/data_header.h"
#include "dataset/record_store.h"
#include "dataset/table_stream.h"
#include "dataset/task_buffer.h"

namespace folio::dataset {
namespace {

constexpr int kErrorNoMemory = 50013;
constexpr int kMaxColumnSize = 6144;
constexpr long long kMaxTableSize = 8192;

BufferLoad Failed(BufferLoad::Outcome outcome, HRESULT hr, int error) {
  BufferLoad load;
  load.outcome = outcome;
  load.hr = hr;
  load.error = error;
  return load;
}

// A row writer's failure as the caller sees it.
HRESULT WriteFailure(int answer) { return answer == kWriteNoMemory ? E_OUTOFMEMORY : E_FAIL; }

// Reads a wrapped buffer or a body alone, whole and checked, before the
// table is touched; then imports it: the first part replaces the table, a
// further part appends to it.
BufferLoad ReadAndImport(RowStore& store, const BufferContext& context, const void* data, long size, bool wrapped,
                         bool further) {
  if (!wrapped && !further && size > static_cast<long>(wire::kHeaderSize) && store.TakesStagedRows()) {
    // A body that replaces the table, read in one pass as a download's is:
    // its records kept as they travel, not read value by value first.
    try {
      TableStream stream(context);
      stream.Begin(static_cast<std::uint64_t>(size));
      stream.Feed(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)));
      return stream.Finish(store);
    } catch (const std::bad_alloc&) {
      return Failed(BufferLoad::kNoMemory, E_OUTOFMEMORY, kErrorNoMemory);
    }
  }
  CBinaryDataBuffer buffer(context.codePage);
  buffer.SetCodec(context.codec);
  try {
    const std::size_t length = static_cast<std::size_t>(size);
    if ((wrapped ? buffer.LoadWrapped(data, length) : buffer.LoadBodyMP(data, length)) < 0) {
      BufferLoad load = Failed(BufferLoad::kBadFormat, E_FAIL, kErrorBadFormat);
      load.detail = RefusedDetail(buffer);
      return load;
    }
  } catch (const std::bad_alloc&) {
    return Failed(BufferLoad::kNoMemory, E_OUTOFMEMORY, kErrorNoMemory);
  }
  return ImportDataSetBuffer(store, context, buffer, !further, further ? -1 : 0, further ? 99 : 0);
}

}  // namespace

HRESULT BuildSendText(RowStore& store, const BufferContext& context, long* size, LPSTR* data) {
  if (!size || !data) return E_POINTER;
  *size = 0;
  *data = nullptr;
  TaskBuffer out;
  int columns = store.GetSendHeaderA(context.codePage, out);
  if (columns < 0) return E_OUTOFMEMORY;
  if (columns == 0) return S_OK;
  int rows = context.useChangeInfo ? store.GetChangedRowsBuffer(context, out, context.useUpdate)
                                   : store.GetInsertedRowsBuffer(context, out);
  if (rows < 0) return WriteFailure(rows);
  if (out.size() > static_cast<std::size_t>(LONG_MAX)) return E_OUTOFMEMORY;
  *size = static_cast<long>(out.size());
  *data = out.Detach();
  return S_OK;
}

HRESULT BuildSendTextW(RowStore& store, const BufferContext& context, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  core::Bstr header;
  if (store.GetSendHeaderText(&header) == 0) return S_OK;
  BSTR result = header.Detach();  // the rows are appended to it
  try {
    if (context.useChangeInfo)
      store.GetChangedRowsText(&result, context.useUpdate);
    else
      store.GetInsertedRowsText(&result);
  } catch (const std::bad_alloc&) {
    SysFreeString(result);
    return E_OUTOFMEMORY;
  }
  *text = result;
  return S_OK;
}

HRESULT BuildDataSetBuffer(RowStore& store, BufferContext& context, long* size, LPSTR* data, long* rows) {
  if (!size || !data || !rows) return E_POINTER;
  *size = 0;
  *data = nullptr;
  *rows = 0;
  CBinaryDataBuffer buffer(context.codePage);
  int columns = store.BuildBinaryHeader(context, buffer);
  if (columns < 0) return E_OUTOFMEMORY;
  if (columns == 0) return S_OK;
  int written = context.useChangeInfo ? store.GetChangedRowsBinary(context, buffer, context.useUpdate)
                                      : store.GetInsertedRowsBinary(context, buffer);
  if (written < 0) return WriteFailure(written);
  try {
    if (buffer.Pack(data, size) < 0) return E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  *rows = written;
  return S_OK;
}

BufferPartStream::BufferPartStream(RowStore& store, const BufferContext& context, std::int64_t size, int nCFlag,
                                   int nPType)
    : m_context(context), m_size(size), m_cFlag(nCFlag), m_pType(nPType) {
  if (nCFlag == 0 && (nPType == 0 || nPType == 1) && (size < 0 || size > static_cast<std::int64_t>(wire::kHeaderSize)) &&
      size <= static_cast<std::int64_t>(LONG_MAX) && store.TakesStagedRows()) {
    m_table = std::make_unique<TableStream>(context);
    m_table->Begin(size < 0 ? 0 : static_cast<std::uint64_t>(size));
  }
}

BufferPartStream::~BufferPartStream() = default;

bool BufferPartStream::Feed(std::string_view bytes) {
  if (m_passed) return false;
  if (bytes.size() > LONG_MAX - m_fed || (m_size >= 0 && m_fed + bytes.size() > static_cast<std::uint64_t>(m_size))) {
    m_passed = true;  // told by Finish as a body that breaks the format
    return false;
  }
  m_fed += bytes.size();
  if (m_table) m_table->Feed(bytes);
  else m_gathered.append(bytes);
  return true;
}

BufferLoad BufferPartStream::Finish(RowStore& store) {
  // More bytes than announced, or fewer: a body that breaks the format. A
  // body of no more than its header is one as well, as SetBufferMP finds.
  const bool short_ = m_size >= 0 && m_fed != static_cast<std::uint64_t>(m_size);
  if ((m_passed || short_ || (m_table && m_fed <= wire::kHeaderSize)) && m_cFlag != 2)
    return Failed(BufferLoad::kBadFormat, E_FAIL, kErrorBadFormat);
  if (!m_table)
    return LoadDataSetBufferPart(store, m_context, m_gathered.data(), static_cast<long>(m_gathered.size()), m_cFlag,
                                 m_pType);
  BufferLoad load = m_table->Finish(store);
  load.inParts = m_pType == 1;
  return load;
}

std::u16string RefusedDetail(const CBinaryDataBuffer& buffer) {
  return buffer.RefusedColumns() ? u"the table has " + TooManyColumnsText(buffer.RefusedColumns()) : std::u16string();
}

int CheckBufferSizes(const CBinaryDataBuffer& buffer, const BufferContext& context, std::u16string& detail) {
  detail.clear();
  if (!context.sizeOverCheck || buffer.RowCount() == 0) return 0;
  long long total = 0;
  for (const WireColumn& c : buffer.Columns()) {
    // Texts are declared without their NUL.
    long long declared = static_cast<long long>(c.size) - (c.code == wire::kString || c.code == wire::kUrl ? 1 : 0);
    if (declared > kMaxColumnSize) {
      detail = u"Column : [" + core::ToWide(c.id, context.codePage) + u"] Size : [" + core::FormatInt(declared) + u"]";
      return kErrorColumnSize;
    }
    total += declared;
  }
  if (total > kMaxTableSize) {
    detail = u"Total Size : [" + core::FormatInt(total) + u"]";
    return kErrorDataSetSize;
  }
  return 0;
}

BufferLoad ImportDataSetBuffer(RowStore& store, const BufferContext& context, CBinaryDataBuffer& buffer,
                               bool replace, int appendFlag, int partFlag, CPaxelRecord* staged) {
  BufferLoad load;
  load.error = CheckBufferSizes(buffer, context, load.detail);
  if (load.error) {
    load.outcome = BufferLoad::kTooLarge;
    return load;
  }
  try {
    if (replace) store.ClearAll();
    if (staged) {
      // The rows were read as they came into a store of their own.
      store.AddBufferColumns(buffer, context.codePage);
      if (!store.AdoptRows(*staged)) return Failed(BufferLoad::kNoMemory, E_OUTOFMEMORY, kErrorNoMemory);
    } else if (store.LoadFromBuffer(buffer, context.codePage, appendFlag, partFlag) == 0) {
      // Rows with no place to go (a record file that cannot be made) are a
      // want of resources, never a table loaded without them.
      return Failed(BufferLoad::kNoMemory, E_OUTOFMEMORY, kErrorNoMemory);
    }
  } catch (const std::bad_alloc&) {
    return Failed(BufferLoad::kNoMemory, E_OUTOFMEMORY, kErrorNoMemory);
  }
  load.outcome = BufferLoad::kLoaded;
  return load;
}

BufferLoad LoadDataSetBuffer(RowStore& store, const BufferContext& context, const void* data, long size) {
  if (!data || size <= 0) return BufferLoad();
  const auto* bytes = static_cast<const unsigned char*>(data);
  const char kind = size >= 2 ? static_cast<char>(bytes[1]) : 0;
  const bool known = kind == wire::kWhole || kind == wire::kFirstPart || kind == wire::kNextPart || kind == wire::kEndParts;
  if (bytes[0] != wire::kMarker || !known) return Failed(BufferLoad::kRefused, E_FAIL, kErrorBadFormat);

  BufferLoad load;
  if (kind == wire::kEndParts)
    load.outcome = BufferLoad::kLoaded;
  else
    load = ReadAndImport(store, context, data, size, true, kind == wire::kNextPart);
  // A load refused by the size check has already been reported as failed.
  load.completes = load.outcome == BufferLoad::kLoaded && (kind == wire::kWhole || kind == wire::kEndParts);
  load.inParts = kind == wire::kFirstPart || kind == wire::kNextPart;
  return load;
}

BufferLoad LoadDataSetBufferPart(RowStore& store, const BufferContext& context, const void* data, long size,
                                 int nCFlag, int nPType) {
  if ((!data || size <= 0) && nCFlag != 2) return BufferLoad();
  const bool accepted = (nPType == 0 && (nCFlag == 0 || nCFlag == 2)) || (nPType == 1 && nCFlag >= 0 && nCFlag <= 2);
  if (!accepted) return Failed(BufferLoad::kRefused, E_FAIL, kErrorBadFormat);

  BufferLoad load;
  if (nCFlag == 2)
    load.outcome = BufferLoad::kLoaded;
  else
    load = ReadAndImport(store, context, data, size, false, nCFlag == 1);
  load.completes = load.outcome == BufferLoad::kLoaded && nCFlag == 2;
  load.inParts = nPType == 1 && nCFlag != 2;
  return load;
}

}  // namespace folio::dataset
