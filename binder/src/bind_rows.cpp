// The property page's reading and writing of BindInfo.
#include "binder/bind_rows.h"

#include <optional>

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::binder {

namespace {

std::u16string WithoutBlanks(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (!core::IsLineBlank(c)) out += c;
  return out;
}

// Position of `needle` in `text` from `from` on, ASCII case ignored.
size_t FindNoCase(std::u16string_view text, std::u16string_view needle, size_t from = 0) {
  for (size_t i = from; i + needle.size() <= text.size(); ++i)
    if (core::WcsIEqualAscii(text.substr(i, needle.size()), needle)) return i;
  return std::u16string_view::npos;
}

size_t CountNoCase(std::u16string_view text, std::u16string_view needle) {
  size_t count = 0;
  for (size_t at = FindNoCase(text, needle); at != std::u16string_view::npos;
       at = FindNoCase(text, needle, at + needle.size()))
    ++count;
  return count;
}

// One binding's text (between "<C>" and "</C>") as a row, or nothing when
// the page would not write it so: a name it has no field for, a ReadOnly
// anywhere but at the end, a text without pairs.
std::optional<BindRow> ReadRow(std::u16string_view text) {
  BindRow row;
  text = core::Trim(text, core::kLineBlanks);
  const size_t readOnly = FindNoCase(text, u"readonly");
  if (readOnly != std::u16string_view::npos) {
    if (readOnly + 8 != text.size()) return std::nullopt;
    row.readOnly = true;
    text = core::Trim(text.substr(0, readOnly), core::kLineBlanks);
  }
  if (text.empty()) return std::nullopt;
  while (!text.empty()) {
    const size_t equal = text.find(u'=');
    if (equal == std::u16string_view::npos) return std::nullopt;
    const std::u16string name = WithoutBlanks(text.substr(0, equal));
    std::u16string_view rest = text.substr(equal + 1);
    while (!rest.empty() && core::IsLineBlank(rest.front())) rest.remove_prefix(1);
    std::u16string value;
    if (rest.find(u'=') == std::u16string_view::npos) {
      value = WithoutBlanks(rest);
      text = {};
    } else {
      // A value ends at the first blank of any kind (a tab or a line break
      // as well as a space): what is read must read the same once written.
      size_t space = 0;
      while (space < rest.size() && !core::IsLineBlank(rest[space])) ++space;
      value = std::u16string(rest.substr(0, space));
      text = rest.substr(space);
    }
    std::u16string* field = nullptr;
    if (core::WcsIEqualAscii(name, u"col")) field = &row.column;
    else if (core::WcsIEqualAscii(name, u"ctrl")) field = &row.control;
    else if (core::WcsIEqualAscii(name, u"param")) field = &row.param;
    else if (core::WcsIEqualAscii(name, u"action")) field = &row.action;
    else if (core::WcsIEqualAscii(name, u"limit")) field = &row.limit;
    else if (core::WcsIEqualAscii(name, u"disable")) field = &row.disable;
    else if (core::WcsIEqualAscii(name, u"enable")) field = &row.enable;
    if (!field) return std::nullopt;
    *field = std::move(value);
  }
  // Pairs without a value write nothing, and a value holding a binding's
  // mark would end or start one once written: such a binding is kept as text.
  const std::u16string* values[] = {&row.column, &row.control, &row.param, &row.action,
                                    &row.limit,  &row.disable, &row.enable};
  bool any = false;
  for (const std::u16string* value : values) {
    if (FindNoCase(*value, u"<C>") != std::u16string_view::npos ||
        FindNoCase(*value, u"</C>") != std::u16string_view::npos)
      return std::nullopt;
    any = any || !value->empty();
  }
  if (!any) return std::nullopt;
  return row;
}

// Whether the row, once written, reads back as itself: one binding with
// the same values (a value's own blanks or marks could otherwise change
// what the text says).
bool WritesBack(const BindRow& row) {
  const std::u16string written = WriteBindRow(row);
  if (CountNoCase(written, u"<C>") != 1 || CountNoCase(written, u"</C>") != 1) return false;
  std::optional<BindRow> again = ReadRow(std::u16string_view(written).substr(3, written.size() - 7));
  return again && *again == row;
}

void Keep(PageBindings& out, std::u16string_view piece) {
  piece = core::Trim(piece, core::kLineBlanks);
  if (!piece.empty()) out.kept.emplace_back(piece);
}

}  // namespace

PageBindings ReadPageBindings(std::u16string_view text) {
  PageBindings out;
  if (CountNoCase(text, u"<C>") != CountNoCase(text, u"</C>")) {
    Keep(out, text);
    return out;
  }
  size_t at = 0;
  for (;;) {
    const size_t open = FindNoCase(text, u"<C>", at);
    const size_t close = open == std::u16string_view::npos ? open : FindNoCase(text, u"</C>", open + 3);
    if (close == std::u16string_view::npos) {
      Keep(out, text.substr(at));
      break;
    }
    Keep(out, text.substr(at, open - at));
    // A binding with another opening mark inside is kept whole: its marks
    // balance the text's stray closing marks.
    const std::u16string_view inner = text.substr(open + 3, close - open - 3);
    std::optional<BindRow> row;
    if (FindNoCase(inner, u"<C>") == std::u16string_view::npos) row = ReadRow(inner);
    if (row && !WritesBack(*row)) row.reset();
    if (row) out.rows.push_back(*row);
    else Keep(out, text.substr(open, close + 4 - open));
    at = close + 4;
  }
  return out;
}

std::u16string WriteBindRow(const BindRow& row) {
  std::u16string text = u"<C>";
  auto add = [&](std::u16string_view name, const std::u16string& value) {
    if (value.empty()) return;
    text += name;
    text += value;
  };
  add(u"Col=", row.column);
  add(u" Ctrl=", row.control);
  add(u" Param=", row.param);
  add(u" Action=", row.action);
  add(u" Limit=", row.limit);
  add(u" Disable=", row.disable);
  add(u" Enable=", row.enable);
  if (row.readOnly) text += u" ReadOnly";
  return text + u"</C>";
}

std::u16string WritePageBindings(const PageBindings& bindings) {
  std::u16string text;
  auto line = [&](std::u16string_view piece) {
    if (!text.empty()) text += u"\r\n";
    text += piece;
  };
  for (const BindRow& row : bindings.rows) line(WriteBindRow(row));
  for (const std::u16string& piece : bindings.kept) line(piece);
  return text;
}

}  // namespace folio::binder
