#include "office/html_paste.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "html/parser.h"
#include "office/cell_input.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

using html::HtmlNode;

// The most rows or columns one cell may span: a document cannot make the
// paste walk the whole sheet.
constexpr int kMostSpan = 1000;
// The most cells one paste writes, a merged cell's whole area counted: a
// document of a few kilobytes whose cells each span a thousand rows and
// columns cannot ask for hundreds of millions of cells.
constexpr long long kMostPastedCells = 1LL << 20;

const std::u16string* AttributeOf(const HtmlNode& node, std::u16string_view name) {
  for (const auto& a : node.attributes)
    if (a.name == name) return &a.value;
  return nullptr;
}

// CSS text escapes: a backslash and up to six hex digits (and one blank
// after them) is that character; a backslash and any other character is
// that character.
std::u16string Unescape(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    size_t j = i + 1;
    unsigned long code = 0;
    size_t digits = 0;
    for (; j < s.size() && digits < 6; ++j, ++digits) {
      const char16_t c = s[j];
      const int v = core::HexDigitValue(c);
      if (v < 0) break;
      code = code * 16 + static_cast<unsigned long>(v);
    }
    if (digits == 0) {
      out += s[j];
      i = j;
      continue;
    }
    if (j < s.size() && s[j] == u' ') ++j;
    out += code > 0 && code < 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD';
    i = j - 1;
  }
  return out;
}

// "#rrggbb", "#rgb", "rgb(r,g,b)" or one of the basic colour names.
std::optional<Color> ReadColor(std::u16string_view text) {
  std::u16string s = core::ToLowerAscii(core::Trim(text, core::kLineBlanks));
  if (!s.empty() && s[0] == u'#') s.erase(0, 1);
  if (s.size() == 6 || s.size() == 3) {
    Color c = 0;
    bool ok = true;
    for (char16_t ch : s) ok = ok && core::HexDigitValue(ch) >= 0;
    if (ok) {
      if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
      for (char16_t ch : s) c = c * 16 + static_cast<Color>(core::HexDigitValue(ch));
      return c;
    }
  }
  static const std::pair<const char16_t*, Color> kNames[] = {
      {u"black", 0x000000},  {u"white", 0xFFFFFF}, {u"red", 0xFF0000},    {u"green", 0x008000},
      {u"blue", 0x0000FF},   {u"yellow", 0xFFFF00}, {u"gray", 0x808080},  {u"grey", 0x808080},
      {u"silver", 0xC0C0C0}, {u"maroon", 0x800000}, {u"navy", 0x000080},  {u"olive", 0x808000},
      {u"purple", 0x800080}, {u"teal", 0x008080},   {u"lime", 0x00FF00},  {u"aqua", 0x00FFFF},
      {u"fuchsia", 0xFF00FF}, {u"orange", 0xFFA500}};
  for (const auto& [name, color] : kNames)
    if (s == name) return color;
  return std::nullopt;
}

// What a cell's look and text become, built up from the table down.
struct Look {
  CellStyle style;
  bool sameCell = false;  // mso-data-placement:same-cell
};

