#include "localdb/type_codes.h"

#include "core/wtext.h"

namespace folio::localdb {

namespace {

struct Keyword {
  int code;
  std::u16string_view text;
};

// In the order the keywords are compared.
constexpr Keyword kTypes[] = {
    {kTypeInt, u"INT"},   {kTypeDecimal, u"DECIMAL"}, {kTypeDate, u"DATE"}, {kTypeBlob, u"BLOB"},
    {kTypeUrl, u"URL"},   {kTypeLong, u"LONG"},       {kTypeChar, u"CHAR"}, {kTypeString, u"STRING"},
};
constexpr Keyword kStatuses[] = {
    {kRowInsert, u"INSERT"}, {kRowUpdate, u"UPDATE"}, {kRowDelete, u"DELETE"}, {kRowNormal, u"NORMAL"}};

}  // namespace

int TypeCodeFromKeyword(std::u16string_view keyword) {
  for (const Keyword& k : kTypes)
    if (core::WcsIEqualAscii(keyword, k.text)) return k.code;
  return kTypeString;
}

std::u16string_view KeywordFromTypeCode(int code) {
  for (const Keyword& k : kTypes)
    if (k.code == code) return k.text;
  return {};
}

int RowStatusFromKeyword(std::u16string_view keyword) {
  for (const Keyword& k : kStatuses)
    if (core::WcsIEqualAscii(keyword, k.text)) return k.code;
  return kRowNormal;
}

std::u16string_view KeywordFromRowStatus(int status) {
  for (const Keyword& k : kStatuses)
    if (k.code == status) return k.text;
  return {};
}

}  // namespace folio::localdb
