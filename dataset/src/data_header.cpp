#include "dataset/data_header.h"

#include <string>

#include "answer_text.h"

#include "common/buffer_format.h"
#include "common/text_splitter.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"

namespace folio::dataset {
namespace {

using answer::LeadingNumber;

bool Begins(std::string_view item, std::string_view prefix) { return answer::BeginsNoCase(item, prefix); }

// The text inside "(...)": from the character after "(" up to ")" or the
// end of the item. False when the item has no "(".
bool Parenthesised(std::string_view item, std::string_view& inside) {
  std::size_t open = item.find('(');
  if (open == std::string_view::npos) return false;
  inside = item.substr(open + 1);
  inside = inside.substr(0, inside.find(')'));
  return true;
}

void ApplyItem(std::string_view item, HeaderColumn& c, HeaderDialect dialect) {
  const bool csv = dialect == HeaderDialect::kCsvLine;
  std::string_view n;
  const bool sized = Parenthesised(item, n);
  if (Begins(item, "str") || Begins(item, "char")) {
    c.type = Begins(item, "str") ? kTypeString : kTypeChar;
    if (sized)
      c.size = LeadingNumber(n);
    else if (csv)
      c.size = 255;
  } else if (Begins(item, "url")) {
    c.type = kTypeUrl;
    c.size = csv ? (sized ? LeadingNumber(n) : 127) : 2047;
    c.decimals = 0;
  } else if (Begins(item, "bigint") || Begins(item, "int")) {
    c.type = Begins(item, "bigint") ? kTypeBigint : kTypeInt;
    c.size = sized ? LeadingNumber(n) : 20;
  } else if (Begins(item, "dec")) {
    c.type = kTypeDecimal;
    if (!sized) {
      c.size = 20;
    } else {
      std::size_t dot = n.find('.');
      c.size = LeadingNumber(n.substr(0, dot));
      if (dot != std::string_view::npos) c.decimals = LeadingNumber(n.substr(dot + 1));
    }
  } else if (Begins(item, "date")) {
    c.type = kTypeDate;
    c.size = 8;
  } else if (Begins(item, "keyvalue")) {
    if (c.property == kPropNormal) c.property = kPropKeyValue;
  } else if (Begins(item, "notnull")) {
    c.property = kPropNotNull;
  } else if (Begins(item, "ref")) {
    c.property = kPropRef;
  } else if (Begins(item, "const")) {
    c.property = kPropKeyValue;
  } else if (Begins(item, "sequence")) {
    c.property = kPropSequence;
  }
}

std::u16string ColumnId(std::string_view narrow, UINT codePage) {
  std::u16string id = core::ToWide(narrow, codePage);
  std::size_t n = kMaxColumnIdLength;
  if (id.size() > n) {
    if (id[n - 1] >= 0xD800 && id[n - 1] <= 0xDBFF) --n;
    id.resize(n);
  }
  return id;
}

}  // namespace

std::vector<HeaderColumn> ParseDataHeader(std::string_view text, UINT codePage, HeaderDialect dialect) {
  common::SplitRule rule;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  // The blank as escape character outside quotes, quotes without meaning:
  // every blank is dropped.
  const std::vector<std::string> parts = common::SplitText<char>(text, ",", ' ', rule);

  std::vector<HeaderColumn> columns;
  columns.reserve(parts.size());
  for (const std::string& entry : parts) {
    HeaderColumn column;
    column.blank = entry.empty();
    bool first = true;
    auto item = [&](std::string_view it) {
      if (first)
        column.id = ColumnId(it, codePage);
      else
        ApplyItem(it, column, dialect);
      first = false;
    };
    common::TextSplitter<char>(":", ' ', rule).Whole(entry, item);
    columns.push_back(std::move(column));
  }
  return columns;
}

HeaderSizeCheck CheckHeaderSizes(const std::vector<HeaderColumn>& columns) {
  HeaderSizeCheck check;
  long long total = 0;
  for (const HeaderColumn& c : columns) {
    if (c.blank) continue;
    total += c.size;
    if (c.size > kMaxHeaderColumnSize) return {kErrorHeaderColumnSize, c.id, c.size};
    if (total > kMaxHeaderTotalSize) return {kErrorHeaderTotalSize, c.id, static_cast<int>(total)};
  }
  return check;
}

std::u16string HeaderSizeWarning(const HeaderSizeCheck& check) {
  const std::u16string size = core::FormatInt(check.size);
  if (check.error == kErrorHeaderColumnSize)
    return u"[DSET-50085] Column 사이즈가 6k를 넘을 수 없습니다.\nColumn : [" +
           check.id + u"] Size : [" + size + u"]";
  return u"[DSET-50084] DataSet 사이즈가 8k를 넘을 수 없습니다.\nTotal Size : [" +
         size + u"]";
}

bool TooManyColumns(long long columns) { return columns > common::wire::kMostColumns; }

std::u16string TooManyColumnsText(long long columns) {
  return core::FormatInt(columns) + u" columns, more than the " + core::FormatInt(common::wire::kMostColumns) +
         u" a table can have";
}

int AddHeaderColumn(RowStore& store, const HeaderColumn& c) {
  // The column first: its key then finds it at once.
  const int column = store.AddColumn(c.id.c_str(), c.type, c.property, c.size, c.decimals);
  if (c.NeedsKey()) store.AddKey(c.id.c_str(), 1);
  return column;
}

}  // namespace folio::dataset