// "name:value;" declarations onto a look.
void ApplyDeclarations(std::u16string_view text, Look& look) {
  size_t i = 0;
  while (i < text.size()) {
    // A value in quotes may hold ';'.
    size_t end = i;
    char16_t quote = 0;
    for (; end < text.size(); ++end) {
      const char16_t c = text[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u';') {
        break;
      }
    }
    const std::u16string_view declaration = text.substr(i, end - i);
    i = end + 1;
    const size_t colon = declaration.find(u':');
    if (colon == std::u16string_view::npos) continue;
    const std::u16string name = core::ToLowerAscii(core::Trim(declaration.substr(0, colon), core::kLineBlanks));
    const std::u16string_view value = core::Trim(declaration.substr(colon + 1), core::kLineBlanks);
    const std::u16string lower = core::ToLowerAscii(value);
    CellStyle& s = look.style;
    if (name == u"mso-number-format" || name == u"vnd.ms-excel.numberformat") {
      std::u16string_view v = value;
      if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      std::u16string format = Unescape(v);
      if (IsGeneralFormat(format)) format = u"General";
      s.numberFormat = format;
    } else if (name == u"text-align") {
      s.hAlign = lower == u"left" ? HAlign::kLeft : lower == u"center" ? HAlign::kCenter
                 : lower == u"right" ? HAlign::kRight : HAlign::kGeneral;
    } else if (name == u"vertical-align") {
      s.vAlign = lower == u"top" ? VAlign::kTop : lower == u"middle" || lower == u"center" ? VAlign::kCenter
                                                                                            : VAlign::kBottom;
    } else if (name == u"color") {
      if (auto c = ReadColor(value)) s.fontColor = *c;
    } else if (name == u"background" || name == u"background-color") {
      if (auto c = ReadColor(value)) s.fill = *c;
    } else if (name == u"font-family") {
      std::u16string_view first = value.substr(0, value.find(u','));
      first = core::Trim(first, core::kLineBlanks);
      if (first.size() >= 2 && (first.front() == u'\'' || first.front() == u'"')) first = first.substr(1, first.size() - 2);
      s.fontName = std::u16string(first);
    } else if (name == u"font-size") {
      double number = 0;
      size_t used = 0;
      const std::string digits = core::Utf16ToUtf8(lower);
      try {
        number = std::stod(digits, &used);
      } catch (...) {
        used = 0;
      }
      if (used > 0 && std::isfinite(number)) {
        const std::string unit = digits.substr(used);
        if (unit == "px") number *= 0.75;
        if (number >= 1 && number <= 409) s.fontSize = number;
      }
    } else if (name == u"font-weight") {
      s.bold = lower == u"bold" || lower == u"bolder" || (lower.size() == 3 && lower >= u"600" && lower <= u"900");
    } else if (name == u"font-style") {
      s.italic = lower == u"italic" || lower == u"oblique";
    } else if (name == u"text-decoration") {
      s.underline = lower.find(u"underline") != std::u16string::npos;
    } else if (name == u"white-space") {
      s.wrap = lower != u"nowrap";
    } else if (name == u"mso-data-placement") {
      look.sameCell = lower == u"same-cell";
    } else if (name == u"border" || name.rfind(u"border-", 0) == 0) {
      if (name == u"border-collapse" || name == u"border-spacing") continue;
      bool none = lower.find(u"none") != std::u16string::npos || lower == u"0";
      if (none) {
        s.border = Border::kNone;
        continue;
      }
      s.border = Border::kThin;
      // The colour is the last token that reads as one.
      size_t t = 0;
      while (t < value.size()) {
        size_t next = value.find(u' ', t);
        if (next == std::u16string_view::npos) next = value.size();
        if (auto c = ReadColor(value.substr(t, next - t))) s.borderColor = *c;
        t = next + 1;
      }
    }
  }
}

// The STYLE block's rules: ".class" and "td.class" selectors (several
// joined by commas), by class name.
std::map<std::u16string, std::u16string> ReadRules(const std::u16string& css) {
  std::map<std::u16string, std::u16string> rules;
  size_t i = 0;
  while (i < css.size()) {
    const size_t open = css.find(u'{', i);
    if (open == std::u16string::npos) break;
    const size_t close = css.find(u'}', open);
    const std::u16string_view selectors(css.data() + i, open - i);
    const std::u16string body = css.substr(open + 1, (close == std::u16string::npos ? css.size() : close) - open - 1);
    size_t s = 0;
    while (s <= selectors.size()) {
      size_t comma = selectors.find(u',', s);
      if (comma == std::u16string_view::npos) comma = selectors.size();
      std::u16string_view selector = core::Trim(selectors.substr(s, comma - s), core::kLineBlanks);
      const size_t dot = selector.find(u'.');
      if (dot != std::u16string_view::npos) rules[std::u16string(selector.substr(dot + 1))] += body + u";";
      s = comma + 1;
    }
    if (close == std::u16string::npos) break;
    i = close + 1;
  }
  return rules;
}

class Paster {
 public:
  Paster(Sheet& sheet, int row, int column) : m_sheet(sheet), m_top(row), m_left(column) {}

