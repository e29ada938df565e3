#include "localdb/sql_files.h"

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::localdb {

namespace {

bool IsWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
         c >= 0x80;
}

// The index just past `what` found from `from`; the end when it is not there.
size_t Through(std::u16string_view sql, size_t from, std::u16string_view what) {
  const size_t at = sql.find(what, from);
  return at == std::u16string_view::npos ? sql.size() : at + what.size();
}

// Past the quoted text or quoted name that starts at `i` (a doubled quote
// inside stands for itself); one never closed runs to the end.
size_t PastQuoted(std::u16string_view sql, size_t i) {
  const char16_t quote = sql[i];
  if (quote == u'[') return Through(sql, i + 1, u"]");
  for (size_t j = i + 1; j < sql.size(); ++j) {
    if (sql[j] != quote) continue;
    if (j + 1 < sql.size() && sql[j + 1] == quote) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return sql.size();
}

}  // namespace

bool StatementsNameFiles(std::u16string_view sql) {
  bool atStart = true;  // no word of the statement read yet
  bool vacuum = false;  // the statement is a VACUUM
  size_t i = 0;
  while (i < sql.size()) {
    const char16_t c = sql[i];
    const char16_t next = i + 1 < sql.size() ? sql[i + 1] : u'\0';
    if (c == u'-' && next == u'-') {
      i = Through(sql, i + 2, u"\n");
    } else if (c == u'/' && next == u'*') {
      i = Through(sql, i + 2, u"*/");
    } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      atStart = false;
      i = PastQuoted(sql, i);
    } else if (c == u'{') {
      // An ODBC escape ("{fn ...}", "{oj ...}", "{call ...}", "{?= call
      // ...}"): the driver hands SQLite what it holds, so its first word
      // may be the statement's.
      ++i;
      while (i < sql.size() && (core::IsAsciiSpace(sql[i]) || sql[i] == u'?' || sql[i] == u'=')) ++i;
      size_t end = i;
      while (end < sql.size() && IsWordChar(sql[end])) ++end;
      const std::u16string_view word = sql.substr(i, end - i);
      if (core::WcsIEqualAscii(word, u"fn") || core::WcsIEqualAscii(word, u"oj") || core::WcsIEqualAscii(word, u"call"))
        i = end;
    } else if (c == u'}') {
      ++i;
    } else if (c == u';') {
      atStart = true;
      vacuum = false;
      ++i;
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < sql.size() && IsWordChar(sql[end])) ++end;
      const std::u16string_view word = sql.substr(i, end - i);
      if (atStart) {
        if (core::WcsIEqualAscii(word, u"ATTACH") || core::WcsIEqualAscii(word, u"DETACH")) return true;
        vacuum = core::WcsIEqualAscii(word, u"VACUUM");
      } else if (vacuum && core::WcsIEqualAscii(word, u"INTO")) {
        return true;
      }
      atStart = false;
      i = end;
    } else {
      if (!core::IsAsciiSpace(c)) atStart = false;
      ++i;
    }
  }
  return false;
}

}  // namespace folio::localdb
