// Writes the fuzzers' seeds at the sizes where faults live: a CSV line over
// 64 KB and a header of 40,000 columns, pages, screen documents, scripts
// and XML thousands of levels deep and wide, the 500-field screen and
// more, pictures at the size a page shows. They are made each time the
// fuzzers run rather than kept in the repository:
//   size_seeds <dir> <source dir>   ->   <dir>/<target>/<name>
// The examples' own pages, screen documents and scripts (under <source
// dir>/examples) join the seeds of the targets that read them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "gdi/objects.h"
#include "gdi/picture.h"
#include "gdi/text.h"

namespace {

namespace fs = std::filesystem;

fs::path g_out;

void Write(std::string_view target, std::string_view name, std::string_view bytes) {
  const fs::path dir = g_out / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string N(int i) { return std::to_string(i); }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A CSV answer behind its options byte: not enciphered, not appended, read
// in chunks of `chunk` bytes (1 to 64).
std::string CsvAnswer(int chunk, std::string_view text) {
  return std::string(1, static_cast<char>((chunk - 1) << 2)) + std::string(text);
}

void CsvSeeds() {
  const std::string end = "\nSUCC,,,,done\n";
  Write("csv_answer", "line_over_64k",
        CsvAnswer(64, "id:str(10),text\n\"a\",\"" + std::string(70'000, 'x') + "\"\n\"b\",\"short\"\n" + end));
  Write("csv_answer", "unquoted_line_over_64k",
        CsvAnswer(61, "id,text\na," + Repeat("word ", 14'000) + "\nb,two\n" + end));
  std::string header, row;
  for (int c = 0; c < 40'000; ++c) {
    header += (c ? ",c" : "c") + N(c);
    row += (c ? "," : "") + N(c % 10);
  }
  Write("csv_answer", "header_of_40000_columns", CsvAnswer(64, header + "\n" + row + "\n" + end));
  std::string rows = "id:str(8):keyvalue,n:int,d:dec(9.2)\n";
  for (int r = 0; r < 20'000; ++r) rows += "\"k" + N(r) + "\"," + N(r) + "," + N(r % 1000) + ".25\n";
  Write("csv_answer", "rows_20000", CsvAnswer(47, rows + end));
}

// Page text behind the page_layout target's two bytes: the window's width
// and the size OBJECTs take.
std::string Page(std::string_view html) { return std::string("\x60\x35") + std::string(html); }

std::string FieldsPage(int fields) {
  std::string page = "<html><body><form name=\"f\"><table>\n";
  for (int i = 0; i < fields; ++i) {
    const std::string n = N(i);
    std::string field;
    switch (i % 4) {
      case 0: field = "<input name=\"t" + n + "\" value=\"v" + n + "\" size=\"20\">"; break;
      case 1: field = "<select name=\"s" + n + "\"><option>one<option selected>two<option>three</select>"; break;
      case 2: field = "<input type=\"checkbox\" name=\"c" + n + "\">"; break;
      default: field = "<textarea name=\"a" + n + "\" rows=\"2\" cols=\"20\">text " + n + "</textarea>";
    }
    page += "<tr><td>Field " + n + "</td><td>" + field + "</td></tr>\n";
  }
  return page + "</table></form></body></html>";
}

void PageSeeds() {
  Write("page_layout", "deep_divisions", Page(Repeat("<div style=\"padding:1px\">", 5'000) + "deep"));
  Write("page_layout", "deep_tables", Page(Repeat("<table border=1><tr><td>", 600) + "cell"));
  // Nested lists cost the layout most for each level: a few hundred levels.
  Write("page_layout", "deep_lists", Page(Repeat("<ul><li>item", 300)));
  Write("page_layout", "deep_inline", Page(Repeat("<b><i><span style=\"font-size:9px\">", 3'000) + "text"));
  std::string wide = "<table><tr>";
  for (int c = 0; c < 3'000; ++c) wide += "<td>" + N(c) + "</td>";
  Write("page_layout", "wide_row", Page(wide + "</tr></table>"));
  std::string grid = "<table border=1>";
  for (int r = 0; r < 300; ++r) grid += "<tr>" + Repeat("<td nowrap>cell text</td>", 40) + "</tr>\n";
  Write("page_layout", "table_300_by_40", Page(grid + "</table>"));
  Write("page_layout", "many_inline", Page("<p>" + Repeat("<span>w</span> <a href=\"#x\">link</a> ", 5'000)));
  Write("page_layout", "long_word", Page("<div style=\"width:50px\">" + std::string(200'000, 'w') + "</div>"));
  Write("page_layout", "fields_500", Page(FieldsPage(500)));
  Write("page_layout", "fields_4000", Page(FieldsPage(4'000)));
  std::string placed;
  for (int i = 0; i < 2'000; ++i)
    placed += "<div style=\"position:absolute; left:" + N(i * 7 % 900) + "px; top:" + N(i * 13) +
              "px; width:80px; height:18px\">" + N(i) + "</div>\n";
  Write("page_layout", "positioned_2000", Page(placed));
  std::string sheet = "<style>";
  for (int i = 0; i < 5'000; ++i)
    sheet += ".c" + N(i) + " { color: #" + N(100000 + i) + "; margin-left: " + N(i % 40) + "px }\n";
  Write("page_layout", "style_sheet_5000", Page(sheet + "</style><p class=\"c4999\">styled</p>"));
}

void PasteSeeds() {
  std::string table = "<html><body><table>";
  for (int r = 0; r < 2'500; ++r) {
    table += "<tr>";
    for (int c = 0; c < 12; ++c) table += "<td>" + N(r * 12 + c) + "</td>";
    table += "</tr>\n";
  }
  Write("html_paste", "rows_2500", table + "</table></body></html>");
  Write("html_paste", "deep_tables", Repeat("<table><tr><td>", 500) + "x");
  std::string spans = "<table>";
  for (int r = 0; r < 200; ++r)
    spans += "<tr><td colspan=\"" + N(r * 50) + "\" rowspan=\"" + N(65'000 - r) + "\">s</td></tr>";
  Write("html_paste", "big_spans", spans + "</table>");
  Write("html_paste", "long_cell", "<table><tr><td>" + std::string(100'000, 'c') + "</td></tr></table>");
}

// A screen document behind the translate target's two bytes: the built-in
// mapping table, and the size of the pieces it is fed in.
std::string Screen(std::string_view document) { return std::string("\x01\x60") + std::string(document); }

// A screen as the examples write one, `fields` fields long: a binder row
// for each field, the fields in panels of twenty as screens group them,
// each with its label, a style sheet class and an event every tenth field.
std::string FieldsScreen(int fields) {
  std::string d =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<folio componentset=\"unicode\">\n"
      "<style>.field { font-size: 9pt; color: #203040 } .label { font-weight: bold }</style>\n<model>\n"
      "<qvdataset id=\"dsForm\"><property syncload=\"true\"/></qvdataset>\n"
      "<qvbinder id=\"bind\"><ref dataid=\"dsForm\"/><bindinfo>";
  for (int i = 0; i < fields; ++i)
    d += "<column Col=\"c" + N(i) + "\" Ctrl=\"f" + N(i) + "\" Param=\"" + (i % 4 == 2 ? "checked" : "value") +
         "\"" + (i % 7 ? "" : " Readonly=\"1\"") + "/>";
  d += "</bindinfo></qvbinder>\n</model>\n<components>\n";
  for (int i = 0; i < fields; ++i) {
    const std::string n = N(i), left = N(16 + (i % 4) * 250), top = N(10 + (i % 20 / 4) * 26);
    if (i % 20 == 0)
      d += "<panel id=\"p" + n + "\" left=\"0px\" top=\"" + N(i / 20 * 140) + "px\" width=\"1000\" height=\"140\">\n";
    d += "<label id=\"l" + n + "\" class=\"label\" left=\"" + left + "px\" top=\"" + top +
         "px\" width=\"90\" height=\"20\">Field " + n + "</label>\n";
    const std::string at = " id=\"f" + n + "\" class=\"field\" left=\"" + N(16 + (i % 4) * 250 + 96) + "px\" top=\"" +
                           top + "px\" width=\"140\" height=\"20\"";
    switch (i % 6) {
      case 0: d += "<qvmaskedit" + at + "><property mask=\"999-99-9999\" maxlength=\"11\"/></qvmaskedit>\n"; break;
      case 1: d += "<qvcombo" + at + "><ref dataid=\"dsForm\"/><property editable=\"true\"/></qvcombo>\n"; break;
      case 2: d += "<checkbox" + at + " value=\"Y\"/>\n"; break;
      case 3: d += "<listbox" + at + " size=\"1\"/>\n"; break;
      case 4: d += "<button" + at + " value=\"Go " + n + "\"/>\n"; break;
      default: d += "<textbox" + at + " maxlength=\"40\" value=\"text " + n + "\"/>\n";
    }
    if (i % 20 == 19 || i + 1 == fields) d += "</panel>\n";
  }
  d += "</components>\n<script language=\"JavaScript\">function changed(n) { return n; }</script>\n<events>\n";
  for (int i = 0; i < fields; i += 10)
    d += "<event for=\"f" + N(i) + "\" event=\"onchange\">changed(" + N(i) + ");</event>\n";
  return d + "</events>\n</folio>\n";
}

// A grid whose column format holds `columns` columns in groups of ten,
// every fifth group fixed, as wide screens lay out their lists.
std::string GridScreen(int columns) {
  std::string grid =
      "<folio><model><qvdataset id=\"ds\"/></model><components><qvgrid id=\"g\" left=\"0\" top=\"0\" "
      "width=\"1000\" height=\"600\"><ref dataid=\"ds\"/><property viewsummary=\"1\"/><format>";
  for (int c = 0; c < columns; ++c) {
    if (c % 10 == 0) grid += c % 50 ? "<group name=\"Group " + N(c / 10) + "\">" : "<fgroup name=\"Fixed\">";
    grid += "<column id=\"C" + N(c) + "\" value=\"col" + N(c) + "\" name=\"Column " + N(c) +
            "\" width=\"60\" align=\"right\" sumtext=\"@sum\" editstyle=\"" + (c % 3 ? "normal" : "lookup") + "\"/>";
    if (c % 10 == 9 || c + 1 == columns) grid += c / 10 % 5 ? "</group>" : "</fgroup>";
  }
  return grid + "</format><selectioncolor><sc type=\"1\" bgcolor=\"#000080\" textcolor=\"#ffffff\"/>"
                "</selectioncolor></qvgrid></components></folio>";
}

void ScreenSeeds() {
  Write("translate", "fields_500", Screen(FieldsScreen(500)));
  Write("translate", "fields_1800", Screen(FieldsScreen(1'800)));
  Write("translate", "deep_panels",
        Screen("<folio><components>" + Repeat("<panel left=\"1\" top=\"1\">", 3'000) + "inside</components></folio>"));
  Write("translate", "deep_html", Screen("<folio>" + Repeat("<div><span>", 5'000) + "text</folio>"));
  // Column groups nest through the table's own rules, each level a use of
  // the one before.
  Write("translate", "deep_groups",
        Screen("<folio><components><qvgrid id=\"g\"><format>" + Repeat("<group name=\"g\"><xgroup>", 1'500) +
               "<column id=\"c\"/></format></qvgrid></components></folio>"));
  Write("translate", "long_attribute",
        Screen("<folio><components><textbox id=\"t\" value=\"" + std::string(100'000, 'v') +
               "\"/></components></folio>"));
  Write("translate", "grid_2000_columns", Screen(GridScreen(2'000)));
  std::string events = "<folio><components><button id=\"b\"/></components><events>";
  for (int i = 0; i < 5'000; ++i)
    events += "<event for=\"b\" event=\"onclick\">n = " + N(i) + "; if (n &lt; 3 &amp;&amp; n &gt; 1) go(n);</event>";
  Write("translate", "events_5000",
        Screen(events + "</events><script language=\"JavaScript\">" + Repeat("var a = [1, 2, 3]; ", 2'000) +
               "</script></folio>"));
}

void ScriptSeeds() {
  std::string lines;
  for (int i = 0; i < 10'000; ++i)
    lines += "ds.NameValue(" + N(i) + ", \"COL" + N(i % 7) + "\") " + (i % 3 ? "+=" : "=") + " row[" + N(i) + "];\n";
  Write("script_rewrite", "assignments_10000", lines);
  std::string nested = "x";
  for (int i = 0; i < 2'000; ++i) nested = "o.f(" + nested + ") = " + N(i);
  Write("script_rewrite", "nested_assignments", nested + ";\n");
  Write("script_rewrite", "deep_brackets", "var a = " + Repeat("(", 50'000) + "1" + Repeat(")", 50'000) + ";\n");
  Write("script_rewrite", "deep_blocks", Repeat("if (a) {", 20'000) + "b.c(1) = 2;" + Repeat("}", 20'000));
  Write("script_rewrite", "long_texts",
        "var s = \"" + std::string(100'000, 's') + "\";\nvar r = /" + std::string(50'000, 'r') + "/g;\n/* " +
            std::string(50'000, '*') + " */\n<!-- " + std::string(50'000, '-') + "\nt.v(1) = s;\n");
  std::string functions;
  for (int i = 0; i < 5'000; ++i)
    functions += "grid.CellValue(r, \"C\") = function (a) {\n  return a.b(" + N(i) + ") = a ? 1 : 2;\n};\n";
  Write("script_rewrite", "function_values_5000", functions);
}

std::string Xml(std::string_view namespaces, std::string_view query, std::string_view document) {
  return std::string(document) + "\n\xFF\xFF\n" + std::string(namespaces) + "\n\xFF\xFF\n" + std::string(query);
}

void XmlSeeds() {
  const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  Write("xml_bytes", "deep_10000", head + Repeat("<e>", 10'000) + "x" + Repeat("</e>", 10'000));
  std::string wide = head + "<rows>";
  for (int i = 0; i < 20'000; ++i) wide += "<r id=\"" + N(i) + "\">" + N(i % 97) + "</r>";
  Write("xml_bytes", "wide_20000", Xml("xmlns:a='urn:a'", "/rows/r[@id='19999']", wide + "</rows>"));
  std::string attributes = head + "<r";
  for (int i = 0; i < 10'000; ++i) attributes += " a" + N(i) + "=\"" + N(i) + "\"";
  Write("xml_bytes", "attributes_10000", attributes + "/>");
  std::string namespaces, prefixed = head + "<r>";
  for (int i = 0; i < 2'000; ++i) {
    namespaces += "xmlns:p" + N(i) + "='urn:n" + N(i) + "' ";
    prefixed += "<p" + N(i) + ":e xmlns:p" + N(i) + "=\"urn:n" + N(i) + "\">v</p" + N(i) + ":e>";
  }
  Write("xml_bytes", "namespaces_2000", Xml(namespaces, "//p1999:e", prefixed + "</r>"));
  Write("xml_bytes", "long_text",
        head + "<r><![CDATA[" + std::string(200'000, 'c') + "]]>" + std::string(100'000, 't') + "</r>");
  // The same document in UTF-16, byte-order mark first.
  std::string utf16 = "\xFF\xFE";
  for (char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Repeat("<a>text</a>", 1) + Repeat("<b/>", 20'000))
    utf16 += std::string{c, '\0'};
  Write("xml_bytes", "utf16_wide", utf16);
}

std::string Markup(char settings, std::string_view inner, std::string_view below, std::string_view css) {
  return std::string(1, settings) + std::string(inner) + "\n\xFF\xFF\n" + std::string(below) + "\n\xFF\xFF\n" +
         std::string(css);
}

void MarkupSeeds() {
  Write("script_markup", "deep", Markup('\x07', Repeat("<div>", 1'000), Repeat("<span><b>", 400), "color: red"));
  Write("script_markup", "wide",
        Markup('\x3C', Repeat("<p>para <i>it</i></p>", 2'000), Repeat("<td>c</td>", 500), "width: 10px"));
  std::string css;
  for (int i = 0; i < 5'000; ++i) css += "margin-left: " + N(i) + "px; x-" + N(i) + ": " + N(i) + "; ";
  Write("script_markup", "styles_5000", Markup('\x04', "<table><tr><td>x</table>", "<ul><li>a</ul>", css));
}

void NetSeeds() {
  Write("url_canonical", "dot_segments",
        "http://a/b/c\nhttp://h/" + Repeat("x/../", 10'000) + Repeat("./", 10'000) + "y");
  Write("url_canonical", "escapes",
        "http://host/" + Repeat("%41%2e%2E%c3%a9%u00e9 ", 10'000) + "?q=" + Repeat("a+b&", 5'000));
  Write("url_canonical", "long_host", "https://" + std::string(65'536, 'h') + ".example:443/p");
  std::string head = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 10'000; ++i) head += "X-Header-" + N(i) + ": value " + N(i) + "\r\n";
  Write("header_lines", "lines_10000", head + "Content-Type: text/html; charset=utf-8\r\nContent-Length: 12\r\n\r\n");
  Write("header_lines", "long_line",
        "HTTP/1.1 302 Found\r\nLocation: http://h/" + std::string(100'000, 'l') +
            "\r\nSet-Cookie: " + std::string(100'000, 'c') + "\r\n\r\n");
  Write("cookies", "long_value",
        std::string(1, '\0') + "http://host.example/app/page\nsid\n" + std::string(65'536, 'v') +
            "\nhttp://host.example/");
  Write("cookies", "attributes",
        "\x01http://host.example/a/b\n\nname=value" + Repeat("; path=/a; secure", 5'000) + "\nhttps://host.example/a/");
}

// Pictures: a GIF written with 9-bit codes and a clear code every 250 (no
// compression, so that its size holds its pixels), and the platform's own
// encoders and metafile recorders for the others.
std::string Gif(int width, int height) {
  std::string out = "GIF89a";
  auto word = [&](int v) { out += static_cast<char>(v & 255), out += static_cast<char>(v >> 8); };
  word(width), word(height);
  out += {'\xF7', '\0', '\0'};
  for (int i = 0; i < 256; ++i) out += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
  out += '\x2C', word(0), word(0), word(width), word(height), out += '\x00';
  out += '\x08';
  std::string stream;
  unsigned bits = 0, count = 0;
  auto put = [&](unsigned code) {
    bits |= code << count, count += 9;
    while (count >= 8) stream += static_cast<char>(bits & 255), bits >>= 8, count -= 8;
  };
  put(256);
  long long pixels = static_cast<long long>(width) * height;
  for (long long p = 0, run = 0; p < pixels; ++p, ++run) {
    if (run == 250) put(256), run = 0;
    put(static_cast<unsigned>((p % width + p / width) & 255));
  }
  put(257);
  if (count) stream += static_cast<char>(bits & 255);
  for (size_t at = 0; at < stream.size(); at += 255) {
    const size_t n = std::min<size_t>(255, stream.size() - at);
    out += static_cast<char>(n) + stream.substr(at, n);
  }
  return out + '\x00' + '\x3B';
}

HBITMAP Gradient(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[static_cast<size_t>(y) * width + x] = 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
  return bitmap;
}

std::string Bytes(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A metafile drawn with lines, shapes and text, `records` of them.
void Draw(HDC dc, int records) {
  for (int i = 0; i < records; ++i) {
    const int x = (i * 37) % 600, y = (i * 53) % 400;
    switch (i % 4) {
      case 0: MoveToEx(dc, x, y, nullptr), LineTo(dc, y, x); break;
      case 1: Rectangle(dc, x, y, x + 30, y + 20); break;
      case 2: Ellipse(dc, y, x, y + 25, x + 15); break;
      default: TextOutW(dc, x, y, u"Folio", 5); break;
    }
  }
}

void PictureSeeds() {
  Write("picture", "gif_512", Gif(512, 512));
  Write("picture", "gif_small", Gif(20, 10));
  for (const auto& [name, width, height] : {std::tuple{"small", 24, 16}, std::tuple{"large", 1024, 1024}}) {
    HBITMAP bitmap = Gradient(width, height);
    std::vector<BYTE> png, jpeg;
    folio::gdi::EncodePng(bitmap, png);
    folio::gdi::EncodeJpeg(bitmap, 80, jpeg);
    Write("picture", std::string("png_") + name, Bytes(png));
    Write("picture", std::string("jpeg_") + name, Bytes(jpeg));
    DeleteObject(bitmap);
  }
  for (const auto& [name, side] : {std::pair{"bmp_small", 12}, std::pair{"bmp_300", 300}}) {
    HBITMAP bitmap = Gradient(side, side);
    std::vector<BYTE> bmp;
    folio::gdi::EncodeBmp(bitmap, bmp);
    Write("picture", name, Bytes(bmp));
    DeleteObject(bitmap);
  }
  for (const auto& [name, side] : {std::pair{"ico_small", 16}, std::pair{"ico_256", 256}}) {
    HBITMAP color = Gradient(side, side), mask = CreateBitmap(side, side, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    std::vector<BYTE> ico;
    folio::gdi::EncodeIco(icon, ico);
    Write("picture", name, Bytes(ico));
    DestroyIcon(icon), DeleteObject(color), DeleteObject(mask);
  }
  for (const auto& [name, records] : {std::pair{"small", 8}, std::pair{"large", 5'000}}) {
    RECT frame{0, 0, 16000, 10000};
    HDC emf = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    Draw(emf, records);
    HENHMETAFILE made = CloseEnhMetaFile(emf);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(made, 0, nullptr));
    GetEnhMetaFileBits(made, static_cast<UINT>(bytes.size()), bytes.data());
    Write("picture", std::string("emf_") + name, Bytes(bytes));
    DeleteEnhMetaFile(made);
    HDC wmf = CreateMetaFileW(nullptr);
    Draw(wmf, records);
    std::unique_ptr<folio::gdi::Picture> picture =
        folio::gdi::Picture::FromMetaFile(CloseMetaFile(wmf), SIZE{16000, 10000}, true);
    std::vector<BYTE> placeable;
    picture->Save(placeable, false);
    Write("picture", std::string("wmf_") + name, Bytes(placeable));
  }
}

// The examples' pages, screen documents and scripts, as they are.
void ExampleSeeds(const fs::path& source) {
  const fs::path examples = source / "examples";
  if (!fs::is_directory(examples)) return;
  for (const auto& entry : fs::recursive_directory_iterator(examples)) {
    const fs::path& path = entry.path();
    const std::string name = path.parent_path().filename().string() + "_" + path.filename().string();
    if (path.extension() == ".fol") Write("translate", name, Screen(Read(path)));
    if (path.extension() == ".js") Write("script_rewrite", name, Read(path));
    if (path.extension() == ".html") {
      Write("page_layout", name, Page(Read(path)));
      Write("script_markup", name, Markup('\x04', Read(path), "", ""));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: size_seeds <dir> <source dir>\n");
    return 2;
  }
  g_out = argv[1];
  CsvSeeds();
  PageSeeds();
  PasteSeeds();
  ScreenSeeds();
  ScriptSeeds();
  XmlSeeds();
  MarkupSeeds();
  NetSeeds();
  PictureSeeds();
  ExampleSeeds(argv[2]);
  return 0;
}