  bool Run(const HtmlNode& root) {
    CollectStyles(root);
    Look base;
    Walk(root, base);
    return m_placed;
  }
  std::u16string error;

 private:
  void CollectStyles(const HtmlNode& node) {
    if (node.kind == HtmlNode::Kind::Element && node.tag == u"style") {
      for (const HtmlNode& c : node.children)
        if (c.kind == HtmlNode::Kind::Text) {
          // Comments around the rules, as documents of the time wrote them.
          std::u16string css = c.text;
          for (const char16_t* mark : {u"<!--", u"-->"})
            for (size_t at; (at = css.find(mark)) != std::u16string::npos;) css.erase(at, std::u16string_view(mark).size());
          for (const auto& [name, body] : ReadRules(css)) m_rules[name] += body;
        }
      return;
    }
    for (const HtmlNode& c : node.children) CollectStyles(c);
  }

  // The look an element gives its content: its class rules, then its own
  // attributes, then its style attribute.
  Look LookOf(const HtmlNode& node, Look look) {
    const std::u16string& tag = node.tag;
    if (const std::u16string* cls = AttributeOf(node, u"class")) {
      auto it = m_rules.find(*cls);
      if (it != m_rules.end()) ApplyDeclarations(it->second, look);
    }
    CellStyle& s = look.style;
    if (const std::u16string* align = AttributeOf(node, u"align")) {
      const std::u16string a = core::ToLowerAscii(*align);
      s.hAlign = a == u"left" ? HAlign::kLeft : a == u"center" || a == u"middle" ? HAlign::kCenter
                 : a == u"right" ? HAlign::kRight : s.hAlign;
    }
    if (const std::u16string* valign = AttributeOf(node, u"valign")) {
      const std::u16string a = core::ToLowerAscii(*valign);
      s.vAlign = a == u"top" ? VAlign::kTop : a == u"middle" || a == u"center" ? VAlign::kCenter
                 : a == u"bottom" ? VAlign::kBottom : s.vAlign;
    }
    if (const std::u16string* bg = AttributeOf(node, u"bgcolor"))
      if (auto c = ReadColor(*bg)) s.fill = *c;
    if (tag == u"table") {
      if (const std::u16string* border = AttributeOf(node, u"border"))
        if (!core::Trim(*border, core::kLineBlanks).empty() && core::Trim(*border, core::kLineBlanks) != u"0") s.border = Border::kThin;
      if (const std::u16string* color = AttributeOf(node, u"bordercolor"))
        if (auto c = ReadColor(*color)) s.borderColor = *c;
    }
    if (tag == u"font") {
      if (const std::u16string* face = AttributeOf(node, u"face")) s.fontName = *face;
      if (const std::u16string* color = AttributeOf(node, u"color"))
        if (auto c = ReadColor(*color)) s.fontColor = *c;
      if (const std::u16string* size = AttributeOf(node, u"size")) {
        // Sizes 1 to 7 as the programs map them.
        static const double kPoints[] = {8, 10, 12, 14, 18, 24, 36};
        const std::u16string_view t = core::Trim(*size, core::kLineBlanks);
        if (t.size() == 1 && t[0] >= u'1' && t[0] <= u'7') s.fontSize = kPoints[t[0] - u'1'];
      }
    }
    if (tag == u"b" || tag == u"strong") s.bold = true;
    if (tag == u"i" || tag == u"em") s.italic = true;
    if (tag == u"u") s.underline = true;
    if (const std::u16string* style = AttributeOf(node, u"style")) ApplyDeclarations(*style, look);
    return look;
  }

  void Walk(const HtmlNode& node, const Look& outer) {
    if (node.kind != HtmlNode::Kind::Element) return;
    if (node.tag == u"style" || node.tag == u"script" || node.tag == u"head") return;
    if (node.tag == u"table") {
      Table(node, LookOf(node, outer));
      return;
    }
    for (const HtmlNode& c : node.children) Walk(c, outer);
  }

