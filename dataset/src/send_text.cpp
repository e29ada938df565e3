// The send text form: a header line declaring the columns, then one line
// per row to send, opened by D, U or I. The narrow form (in the page's code
// page, with the attached data of url columns) is what IDataSetBuf::GetBuffer
// gives; the wide form is the Text property. The data-header text of the
// DataHeader property is built here too, in the wide header's shape.
#include <new>
#include <string>

#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/record_store.h"
#include "dataset/task_buffer.h"
#include "dataset/url_attachment.h"

namespace folio::dataset {
namespace {

constexpr std::u16string_view kRowStatusEntry = u"RowStatus:STRING:NORMALTYPE:NORMALKEY";

std::u16string_view KeyWord(int property) {
  switch (property) {
    case kPropConst: return u"KEYVALUETYPE:CONSTANTKEY";
    case kPropKeyValue: return u"KEYVALUETYPE:NORMALKEY";
    case kPropSequence: return u"KEYVALUETYPE:SEQUENCE";
    default: return u"NORMALTYPE:NORMALKEY";
  }
}

std::u16string_view TypeWord(int type, bool narrow) {
  switch (type) {
    case kTypeInt: return u"INT:";
    case kTypeBigint: return u"BIGINT:";
    case kTypeDecimal: return u"DECIMAL:";
    case kTypeDate: return u"DATE:";
    case kTypeUrl: return narrow ? u"BLOB:" : u"URL:";
    default: return u"STRING:";
  }
}

// The data header's type part: the type with its size.
std::u16string SizedTypeWord(const ColumnRecord& c) {
  auto sized = [&](std::u16string_view word) { return std::u16string(word) + u"(" + core::FormatInt(c.size) + u"):"; };
  switch (c.type) {
    case kTypeInt: return sized(u"INT");
    case kTypeBigint: return sized(u"BIGINT");
    case kTypeDecimal:
      return u"DECIMAL(" + core::FormatInt(c.size) + u"." + core::FormatInt(c.decimals) + u"):";
    case kTypeDate: return sized(u"DATE");
    case kTypeUrl: return u"URL:";
    default: return sized(u"STRING");
  }
}

// The wide header: it starts as the RowStatus entry, which column 0 replaces
// when it is sent; every other column adds a comma and its entry.
template <class TypePart>
int WideHeader(CPaxelRecord& store, std::u16string& text, TypePart typePart) {
  text = kRowStatusEntry;
  int count = 0;
  for (int i = 0; i < store.GetColumnCount(); ++i) {
    const ColumnRecord& c = *store.Column(i);
    if (c.property == kPropRef) continue;
    std::u16string entry = std::u16string(c.id.view()) + u":" + typePart(c) + std::u16string(KeyWord(c.property));
    if (i == 0) {
      text = std::move(entry);
    } else {
      text += u',';
      text += entry;
    }
    ++count;
  }
  text += u"\r\n";
  return count;
}

void AppendToBstr(BSTR* text, std::u16string_view more) {
  std::u16string joined(core::BstrView(*text));
  joined += more;
  SysReAllocStringLen(text, joined.data(), static_cast<UINT>(joined.size()));
}

std::u16string Quoted(std::u16string_view text) {
  std::u16string out;
  common::AppendQuotedW(out, text);
  return out;
}

int NarrowAttachError(AttachError error) {
  return error == AttachError::kControlNoMemory || error == AttachError::kNoMemory ? kWriteNoMemory : kWriteFailed;
}

// A url cell's attached data in the narrow text: 0xFF, type, 0xFF, length,
// 0xFF, bytes, 0xFF. A text that came with the data goes quoted instead.
int AppendAttachment(std::string& line, std::u16string_view text, bool setOnClient, const BufferContext& context) {
  UrlAttachment attachment;
  AttachError error = ReadUrlAttachment(text, setOnClient, context, attachment);
  if (error != AttachError::kNone) return NarrowAttachError(error);
  switch (attachment.kind) {
    case UrlAttachment::kNone: line += "\xFFNULL\xFF" "0\xFF\xFF"; break;
    case UrlAttachment::kText: line += core::ToNarrow(Quoted(text), context.codePage); break;
    case UrlAttachment::kData:
      line += '\xFF';
      line += attachment.type;
      line += '\xFF';
      line += std::to_string(attachment.bytes.size());
      line += '\xFF';
      line += attachment.bytes;
      line += '\xFF';
      break;
  }
  return 0;
}

// The value of one column in a row line; wide lines carry no attached data.
std::u16string WideValue(CPaxelRecord& store, const ColumnRecord& c, int column, RowId values) {
  if (c.property == kPropConst) return Quoted(store.CellTextAt(0, column));
  std::u16string_view text = store.CellText(values, column);
  switch (c.type) {
    case kTypeString:
    case kTypeChar:
    case kTypeUrl: return Quoted(text);
    default: return std::u16string(text);
  }
}

int WideRows(CPaxelRecord& store, BSTR* text, bool changedOnly, bool useUpdate) {
  if (!text) return 0;
  std::u16string lines;
  int written = 0;
  store.ForEachSentRow(changedOnly, useUpdate, [&](const SentRow& row) {
    lines += static_cast<char16_t>(row.letter);
    for (int i = 0; i < store.GetColumnCount(); ++i) {
      const ColumnRecord& c = *store.Column(i);
      if (c.property == kPropRef) continue;
      lines += u',';
      lines += WideValue(store, c, i, row.values);
    }
    lines += u"\r\n";
    ++written;
    return true;
  });
  AppendToBstr(text, lines);
  return written;
}

int NarrowRows(CPaxelRecord& store, const BufferContext& context, TaskBuffer& out, bool changedOnly, bool useUpdate) {
  int written = 0, failure = 0;
  std::string line;
  try {
    store.ForEachSentRow(changedOnly, useUpdate, [&](const SentRow& row) {
      line.assign(1, row.letter);
      for (int i = 0; i < store.GetColumnCount(); ++i) {
        const ColumnRecord& c = *store.Column(i);
        if (c.property == kPropRef) continue;
        line += ',';
        if (c.type == kTypeUrl && c.property != kPropConst) {
          if (!row.attached) continue;
          failure = AppendAttachment(line, store.CellText(row.values, i), store.UrlSetOnClient(row.values, i), context);
          if (failure) return false;
          continue;
        }
        line += core::ToNarrow(WideValue(store, c, i, row.values), context.codePage);
      }
      line += "\r\n";
      if (!out.Append(line)) {
        failure = kWriteNoMemory;
        return false;
      }
      ++written;
      return true;
    });
  } catch (const std::bad_alloc&) {
    failure = kWriteNoMemory;
  }
  if (failure) {
    out.Free();
    return failure;
  }
  return written;
}

}  // namespace

int CPaxelRecord::GetSendHeaderText(BSTR* text) {
  if (!text) return 0;
  std::u16string header;
  int count = WideHeader(*this, header, [](const ColumnRecord& c) { return std::u16string(TypeWord(c.type, false)); });
  *text = SysAllocStringLen(header.data(), static_cast<UINT>(header.size()));
  return count;
}

int CPaxelRecord::GetDataHeaderText(BSTR* text) {
  if (!text) return 0;
  std::u16string header;
  int count = WideHeader(*this, header, SizedTypeWord);
  *text = SysAllocStringLen(header.data(), static_cast<UINT>(header.size()));
  return count;
}

int CPaxelRecord::GetChangedRowsText(BSTR* text, bool useUpdate) { return WideRows(*this, text, true, useUpdate); }
int CPaxelRecord::GetInsertedRowsText(BSTR* text) { return WideRows(*this, text, false, true); }

int CPaxelRecord::GetSendHeaderA(UINT codePage, TaskBuffer& out) {
  out.Free();
  // The narrow header has no RowStatus entry: when column 0 is not sent it
  // starts with a comma.
  std::string header;
  int count = 0;
  try {
    for (int i = 0; i < GetColumnCount(); ++i) {
      const ColumnRecord& c = m_columns[i];
      if (c.property == kPropRef) continue;
      if (i > 0) header += ',';
      std::string id = core::ToNarrow(c.id.view(), codePage);
      id.resize(core::CutToBytes(id, 63, codePage));
      header += id;
      header += ':';
      header += core::ToNarrow(TypeWord(c.type, true), codePage);
      header += core::ToNarrow(KeyWord(c.property), codePage);
      ++count;
    }
    header += "\r\n";
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!out.Reserve(0) || !out.Append(header)) {
    out.Free();
    return -1;
  }
  return count;
}

int CPaxelRecord::GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) {
  return NarrowRows(*this, context, out, true, useUpdate);
}

int CPaxelRecord::GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) {
  return NarrowRows(*this, context, out, false, true);
}

}  // namespace folio::dataset
