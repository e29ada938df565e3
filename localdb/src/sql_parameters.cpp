#include "localdb/sql_parameters.h"

namespace folio::localdb {

namespace {

bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

}  // namespace

bool SubstituteSqlParameters(std::u16string& sql, const std::function<bool(std::u16string_view name)>& bind) {
  if (sql.empty()) return true;
  std::u16string out;
  out.reserve(sql.size());
  const size_t n = sql.size();
  bool inQuote = false;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = sql[i];
    const char16_t next = i + 1 < n ? sql[i + 1] : u'\0';
    if (inQuote) {
      // Quoted text is copied as it is, line breaks and "--" included.
      if (c == u'\'') inQuote = false;
      out.push_back(c);
      continue;
    }
    if (c == u'\'') {
      inQuote = true;
      out.push_back(c);
    } else if (c == u'-' && next == u'-') {
      // A line comment runs to the end of its line; with the line break it
      // stands for one blank.
      size_t end = sql.find_first_of(u"\r\n", i);
      if (end == std::u16string::npos) break;
      i = end;
      if (sql[i] == u'\r' && i + 1 < n && sql[i + 1] == u'\n') ++i;
      out.push_back(u' ');
    } else if (c == u'/' && next == u'*') {
      // A block comment stands for one blank; an unclosed one runs to the end.
      size_t end = sql.find(u"*/", i + 2);
      if (end == std::u16string::npos) break;
      i = end + 1;
      out.push_back(u' ');
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && next == u'\n') ++i;
      out.push_back(u' ');
    } else if (c == u':') {
      size_t end = i + 1;
      while (end < n && IsNameChar(sql[end])) ++end;
      if (!bind(std::u16string_view(sql).substr(i + 1, end - i - 1))) return false;
      out.push_back(u'?');
      i = end - 1;
    } else {
      out.push_back(c);
    }
  }
  sql = std::move(out);
  return true;
}

}  // namespace folio::localdb