  // The rows of a table; nested tables are read as text of their cell.
  void Table(const HtmlNode& table, const Look& look) {
    std::vector<const HtmlNode*> rows;
    std::vector<Look> rowLooks;
    std::function<void(const HtmlNode&, const Look&)> collect = [&](const HtmlNode& n, const Look& l) {
      for (const HtmlNode& c : n.children) {
        if (c.kind != HtmlNode::Kind::Element) continue;
        if (c.tag == u"tr") {
          rows.push_back(&c);
          rowLooks.push_back(LookOf(c, l));
        } else if (c.tag == u"thead" || c.tag == u"tbody" || c.tag == u"tfoot") {
          collect(c, LookOf(c, l));
        }
      }
    };
    collect(table, look);
    // Each column's first table row that no span from the rows above
    // covers (a span covers its columns from its row to its row + rowspan).
    std::vector<int> coveredUntil;
    int sheetRow = m_top + m_rowsUsed;
    for (size_t r = 0; r < rows.size(); ++r) {
      const int tableRow = static_cast<int>(r);
      int column = 0;
      int extraLines = 0;
      for (const HtmlNode& cell : rows[r]->children) {
        if (cell.kind != HtmlNode::Kind::Element || (cell.tag != u"td" && cell.tag != u"th")) continue;
        while (static_cast<size_t>(column) < coveredUntil.size() && coveredUntil[column] > tableRow) ++column;
        const int colspan = Span(cell, u"colspan"), rowspan = Span(cell, u"rowspan");
        Look cellLook = LookOf(cell, rowLooks[r]);
        if (cell.tag == u"th") cellLook.style.bold = true;
        std::vector<TextPiece> text;
        Text(cell, cellLook, text);
        const int lines = Place(sheetRow, m_left + column, colspan, rowspan, cellLook, text);
        extraLines = std::max(extraLines, lines - 1);
        if (coveredUntil.size() < static_cast<size_t>(column + colspan)) coveredUntil.resize(column + colspan, 0);
        for (int dc = 0; dc < colspan; ++dc)
          coveredUntil[column + dc] = std::max(coveredUntil[column + dc], tableRow + rowspan);
        column += colspan;
        if (!error.empty()) return;
      }
      sheetRow += 1 + extraLines;
    }
    m_rowsUsed = sheetRow - m_top;
  }

  static int Span(const HtmlNode& cell, std::u16string_view name) {
    const std::u16string* v = AttributeOf(cell, name);
    if (!v) return 1;
    long n = 0;
    for (char16_t c : core::Trim(*v, core::kLineBlanks)) {
      if (c < u'0' || c > u'9') break;
      n = std::min(n * 10 + (c - u'0'), long{kMostSpan});
    }
    return static_cast<int>(std::clamp(n, 1L, long{kMostSpan}));
  }

  // A cell's text in pieces with the look of the innermost element, and
  // the line breaks.
  struct TextPiece {
    std::u16string text;
    bool lineBreak = false;
    Look look;
  };
  void Text(const HtmlNode& node, const Look& look, std::vector<TextPiece>& runs) {
    for (const HtmlNode& c : node.children) {
      if (c.kind == HtmlNode::Kind::Text) {
        // "&nbsp" without its ';' is a blank too, as the programs read it
        // (the parser leaves it as it stands).
        std::u16string text = c.text;
        for (size_t at; (at = text.find(u"&nbsp")) != std::u16string::npos;) text.replace(at, 5, u"\u00A0");
        runs.push_back({text, false, look});
      } else if (c.tag == u"br") {
        runs.push_back({u"", true, look});
      } else if (c.tag != u"style" && c.tag != u"script" && c.tag != u"img") {
        Text(c, LookOf(c, look), runs);
      }
    }
  }

