#include "grid/export/export_html.h"

#include <algorithm>
#include <cstring>

#include "com/global_memory.h"
#include "common/colors.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "win/clipboard.h"

namespace folio::grid {

namespace {

// Place counts are written as that many zeros: at most this many.
constexpr int kMostPlaces = 30;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The leading decimal number of a text (sign allowed), clamped to a range
// that no count of the documents leaves.
long DecimalOf(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), 1000000L);
  return negative ? -n : n;
}

std::string Zeros(long places) { return std::string(static_cast<size_t>(std::clamp(places, 0L, long{kMostPlaces})), '0'); }

// A column's format (vur_columntype, vur_summarytype): its kind and up to
// two arguments, split at ':' with blanks dropped. One reader for every form.
struct ColumnFormat {
  std::string kind;
  std::vector<std::string> args;
};

ColumnFormat ReadColumnFormat(std::u16string_view format) {
  ColumnFormat read;
  std::string part;
  std::vector<std::string> parts;
  for (char c : core::ToNarrow(format, CP_ACP)) {
    if (c == ' ') continue;
    if (c == ':') {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  parts.push_back(part);
  read.kind = parts[0];
  for (size_t i = 1; i < parts.size() && read.args.size() < 2; ++i) read.args.push_back(parts[i]);
  return read;
}

// The places of a decimal count: trimmed counts take the digits the cell
// shows after its first '.', round counts (n * 100 + 100) stand for n.
long Places(long decimals, const std::string& cellText) {
  if ((static_cast<unsigned long>(decimals) & 0x7FFF0000UL) == 0x7FFF0000UL) {
    decimals = 0;
    const size_t dot = cellText.find('.');
    if (dot != std::string::npos)
      for (size_t i = dot + 1; i < cellText.size() && cellText[i] != '.'; ++i)
        if (cellText[i] != ' ') ++decimals;
  }
  if (decimals > 99) decimals = decimals / 100 - 1;
  return std::clamp(decimals, 0L, long{kMostPlaces});
}

std::string Fraction(long decimals, const std::string& cellText) {
  const long places = Places(decimals, cellText);
  return places > 0 ? "." + Zeros(places) : std::string();
}

}  // namespace

std::string NumberFormatText(NumberFormatForm form, const NumberFormatInputs& in) {
  const bool v97 = form == NumberFormatForm::kExcel97;
  const std::string text = v97 ? "vnd.ms-excel.numberformat:@" : "mso-number-format:'@';";
  if (in.format.empty()) {
    if (in.summary) return text;
    if (in.dataType == 2 || in.dataType == 9) return v97 ? "vnd.ms-excel.numberformat:#,##0" : "mso-number-format:'#,##0_ ';";
    if (in.dataType == 3) {
      const std::string fraction = Fraction(in.decimals >= 0 ? in.decimals : in.dataScale, in.cellText);
      return v97 ? "vnd.ms-excel.numberformat:#,##0" + fraction : "mso-number-format:'#,##0" + fraction + "_ ';";
    }
    return text;
  }
  const ColumnFormat format = ReadColumnFormat(in.format);
  const std::string& kind = format.kind;
  if (EqualNoCase(kind, "general")) return v97 ? "vnd.ms-excel.numberformat:general" : "mso-number-format:general;";
  if (EqualNoCase(kind, "text")) return text;
  if (EqualNoCase(kind, "number") && format.args.size() == 2) {
    const bool plain = EqualNoCase(format.args[1], "false");
    const std::string fraction = Fraction(in.decimals >= 0 ? in.decimals : DecimalOf(format.args[0]), in.cellText);
    if (v97) return std::string("vnd.ms-excel.numberformat:") + (plain ? "0" : "#,##0") + fraction;
    return std::string("mso-number-format:'") + (plain ? "0" : "#,##0") + fraction + "_ ';";
  }
  if (EqualNoCase(kind, "currency") && format.args.size() == 2) {
    const std::string& symbol = format.args[1];
    const long places = std::clamp(DecimalOf(format.args[0]), 0L, long{kMostPlaces});
    const std::string fraction = places > 0 ? "." + Zeros(places) : std::string();
    std::string number;
    if (symbol == "\\") number = v97 ? "\\#,##0" : "\\0022\\\\\\0022#,##0";
    else if (symbol == "$") number = v97 ? "$#,##0" : "\\$#,##0";
    else if (EqualNoCase(symbol, "us$")) number = v97 ? "\"US$\"#,##0" : "\\0022US$\\0022#,##0";
    else number = "#,##0";
    if (v97) return "vnd.ms-excel.numberformat:" + number + fraction;
    return "mso-number-format:'" + number + fraction + "';";
  }
  if (EqualNoCase(kind, "percent")) {
    const long places = format.args.empty() ? 0 : std::clamp(DecimalOf(format.args[0]), -1L, long{kMostPlaces});
    if (v97) return places > 0 ? "vnd.ms-excel.numberformat:0." + Zeros(places) + "%" : "vnd.ms-excel.numberformat:0%";
    return places > 0 ? "mso-number-format:'0\\." + Zeros(places) + "%';" : "mso-number-format:'0%';";
  }
  if (EqualNoCase(kind, "date") && form != NumberFormatForm::kViroza) {
    if (!format.args.empty() && DecimalOf(format.args[0]) == 1) return "mso-number-format:'0022'''0022'#','#'#0'.00';";
    return "mso-number-format:'@';";
  }
  return std::string();
}

OfficeNumberFormatParts ReadOfficeNumberFormat(std::u16string_view formatText, int dataType, int decimals,
                                               const std::string& cellText) {
  OfficeNumberFormatParts out;
  if (formatText.empty()) {
    if (dataType == 2 || dataType == 3) {
      const size_t dot = cellText.rfind('.');
      out.decimals = dot == std::string::npos ? 0 : static_cast<int>(std::min<size_t>(cellText.size() - dot - 1, kMostPlaces));
    }
    return out;
  }
  const ColumnFormat format = ReadColumnFormat(formatText);
  const std::string& kind = format.kind;
  if (EqualNoCase(kind, "general") || EqualNoCase(kind, "text")) {
    out.name = EqualNoCase(kind, "general") ? "general" : "text";
  } else if (EqualNoCase(kind, "number") && format.args.size() == 2) {
    out.name = "number";
    out.decimals = static_cast<int>(Places(decimals >= 0 ? decimals : DecimalOf(format.args[0]), cellText));
    out.option = EqualNoCase(format.args[1], "false") ? 0 : 1;
  } else if (EqualNoCase(kind, "currency") && format.args.size() == 2) {
    const std::string& symbol = format.args[1];
    out.name = "currency";
    out.decimals = static_cast<int>(std::clamp(DecimalOf(format.args[0]), 0L, long{kMostPlaces}));
    out.option = symbol == "\\" ? 1 : symbol == "$" ? 2 : EqualNoCase(symbol, "us$") ? 3 : 0;
  } else if (EqualNoCase(kind, "percent")) {
    out.name = "percent";
    out.decimals =
        format.args.empty() ? 0 : static_cast<int>(std::clamp(DecimalOf(format.args[0]), 0L, long{kMostPlaces}));
  } else if (EqualNoCase(kind, "date")) {
    out.name = "date";
    out.option = !format.args.empty() && format.args[0] == "1" ? 1 : 0;
  }
  return out;
}

std::string CssFromTitleKey(std::string_view text, int mode) {
  if (mode == 1) {
    const std::string c(text);
    return "border-left:solid " + c + ";border-top:solid " + c + ";border-right:solid " + c + ";border-bottom:solid " +
           c;
  }
  static const std::pair<const char*, const char*> kKeys[] = {
      {"font-face", "font-family:"},
      {"font-size", "font-size:"},
      {"font-color", "color:"},
      {"font-bold", "font-weight:700;"},
      {"font-italic", "font-style:italic;"},
      {"font-underline", "text-decoration:underline;text-underline-style:single;"},
      {"bgcolor", "background:"},
      {"align", "text-align:"},
      {"line-width", "border:"},
  };
  for (const auto& [key, css] : kKeys)
    if (EqualNoCase(text, key)) return css;
  return std::string(text);
}

std::string HtmlColor(COLORREF color) {
  const core::Bstr text = core::Bstr::Attach(common::ColorToHexText(color));
  return core::ToNarrow(text.view(), CP_ACP);
}

std::string DocumentHead(UINT codePage) {
  char charset[32] = {};
  common::GetCharsetName(codePage, charset);
  return std::string("<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=") + charset + "\">";
}

namespace {

// One title entry read: its pairs and bare keywords in order, and the
// `value` and `skiprow` it names. A pair not closed by ';' is dropped.
struct TitleEntry {
  struct Item {
    std::string name;
    std::string value;
    bool pair = false;
  };
  std::vector<Item> items;
  bool hasValue = false, hasSkip = false;
  std::string value;
  int skip = 0;
  // Every pair and bare key in order, `value` and `skiprow` among them, and
  // whether the last one ended was `skiprow` (the book's title rows need
  // both).
  std::vector<Item> all;
  bool endsWithSkip = false;
};

TitleEntry ReadTitleEntry(std::string_view text) {
  TitleEntry entry;
  std::string name, value;
  bool readingValue = false;
  for (char c : text) {
    const bool inValueText = readingValue && EqualNoCase(name, "value");
    if (c == ' ' && !inValueText) continue;
    if (c == ':') {
      // A ':' in a value starts a new pair with what was read as its name.
      if (readingValue) name = value;
      value.clear();
      readingValue = true;
      continue;
    }
    if (c == ';') {
      entry.all.push_back({name, readingValue ? value : std::string(), readingValue});
      entry.endsWithSkip = EqualNoCase(name, "skiprow");
      if (!readingValue) {
        entry.items.push_back({name, "", false});
      } else if (EqualNoCase(name, "value")) {
        entry.hasValue = true;
        entry.value = value;
      } else if (EqualNoCase(name, "skiprow")) {
        entry.hasSkip = true;
        entry.skip = static_cast<int>(std::clamp(DecimalOf(value), 0L, 65535L));
      } else {
        entry.items.push_back({name, value, true});
      }
      name.clear();
      value.clear();
      readingValue = false;
      continue;
    }
    (readingValue ? value : name) += c;
  }
  return entry;
}

// A title's text in a cell: line feeds as "<BR>" (each a further row),
// blanks as spacerun spans.
std::string TitleCellText(const std::string& value, int* rows) {
  std::string out;
  for (char c : value) {
    if (c == '\n') {
      out += "<BR>";
      ++*rows;
    } else if (c == ' ') {
      out += "<span style='mso-spacerun:yes'>&nbsp</span>";
    } else {
      out += c;
    }
  }
  return out;
}

// The title's own row and the empty rows after it, as many as the sheet
// still holds.
void SkipRows(std::string& out, int skip, int* rows) {
  ++*rows;
  const int room = std::clamp(kTitleSheetRows - *rows, 0, skip);
  *rows += room;
  for (int i = 0; i < room; ++i) out += "<TR><TD></TD></TR>";
}

}  // namespace

OfficeTitleParts ReadOfficeTitle(std::string_view text) {
  const TitleEntry entry = ReadTitleEntry(text);
  OfficeTitleParts out;
  for (const TitleEntry::Item& item : entry.all) {
    out.keys.push_back({item.name, item.value, !item.pair});
    if (item.name == "value") out.text = item.value;
    if (EqualNoCase(item.name, "font-size")) out.fontSize = static_cast<int>(std::clamp(DecimalOf(item.value), 0L, 409L));
  }
  if (entry.endsWithSkip) {
    out.endsWithSkip = true;
    out.skip = entry.all.back().pair ? static_cast<int>(std::clamp(DecimalOf(entry.all.back().value), 0L, 65535L)) : 0;
  }
  return out;
}

TitleDocument BuildTitleDocument(const std::vector<std::u16string>& titles, int colspan, UINT codePage) {
  TitleDocument doc;
  std::vector<TitleEntry> entries;
  std::string& out = doc.text;
  out = DocumentHead(codePage) + "<STYLE>";
  for (size_t i = 0; i < titles.size(); ++i) {
    entries.push_back(ReadTitleEntry(core::ToNarrow(titles[i], codePage)));
    out += "." + std::to_string(i) + "{mso-number-format:\"@\";vertical-align:middle;";
    for (const TitleEntry::Item& item : entries.back().items) {
      if (!item.pair) out += CssFromTitleKey(item.name, 0);
      else if (EqualNoCase(item.name, "line-color")) out += CssFromTitleKey(item.value, 1) + ";";
      else out += CssFromTitleKey(item.name, 0) + item.value + ";";
    }
    out += "}";
  }
  out += "</STYLE></HEAD><BODY><TABLE>";
  for (size_t i = 0; i < entries.size() && doc.rows < kTitleSheetRows; ++i) {
    out += "<TR><TD colspan=" + std::to_string(colspan) + " class=" + std::to_string(i) + ">";
    out += TitleCellText(entries[i].value, &doc.rows);
    out += "</TD></TR>";
    SkipRows(out, entries[i].skip, &doc.rows);
  }
  out += "</TABLE></BODY></HTML>";
  return doc;
}

std::string FontSizeCode(long points) {
  return points <= 7 ? "1" : points == 8 ? "2" : points <= 11 ? "3" : points <= 14 ? "4" : points <= 20 ? "5" : points <= 27 ? "6" : "7";
}

TitleDocument BuildTitleDocument97(const std::vector<std::u16string>& titles, int colspan, UINT codePage) {
  TitleDocument doc;
  std::string& out = doc.text;
  out = DocumentHead(codePage) + "</HEAD><BODY><TABLE>";
  // Carried from entry to entry: what an entry does not name stays.
  std::string size, face, align, color, background, value;
  int skip = 0;
  for (const std::u16string& title : titles) {
    if (doc.rows >= kTitleSheetRows) break;
    const TitleEntry entry = ReadTitleEntry(core::ToNarrow(title, codePage));
    bool bold = false, italic = false, underline = false;
    for (const TitleEntry::Item& item : entry.items) {
      if (!item.pair) {
        bold = bold || EqualNoCase(item.name, "font-bold");
        italic = italic || EqualNoCase(item.name, "font-italic");
        underline = underline || EqualNoCase(item.name, "font-underline");
      } else if (EqualNoCase(item.name, "font-size")) {
        size = item.value;
      } else if (EqualNoCase(item.name, "font-face")) {
        face = item.value;
      } else if (EqualNoCase(item.name, "align")) {
        align = item.value;
      } else if (EqualNoCase(item.name, "font-color")) {
        color = item.value;
      } else if (EqualNoCase(item.name, "bgcolor")) {
        background = item.value;
      }
    }
    if (entry.hasValue) value = entry.value;
    if (entry.hasSkip) skip = entry.skip;
    std::string code = "3";
    if (!size.empty()) {
      const long n = DecimalOf(size.substr(0, size.size() >= 2 ? size.size() - 2 : 0));
      code = FontSizeCode(n);
    }
    out += "<TR><TD colspan=" + std::to_string(colspan) + " valign=middle align=" + (align.empty() ? "middle" : align) +
           " bgcolor=" + (background.empty() ? "white" : background) + "><FONT face=" +
           (face.empty() ? core::ToNarrow(u"돋움", codePage) : face) + " color=\"" + (color.empty() ? "black" : color) +
           "\" size=\"" + code + "\">";
    out += std::string(bold ? "<B>" : "") + (italic ? "<I>" : "") + (underline ? "<U>" : "");
    out += TitleCellText(value, &doc.rows);
    out += std::string(bold ? "</B>" : "") + (italic ? "</I>" : "") + (underline ? "</U>" : "");
    out += "</FONT></TD></TR>";
    SkipRows(out, skip, &doc.rows);
  }
  out += "</TABLE></BODY></HTML>";
  return doc;
}

int PasteDocument(const std::string& text, HWND window, const std::function<HRESULT()>& paste,
                  const std::function<void()>& quit) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    quit();
    return 0;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  bool handed = false;
  if (OpenClipboard(window)) {
    EmptyClipboard();
    handed = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  if (FAILED(paste())) {
    if (!handed) GlobalFree(block);
    quit();
    return 0;
  }
  if (!handed) GlobalFree(block);
  return 1;
}

}  // namespace folio::grid
