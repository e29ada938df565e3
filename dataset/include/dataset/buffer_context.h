// What the data-set control supplies to the writers and readers of its
// buffer and send text: its code page and element id, its send switches,
// the security plug-in and the page controls that give attached data. The
// control keeps one context for its life and updates it as its properties
// change; the writers consume the send-data-header flag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "core/hresult.h"
#include "core/types.h"

namespace folio::dataset {

// The data-set buffer and its reader and writer are the shared library's;
// the data set's buffer code names them as its own.
using common::CBinaryDataBuffer;
using common::IValueCodec;
using common::WireColumn;
using common::WireValue;
namespace wire = common::wire;

// A page control that gives its content as a url column's attached data
// (on a page: an element answering IDataSetBuf).
class IPageBuffer {
 public:
  virtual ~IPageBuffer() = default;
  // The control's data-set buffer (IDataSetBuf::GetBuffer2) and its send
  // text (IDataSetBuf::GetBuffer); the bytes on success.
  virtual HRESULT GetBuffer2(std::string& bytes) = 0;
  virtual HRESULT GetBuffer(std::string& bytes) = 0;
};

// The page as attached data needs it.
class IAttachmentSource {
 public:
  virtual ~IAttachmentSource() = default;
  // The first element of the page whose id equals `id` ignoring ASCII case
  // and that gives attached data; null when there is none.
  virtual std::unique_ptr<IPageBuffer> FindPageBuffer(std::u16string_view id) = 0;
};

struct BufferContext {
  UINT codePage = 949;       // the page's code page
  std::u16string ownId;      // the data set's element id on its page
  bool useChangeInfo = true;  // send the changed rows (else every row as inserted)
  bool useUpdate = true;      // send updated rows as updates (else as delete and insert)
  // Set by SetSendDataHeader(TRUE): the next column table carries the
  // declared sizes of text columns without their terminator. One build
  // consumes it.
  bool sendDataHeader = false;
  bool sizeOverCheck = false;  // loads refuse columns over 6144 and tables over 8192 bytes
  std::vector<std::u16string> encodeColumns;  // ids of the columns the plug-in encodes
  IValueCodec* codec = nullptr;               // the security plug-in; null when there is none
  IAttachmentSource* page = nullptr;          // null when the data set sits on no page
};

// Catalogue numbers of the errors the buffer reports.
inline constexpr int kErrorBadFormat = 50014;  // "An error occurred in formats while loading the data."
inline constexpr int kErrorDataSetSize = 50084;  // "The DataSet size can't be over 8k."
inline constexpr int kErrorColumnSize = 50085;   // "The Column size can't be over 6k."

// Answers of the row writers besides a row count.
inline constexpr int kWriteFailed = -1;       // attached data could not be read
inline constexpr int kWriteNoFile = -10;      // an attached file could not be opened
inline constexpr int kWriteNoMemory = -100;

}  // namespace folio::dataset
