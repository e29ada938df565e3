// CSV text answers: the stream loader fed chunk by chunk, the loader of a
// type-2 packet body, and the result line that ends either.
//
// The text is narrow, in the control's code page, cut into lines at LF with
// backslash as escape character and quotes recognised (an LF inside quotes
// does not end a line; CRs outside quotes are dropped). In order: an
// optional constant line "constantkey:" name=value,..., the header line (on
// an append a marker line in its place), the rows, then an empty line and
// the result line "SUCC,..." or "FAIL,..." whose fifth field is a message.
// The text ends at a NUL byte.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "answer_text.h"
#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/answer_loader.h"
#include "dataset/data_header.h"
#include "dataset/record_store.h"

namespace folio::dataset {
namespace {

constexpr std::string_view kConstantKey = "constantkey:";
constexpr std::size_t kMaxConstantName = 62;
constexpr std::size_t kMaxConstantValue = 6142;

bool Blank(std::string_view line) { return line.empty() || line == " " || line == "\t"; }

// The lines of a whole text, as the stream loader cuts them but without the
// length cap.
std::vector<std::string> Lines(std::string_view text, UINT codePage) {
  common::SplitRule rule;
  rule.quoteAware = true;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  return common::SplitText<char>(text, "\n", '\\', rule);
}

// The values of a row line, as the record store cuts them.
int FieldCount(std::string_view line, UINT codePage) {
  common::SplitRule rule;
  rule.quoteAware = true;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  int separators = 0;
  common::TextSplitter<char>(",", '\\', rule).Feed(line.data(), line.size(), true,
                                                     [&separators](std::string_view) { ++separators; });
  return separators + 1;
}

LoadEvent Event(LoadEvent::Kind kind, LoadNotice notice = LoadNotice::kLoadStarted, long value = 0,
                std::u16string text = {}) {
  return {kind, notice, value, std::move(text)};
}

}  // namespace

bool AnswerLoader::LoadCsvStream(std::string_view bytes, bool buffered, LoadEvents& events) {
  const std::size_t nul = bytes.find('\0');
  const bool textEnds = nul != std::string_view::npos;
  if (textEnds) bytes = bytes.substr(0, nul);
  auto line = [this, &events](std::string_view l) {
    if (m_csvPhase == CsvPhase::kDone || !CsvLineFits(l.size(), events)) return;
    CsvLine(l, events);
    // A line with LFs inside quotes spans as many lines of the answer.
    m_csvLine += 1 + static_cast<int>(std::count(l.begin(), l.end(), '\n'));
  };
  const std::size_t consumed = m_csvLines.Feed(bytes.data(), bytes.size(), textEnds, line);
  // The line still being cut is refused once it passes the limit, before
  // the rest of it is downloaded.
  if (m_csvPhase != CsvPhase::kDone && !m_ended) CsvLineFits(m_csvLines.Pending().size(), events);
  if (m_ended) {
    m_buffer.Clear();
  } else if (textEnds) {
    // Nothing after the NUL is text; a line it cuts short never loads.
    m_buffer.Clear();
    m_csvPhase = CsvPhase::kDone;
  } else if (buffered) {
    m_buffer.Consume(consumed);
  } else {
    // A character cut in two by the chunk's end waits for the rest.
    try {
      m_buffer.Append(bytes.data() + consumed, bytes.size() - consumed);
    } catch (const std::bad_alloc&) {
      LoadFailure(kErrorNoResources, {}, events);
      return true;
    }
  }
  return m_ended;
}

// The end of the answer. A last line without its LF is read when it is
// whole: a header or result line, or a row with a value for every column.
// An answer that ends inside quotes (an apostrophe or a double quote that
// opened a quoted run never closed, taking the lines after it along), or
// whose last row lacks values, was cut short: the load fails and names the
// line, rather than end as a success with rows missing.
void AnswerLoader::CsvEnd(LoadEvents& events) {
  if (m_ended || m_csvPhase == CsvPhase::kDone) return;
  const std::string_view rest = m_buffer.View();
  m_csvLines.Feed(rest.data(), rest.size(), true, [this, &events](std::string_view l) {
    if (m_csvPhase == CsvPhase::kDone || !CsvLineFits(l.size(), events)) return;
    CsvLine(l, events);
    m_csvLine += 1 + static_cast<int>(std::count(l.begin(), l.end(), '\n'));
  });
  m_buffer.Clear();
  if (m_ended || m_csvPhase == CsvPhase::kDone) return;
  const std::u16string where = u"Line " + core::FormatInt(m_csvLine) + u": ";
  if (m_csvLines.InQuotes()) {
    LoadFailure(kErrorLoadFormat, where + u"a quoted value that begins here is never closed", events);
    return;
  }
  if (!CsvLineFits(m_csvLines.Pending().size(), events)) return;
  const std::string last(m_csvLines.Pending());
  m_csvLines.Reset();
  if (last.empty()) return;
  if (m_csvPhase == CsvPhase::kRows && !m_csvDropNext && !Blank(last)) {
    int columns = 0;
    for (int c = 0; c < m_store->GetColumnCount(); ++c) {
      int type = 0, property = 0, size = 0, decimals = 0;
      m_store->GetColumnInfo(c, nullptr, &type, &property, &size, &decimals);
      if (property != kPropConst) ++columns;
    }
    const int values = FieldCount(last, m_context.codePage);
    if (values < columns) {
      LoadFailure(kErrorLoadFormat,
                  where + u"the answer ends in a row of " + core::FormatInt(values) + u" of " +
                      core::FormatInt(columns) + u" values",
                  events);
      return;
    }
  }
  CsvLine(last, events);
}

bool AnswerLoader::CsvLineFits(std::size_t length, LoadEvents& events) {
  if (length <= kMaxAnswerLine) return true;
  m_csvLines.Reset();
  m_csvPhase = CsvPhase::kDone;
  LoadFailure(kErrorLoadFormat,
              u"Line " + core::FormatInt(m_csvLine) + u": the line is longer than " +
                  core::FormatInt(static_cast<long long>(kMaxAnswerLine >> 20)) +
                  u" MB, the most a line of an answer may be",
              events);
  return false;
}

void AnswerLoader::CsvLine(std::string_view line, LoadEvents& events) {
  switch (m_csvPhase) {
    case CsvPhase::kDone: return;
    case CsvPhase::kFirstLine:
    case CsvPhase::kHeader:
      // Blank lines before the header are skipped; after an empty line a
      // FAIL or SUCC line is the result line.
      if (Blank(line)) {
        if (line.empty()) m_csvAfterEmpty = true;
        return;
      }
      if (m_csvAfterEmpty) {
        std::string first = answer::FirstField(line, m_context.codePage);
        if (core::StrIEqualAscii(first, "FAIL") || core::StrIEqualAscii(first, "SUCC")) {
          std::string text(line);
          OnResultLine(&text, events);
          m_csvPhase = CsvPhase::kDone;
          return;
        }
      }
      if (m_csvPhase == CsvPhase::kFirstLine && !m_append && answer::BeginsNoCase(line, kConstantKey)) {
        AddConstantColumns(line);
        m_csvPhase = CsvPhase::kHeader;
        return;
      }
      m_csvPhase = CsvHeaderLine(line, events) ? CsvPhase::kRows : CsvPhase::kDone;
      return;
    case CsvPhase::kRows:
      if (m_csvDropNext) {
        m_csvDropNext = false;
        if (!line.empty()) return;
      }
      if (line.empty()) {
        m_csvPhase = CsvPhase::kResultNext;
        return;
      }
      if (line == " " || line == "\t") return;
      CsvRow(line);
      return;
    case CsvPhase::kResultNext:
      // Runs of blank lines lead to the result line; it is waited for.
      if (Blank(line)) return;
      {
        std::string text(line);
        OnResultLine(&text, events);
      }
      m_csvPhase = CsvPhase::kDone;
      return;
  }
}

// The header line, or on an append the line in its place. False when the
// load has failed.
bool AnswerLoader::CsvHeaderLine(std::string_view line, LoadEvents& events) {
  if (m_append) {
    const bool noHeader = answer::BeginsNoCase(line, "noheader");
    const bool useTitle = answer::BeginsNoCase(line, "usetitle");
    // After a load in the single-stream older framing only a marker or "4.0"
    // follows. That is the header text the load began with: what this
    // answer set meanwhile (a packet's "50", an earlier table's header
    // line) depends on how the answer was cut into chunks.
    if (m_headerTextBefore == "4.0" && !noHeader && !useTitle && line != "4.0") {
      LoadFailure(kErrorFormatMismatch, {}, events);
      return false;
    }
    m_csvDropNext = useTitle;
    return true;
  }
  const std::vector<HeaderColumn> columns = ParseDataHeader(line, m_context.codePage, HeaderDialect::kCsvLine);
  // Refused whole, before a column is made (the constants count too).
  if (const long long all = static_cast<long long>(columns.size()) + m_store->GetColumnCount(); TooManyColumns(all)) {
    LoadFailure(kErrorLoadFormat, u"the header has " + TooManyColumnsText(all), events);
    return false;
  }
  m_headerText.assign(line);
  for (const HeaderColumn& column : columns) AddHeaderColumn(*m_store, column);
  Layout(events);
  return true;
}

void AnswerLoader::AddConstantColumns(std::string_view line) {
  common::SplitRule rule;
  rule.codePage = m_context.codePage == CP_ACP ? GetACP() : m_context.codePage;
  common::TextSplitter<char> items(",", '\\', rule);
  auto item = [this](std::string_view it) {
    const std::size_t eq = it.find('=');
    if (eq == std::string_view::npos) return;
    std::string name(it.substr(0, eq)), value(it.substr(eq + 1));
    common::TxtUnquoteTrimA(name.data(), true);
    common::TxtUnquoteTrimA(value.data(), true);
    std::u16string wideName = Wide(name.c_str(), kMaxConstantName);
    std::u16string wideValue = Wide(value.c_str(), kMaxConstantValue);
    m_store->AddConstColumn(wideName.c_str(), wideValue.c_str());
  };
  items.Whole(line.substr(kConstantKey.size()), item);
}

// The line is zero-terminated (the cutter's token, or a string).
void AnswerLoader::CsvRow(std::string_view line) {
  // A line the store cannot take (no columns) adds no row.
  m_store->AppendRowTextA(m_context.codePage, line.data(), kRowNormal, 0);
}

int AnswerLoader::LoadCsvBody(std::string_view body, LoadEvents& events) {
  body = body.substr(0, body.find('\0'));
  if (body.empty() || body.find('\n') == std::string_view::npos) return 0;
  // In a Reset's answer the first table declares the columns and later
  // ones append to them.
  if (!m_appendLoad) m_append = m_dataSets > 0;
  std::vector<std::string> lines = Lines(body, m_context.codePage);
  std::size_t i = 0, end = lines.size();
  if (!lines.empty() && !lines[0].empty() && !m_append && answer::BeginsNoCase(lines[0], kConstantKey)) {
    AddConstantColumns(lines[0]);
    i = 1;
  }
  if (i < end) {
    if (lines[i].empty()) {
      OnResultLine(i + 1 < end ? &lines[i + 1] : nullptr, events);
      return 0;
    }
    if (!CsvHeaderLine(lines[i], events)) return 0;
    i += m_csvDropNext ? 2 : 1;
    m_csvDropNext = false;
  }
  // A last line without its LF does not load, nor an empty line before it.
  std::size_t rowsEnd = end;
  if (body.back() != '\n' && rowsEnd > i) {
    --rowsEnd;
    if (rowsEnd > i && lines[rowsEnd - 1].empty()) --rowsEnd;
  }
  for (std::size_t j = i; j < rowsEnd; ++j) {
    if (lines[j].empty()) {
      OnResultLine(j + 1 < rowsEnd ? &lines[j + 1] : nullptr, events);
      return 0;
    }
    CsvRow(lines[j]);
  }
  return 1;
}

int AnswerLoader::OnResultLine(const std::string* line, LoadEvents& events) {
  std::vector<std::string> fields;
  if (line) fields = answer::Fields(*line, m_context.codePage);
  const std::string first = fields.empty() ? std::string() : fields[0];
  const bool fail = core::StrIEqualAscii(first, "FAIL");
  const bool success = core::StrIEqualAscii(first, "SUCC");
  events.push_back(Event(LoadEvent::kStatus, LoadNotice::kLoadStarted, 2));
  if (fail || success) {
    events.push_back(Event(LoadEvent::kReportError, LoadNotice::kLoadStarted, kErrorServerMessage,
                           fields.size() > 4 ? Wide(fields[4]) : std::u16string()));
  } else {
    events.push_back(Event(LoadEvent::kReportError, LoadNotice::kLoadStarted, kErrorLoadFormat));
  }
  const bool moved = SettleCurrentRow(!fail && !success);
  m_lastLoadResult = success ? S_OK : E_FAIL;
  if (m_loading) TellSinks(events, moved);
  TellPage(events, success);
  if (moved) PageRowPosition(events);
  // A result line ends the load: nothing after it is read.
  m_ended = true;
  return 1;
}

}  // namespace folio::dataset