  // Writes a cell (and, for breaks not kept in the cell, the cells below);
  // answers how many sheet rows its text took.
  int Place(int row, int column, int colspan, int rowspan, const Look& cellLook, const std::vector<TextPiece>& runs) {
    // The look of the text: the cell's, with the font of its first run.
    Look look = cellLook;
    for (const TextPiece& r : runs)
      if (!core::Trim(r.text, core::kLineBlanks).empty()) {
        look.style.fontName = r.look.style.fontName;
        look.style.fontSize = r.look.style.fontSize;
        look.style.bold = r.look.style.bold;
        look.style.italic = r.look.style.italic;
        look.style.underline = r.look.style.underline;
        look.style.fontColor = r.look.style.fontColor;
        break;
      }
    // Blanks collapse as in any HTML text; &nbsp and spacerun blanks stay.
    std::vector<std::u16string> lines(1);
    bool blank = false;
    for (const TextPiece& r : runs) {
      if (r.lineBreak) {
        if (cellLook.sameCell) lines.back() += u'\n';
        else lines.emplace_back();
        blank = false;
        continue;
      }
      for (char16_t c : r.text) {
        if (core::IsLineBlank(c)) {
          blank = !lines.back().empty() && lines.back().back() != u'\n';
          continue;
        }
        if (blank) lines.back() += u' ';
        blank = false;
        lines.back() += c == u'\u00A0' ? u' ' : c;
      }
    }
    if (cellLook.sameCell && lines.front().find(u'\n') != std::u16string::npos) look.style.wrap = true;
    Book& book = m_sheet.Owner();
    const std::uint32_t style = book.AddStyle(look.style);
    for (size_t l = 0; l < lines.size(); ++l) {
      const int r = row + static_cast<int>(l);
      const int lastRow = r + (l == 0 ? rowspan - 1 : 0), lastColumn = column + colspan - 1;
      if (!book.Fits(lastRow, lastColumn)) {
        error = u"The document does not fit the sheet.";
        return static_cast<int>(lines.size());
      }
      m_cellsWritten += static_cast<long long>(lastRow - r + 1) * (lastColumn - column + 1);
      if (m_cellsWritten > kMostPastedCells) {
        error = u"The document holds more cells than one paste may fill.";
        return static_cast<int>(lines.size());
      }
      for (int rr = r; rr <= lastRow; ++rr)
        for (int cc = column; cc <= lastColumn; ++cc) {
          Cell empty;
          empty.style = style;
          m_sheet.Put(rr, cc, empty);
        }
      EnterCellText(m_sheet, r, column, lines[l]);
      if (lastRow > r || lastColumn > column) m_sheet.AddMerge({r, lastRow, column, lastColumn});
      m_placed = true;
    }
    return static_cast<int>(lines.size());
  }

  Sheet& m_sheet;
  int m_top, m_left;
  int m_rowsUsed = 0;
  bool m_placed = false;
  long long m_cellsWritten = 0;
  std::map<std::u16string, std::u16string> m_rules;
};

// Lines of tab-separated cells.
bool PastePlain(Sheet& sheet, int row, int column, std::u16string_view text, std::u16string* error) {
  int r = row;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (end == text.size() && line.empty()) break;
    int c = column;
    size_t s = 0;
    while (s <= line.size()) {
      size_t tab = line.find(u'\t', s);
      if (tab == std::u16string_view::npos) tab = line.size();
      if (!sheet.Owner().Fits(r, c)) {
        *error = u"The text does not fit the sheet.";
        return false;
      }
      EnterCellText(sheet, r, c, line.substr(s, tab - s));
      ++c;
      s = tab + 1;
    }
    ++r;
    start = end + 1;
  }
  return true;
}

bool HasTable(const HtmlNode& node) {
  if (node.kind == HtmlNode::Kind::Element && node.tag == u"table") return true;
  for (const HtmlNode& c : node.children)
    if (HasTable(c)) return true;
  return false;
}

}  // namespace

bool PasteDocumentText(Sheet& sheet, int row, int column, std::u16string_view text, std::u16string* error) {
  const HtmlNode root = html::ParsePage(text);
  if (!HasTable(root)) return PastePlain(sheet, row, column, text, error);
  Paster paster(sheet, row, column);
  const bool placed = paster.Run(root);
  if (!paster.error.empty()) {
    *error = paster.error;
    return false;
  }
  if (!placed) *error = u"The document holds no cells.";
  return placed;
}

}  // namespace folio::office
