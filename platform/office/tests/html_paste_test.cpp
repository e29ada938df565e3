// Documents pasted into a sheet as the spreadsheet program reads them: the
// tables' cells, spans, looks and typed values, in the book model.
#include <gtest/gtest.h>

#include "core/wtext.h"
#include "office/display_text.h"
#include "office/html_paste.h"

namespace folio::office {
namespace {

std::string Listing(const Sheet& sheet) {
  const Book& book = sheet.Owner();
  std::string out;
  for (const MergedRange& m : sheet.Merges())
    out += "merge " + std::to_string(m.firstRow) + "," + std::to_string(m.firstColumn) + "-" +
           std::to_string(m.lastRow) + "," + std::to_string(m.lastColumn) + "\n";
  for (const Sheet::Row& row : sheet.Rows())
    for (const Cell& cell : row.cells) {
      if (cell.type == CellType::kEmpty) continue;
      const CellStyle& s = book.Style(cell.style);
      out += std::to_string(row.index) + "," + std::to_string(cell.column) + " ";
      out += cell.type == CellType::kNumber ? "n:" + core::Utf16ToUtf8(DisplayText(book, &cell))
                                            : "t:" + core::Utf16ToUtf8(book.TextOf(cell));
      if (s.numberFormat != u"General") out += " fmt=" + core::Utf16ToUtf8(s.numberFormat);
      if (!s.fontName.empty()) out += " face=" + core::Utf16ToUtf8(s.fontName);
      if (s.fontSize > 0) out += " size=" + std::to_string(static_cast<int>(s.fontSize));
      if (s.bold) out += " b";
      if (s.italic) out += " i";
      if (s.underline) out += " u";
      if (s.fontColor != kAutomatic) out += " color=" + std::to_string(s.fontColor);
      if (s.fill != kAutomatic) out += " fill=" + std::to_string(s.fill);
      if (s.hAlign != HAlign::kGeneral) out += " h=" + std::to_string(static_cast<int>(s.hAlign));
      if (s.vAlign != VAlign::kBottom) out += " v=" + std::to_string(static_cast<int>(s.vAlign));
      if (s.wrap) out += " wrap";
      if (s.border != Border::kNone) out += " border=" + std::to_string(s.borderColor);
      out += "\n";
    }
  return out;
}

std::string Pasted(const std::u16string& document, int row = 0, BookFormat format = BookFormat::kXlsx) {
  Book book(format);
  Sheet& sheet = book.AddSheet(u"S");
  std::u16string error;
  EXPECT_TRUE(PasteDocumentText(sheet, row, 0, document, &error)) << core::Utf16ToUtf8(error);
  return Listing(sheet);
}

TEST(HtmlPaste, TitleDocumentsMergeOverTheirSpanAndCountTheirRows) {
  const std::u16string doc =
      u"<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=KS_C_5601-1987\"><STYLE>"
      u".0{mso-number-format:\"@\";vertical-align:middle;font-size:16pt;font-weight:700;}"
      u".1{mso-number-format:\"@\";vertical-align:middle;border-left:solid red;border-top:solid red;"
      u"border-right:solid red;border-bottom:solid red;}"
      u"</STYLE></HEAD><BODY><TABLE>"
      u"<TR><TD colspan=4 class=0>Sales<span style='mso-spacerun:yes'>&nbsp</span>report</TD></TR>"
      u"<TR><TD></TD></TR>"
      u"<TR><TD colspan=2 class=1>a<BR>b</TD></TR>"
      u"<TR><TD>after&nbspnbsp</TD></TR>"
      u"</TABLE></BODY></HTML>";
  EXPECT_EQ(Pasted(doc, 2),
            "merge 2,0-2,3\nmerge 4,0-4,1\nmerge 5,0-5,1\n"
            "2,0 t:Sales report fmt=@ size=16 b v=1\n"
            "4,0 t:a fmt=@ v=1 border=16711680\n"
            "5,0 t:b fmt=@ v=1 border=16711680\n"
            "6,0 t:after nbsp\n");
}

TEST(HtmlPaste, BodyCellsTheirFormatsLooksAndSpans) {
  const std::u16string doc =
      u"<html><head><style><!--\n"
      u"td.num{mso-number-format:'\\#\\,\\#\\#0';text-align:right}\n"
      u".code, .other {mso-number-format:\"\\@\";}\n"
      u".money{mso-number-format:'\\0022US$\\0022#,##0.00'}\n"
      u"--></style></head><body>"
      u"<table border=1 bordercolor=#00FF00>"
      u"<tr><td rowspan=3 bgcolor=#FFFF00 valign=top>Group</td><td class=code>00123</td>"
      u"<td class=num>1,234</td><td style=\"mso-data-placement:same-cell\">one<br>two</td></tr>"
      u"<tr><td><font face=Arial size=5 color=red><b><i><u>look</u></i></b></font></td>"
      u"<td class=money>12.5</td><td style='color:#0000FF;background:#C0C0C0;font-family:\"Gulim\", serif;"
      u"font-size:9pt;white-space:nowrap'>  two   words  </td></tr>"
      u"<tr><td>2024/01/31</td><td style=\"vnd.ms-excel.numberformat:0.00%\">50%</td><td>=SUM(A1)</td></tr>"
      u"</table><img src=\"http://example.invalid/x.png\"></body></html>";
  EXPECT_EQ(Pasted(doc),
            "merge 0,0-2,0\n"
            "0,0 t:Group fill=16776960 v=2 border=65280\n"
            "0,1 t:00123 fmt=@ border=65280\n"
            "0,2 n:1,234 fmt=#,##0 h=3 border=65280\n"
            "0,3 t:one\ntwo wrap border=65280\n"
            "1,1 t:look face=Arial size=18 b i u color=16711680 border=65280\n"
            "1,2 n:US$12.50 fmt=\"US$\"#,##0.00 border=65280\n"
            "1,3 t:two words face=Gulim size=9 color=255 fill=12632256 border=65280\n"
            "2,1 n:2024-01-31 fmt=yyyy-mm-dd border=65280\n"
            "2,2 n:50.00% fmt=0.00% border=65280\n"
            "2,3 t:=SUM(A1) border=65280\n");
}

TEST(HtmlPaste, PlainTextSpansAndLimits) {
  // A text without a table is tab-separated lines.
  EXPECT_EQ(Pasted(u"a\t1,000\r\n\tb\r\n"), "0,0 t:a\n0,1 n:1,000 fmt=#,##0\n1,1 t:b\n");
  // Spans are bounded, and a document past the format's last row fails.
  Book book(BookFormat::kXls);
  Sheet& sheet = book.AddSheet(u"S");
  std::u16string error;
  EXPECT_FALSE(PasteDocumentText(sheet, 65535, 0, u"<table><tr><td rowspan=99999999>x</td></tr></table>", &error));
  EXPECT_FALSE(error.empty());
  Book wide(BookFormat::kXlsx);
  Sheet& row = wide.AddSheet(u"S");
  EXPECT_TRUE(PasteDocumentText(row, 0, 0, u"<table><tr><td colspan=99999999>x</td></tr></table>", &error));
  ASSERT_EQ(row.Merges().size(), 1u);
  EXPECT_EQ(row.Merges()[0].lastColumn, 999);
}

TEST(HtmlPaste, CellsSpanningThousandsFillNoMoreThanAPasteMay) {
  // Twenty cells of a thousand by a thousand ask for twenty million cells
  // in a few hundred bytes: the paste stops with a reason.
  std::u16string spans = u"<table>";
  for (int i = 0; i < 20; ++i) spans += u"<tr><td colspan=1000 rowspan=1000>x</td></tr>";
  Book book(BookFormat::kXlsx);
  Sheet& sheet = book.AddSheet(u"S");
  std::u16string error;
  EXPECT_FALSE(PasteDocumentText(sheet, 0, 0, spans + u"</table>", &error));
  EXPECT_EQ(error, u"The document holds more cells than one paste may fill.");
  // Spans from rows above still push the cells of the rows below aside.
  EXPECT_EQ(Pasted(u"<table><tr><td rowspan=2>a</td><td>b</td><td rowspan=3>c</td></tr>"
                   u"<tr><td>d</td></tr><tr><td>e</td><td>f</td></tr></table>"),
            "merge 0,0-1,0\nmerge 0,2-2,2\n0,0 t:a\n0,1 t:b\n0,2 t:c\n1,1 t:d\n2,0 t:e\n2,1 t:f\n");
}

}  // namespace
}  // namespace folio::office
