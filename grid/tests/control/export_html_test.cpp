// The spreadsheet documents' pieces: number formats in their three forms,
// title entries as CSS, and the title documents byte for byte.
#include <gtest/gtest.h>

#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_html.h"

namespace folio::grid {
namespace {

constexpr int kTrim = static_cast<int>(0x7FFF0000u);

struct FormatCase {
  const char16_t* format;
  bool summary;
  int dataType, dataScale, decimals;
  const char* cellText;
  const char* style;  // the class and cell declaration
  const char* v97;    // the Excel 97 text
  const char* viroza; // the Viroza column class
};

TEST(ExportHtml, NumberFormatsInTheirThreeForms) {
  const FormatCase cases[] = {
      // Without a format: by the data type, summaries as text.
      {u"", false, 2, 0, 3, "", "mso-number-format:'#,##0_ ';", "vnd.ms-excel.numberformat:#,##0",
       "mso-number-format:'#,##0_ ';"},
      {u"", false, 9, 0, -1, "", "mso-number-format:'#,##0_ ';", "vnd.ms-excel.numberformat:#,##0",
       "mso-number-format:'#,##0_ ';"},
      {u"", false, 3, 2, -1, "", "mso-number-format:'#,##0.00_ ';", "vnd.ms-excel.numberformat:#,##0.00",
       "mso-number-format:'#,##0.00_ ';"},
      {u"", false, 3, 4, 1, "", "mso-number-format:'#,##0.0_ ';", "vnd.ms-excel.numberformat:#,##0.0",
       "mso-number-format:'#,##0.0_ ';"},
      {u"", false, 1, 0, -1, "", "mso-number-format:'@';", "vnd.ms-excel.numberformat:@", "mso-number-format:'@';"},
      {u"", true, 2, 0, -1, "", "mso-number-format:'@';", "vnd.ms-excel.numberformat:@", "mso-number-format:'@';"},
      // A trimmed count takes the places the cell shows; the empty text of
      // a class none; a round count n * 100 + 100 stands for n.
      {u"", false, 3, 2, kTrim | 2, "12.50", "mso-number-format:'#,##0.00_ ';", "vnd.ms-excel.numberformat:#,##0.00",
       "mso-number-format:'#,##0.00_ ';"},
      {u"", false, 3, 2, kTrim | 2, "12.5", "mso-number-format:'#,##0.0_ ';", "vnd.ms-excel.numberformat:#,##0.0",
       "mso-number-format:'#,##0.0_ ';"},
      {u"", false, 3, 2, kTrim | 2, "", "mso-number-format:'#,##0_ ';", "vnd.ms-excel.numberformat:#,##0",
       "mso-number-format:'#,##0_ ';"},
      {u"", false, 3, 2, 300, "", "mso-number-format:'#,##0.00_ ';", "vnd.ms-excel.numberformat:#,##0.00",
       "mso-number-format:'#,##0.00_ ';"},
      // Counts beyond reason are held to 30 places.
      {u"", false, 3, 2, 9999, "", "mso-number-format:'#,##0.000000000000000000000000000000_ ';",
       "vnd.ms-excel.numberformat:#,##0.000000000000000000000000000000",
       "mso-number-format:'#,##0.000000000000000000000000000000_ ';"},
      // Formats.
      {u"general", false, 2, 0, -1, "", "mso-number-format:general;", "vnd.ms-excel.numberformat:general",
       "mso-number-format:general;"},
      {u" TEXT ", false, 2, 0, -1, "", "mso-number-format:'@';", "vnd.ms-excel.numberformat:@", "mso-number-format:'@';"},
      {u"number:2:false", false, 1, 0, -1, "", "mso-number-format:'0.00_ ';", "vnd.ms-excel.numberformat:0.00",
       "mso-number-format:'0.00_ ';"},
      {u"number : 3 : false", false, 1, 0, 1, "", "mso-number-format:'0.0_ ';", "vnd.ms-excel.numberformat:0.0",
       "mso-number-format:'0.0_ ';"},
      {u"number:1:true", false, 1, 0, -1, "", "mso-number-format:'#,##0.0_ ';", "vnd.ms-excel.numberformat:#,##0.0",
       "mso-number-format:'#,##0.0_ ';"},
      {u"number:2", false, 1, 0, -1, "", "", "", ""},
      {u"currency:0:$", false, 3, 2, 2, "", "mso-number-format:'\\$#,##0';", "vnd.ms-excel.numberformat:$#,##0",
       "mso-number-format:'\\$#,##0';"},
      {u"currency:2:$", false, 3, 2, -1, "", "mso-number-format:'\\$#,##0.00';",
       "vnd.ms-excel.numberformat:$#,##0.00", "mso-number-format:'\\$#,##0.00';"},
      {u"currency:0:us$", false, 3, 2, -1, "", "mso-number-format:'\\0022US$\\0022#,##0';",
       "vnd.ms-excel.numberformat:\"US$\"#,##0", "mso-number-format:'\\0022US$\\0022#,##0';"},
      {u"currency:1:\\", false, 3, 2, -1, "", "mso-number-format:'\\0022\\\\\\0022#,##0.0';",
       "vnd.ms-excel.numberformat:\\#,##0.0", "mso-number-format:'\\0022\\\\\\0022#,##0.0';"},
      {u"currency:0:won", false, 3, 2, -1, "", "mso-number-format:'#,##0';", "vnd.ms-excel.numberformat:#,##0",
       "mso-number-format:'#,##0';"},
      {u"percent:1", false, 3, 2, -1, "", "mso-number-format:'0\\.0%';", "vnd.ms-excel.numberformat:0.0%",
       "mso-number-format:'0\\.0%';"},
      {u"percent", false, 3, 2, -1, "", "mso-number-format:'0%';", "vnd.ms-excel.numberformat:0%",
       "mso-number-format:'0%';"},
      {u"date:1", false, 1, 0, -1, "", "mso-number-format:'0022'''0022'#','#'#0'.00';",
       "mso-number-format:'0022'''0022'#','#'#0'.00';", ""},
      {u"date:0", false, 1, 0, -1, "", "mso-number-format:'@';", "mso-number-format:'@';", ""},
      {u"money:2", false, 3, 2, -1, "", "", "", ""},
      {u"percent:2", true, 3, 2, -1, "", "mso-number-format:'0\\.00%';", "vnd.ms-excel.numberformat:0.00%",
       "mso-number-format:'0\\.00%';"},
  };
  for (const FormatCase& c : cases) {
    NumberFormatInputs in;
    in.format = c.format;
    in.summary = c.summary;
    in.dataType = c.dataType;
    in.dataScale = c.dataScale;
    in.decimals = c.decimals;
    in.cellText = c.cellText;
    const std::string what = std::string(core::Utf16ToUtf8(c.format)) + " type " + std::to_string(c.dataType) +
                             " decimals " + std::to_string(c.decimals) + " [" + c.cellText + "]";
    EXPECT_EQ(NumberFormatText(NumberFormatForm::kStyle, in), c.style) << what;
    EXPECT_EQ(NumberFormatText(NumberFormatForm::kExcel97, in), c.v97) << what;
    EXPECT_EQ(NumberFormatText(NumberFormatForm::kViroza, in), c.viroza) << what;
  }
}

// The office book's number formats, read by the same reader.
TEST(ExportHtml, OfficeNumberFormats) {
  struct Case {
    const char16_t* format;
    int dataType, decimals;
    const char* cellText;
    const char* name;
    int places, option;
  } cases[] = {
      {u"", 3, -1, "1,234.50", "", 2, 0},
      {u"", 2, -1, "1,234", "", 0, 0},
      {u"", 1, -1, "a.bc", "", 0, 0},
      {u" General ", 2, -1, "", "general", 0, 0},
      {u"TEXT", 2, -1, "", "text", 0, 0},
      {u"number:2:true", 3, -1, "1,234.50", "number", 2, 1},
      {u"number:2:FALSE", 3, -1, "", "number", 2, 0},
      {u"number:2:true", 3, 1, "", "number", 1, 1},       // the column's count wins
      {u"number:2:true", 3, kTrim | 2, "12.5", "number", 1, 1},
      {u"number:2:true", 3, 300, "", "number", 2, 1},     // a round count
      {u"number:99999:true", 3, -1, "", "number", 30, 1},  // held to 30
      {u"number:2", 3, -1, "", "", 0, 0},
      {u"currency:2:us$", 3, -1, "", "currency", 2, 3},
      {u"currency:0:$", 3, -1, "", "currency", 0, 2},
      {u"currency:1:\\", 3, -1, "", "currency", 1, 1},
      {u"currency:-4:won", 3, -1, "", "currency", 0, 0},
      {u"percent", 3, -1, "", "percent", 0, 0},
      {u"percent:3", 3, -1, "", "percent", 3, 0},
      {u"date:1", 1, -1, "", "date", 0, 1},
      {u"date", 1, -1, "", "date", 0, 0},
      {u"money:2", 3, -1, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    const OfficeNumberFormatParts read = ReadOfficeNumberFormat(c.format, c.dataType, c.decimals, c.cellText);
    const std::string what = core::Utf16ToUtf8(c.format) + " [" + c.cellText + "]";
    EXPECT_EQ(read.name, c.name) << what;
    EXPECT_EQ(read.decimals, c.places) << what;
    EXPECT_EQ(read.option, c.option) << what;
  }
}

TEST(ExportHtml, TitleKeysAsCss) {
  EXPECT_EQ(CssFromTitleKey("FONT-FACE", 0), "font-family:");
  EXPECT_EQ(CssFromTitleKey("font-bold", 0), "font-weight:700;");
  EXPECT_EQ(CssFromTitleKey("font-underline", 0), "text-decoration:underline;text-underline-style:single;");
  EXPECT_EQ(CssFromTitleKey("Line-Width", 0), "border:");
  EXPECT_EQ(CssFromTitleKey("letter-spacing", 0), "letter-spacing");
  EXPECT_EQ(CssFromTitleKey("red", 1),
            "border-left:solid red;border-top:solid red;border-right:solid red;border-bottom:solid red");
}

const std::string kHead = "<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=KS_C_5601-1987\">";
const std::string kSpace = "<span style='mso-spacerun:yes'>&nbsp</span>";

TEST(ExportHtml, TitleDocumentsByteForByte) {
  struct Case {
    std::vector<std::u16string> titles;
    std::string classes, rows;
    int rowCount;
  } cases[] = {
      // An empty list is still a whole document.
      {{}, "", "", 0},
      {{u"value:Sales report;font-size:16pt;font-bold;skiprow:1;"},
       ".0{mso-number-format:\"@\";vertical-align:middle;font-size:16pt;font-weight:700;}",
       "<TR><TD colspan=4 class=0>Sales" + kSpace + "report</TD></TR><TR><TD></TD></TR>", 2},
      // Two line feeds are two more rows; line-color is a border round the
      // cell; an align left unclosed has no effect; an unknown name stays.
      {{u"value:a\nb\nc;line-color:red;my-key;align:center"},
       ".0{mso-number-format:\"@\";vertical-align:middle;border-left:solid red;border-top:solid red;"
       "border-right:solid red;border-bottom:solid red;my-key}",
       "<TR><TD colspan=4 class=0>a<BR>b<BR>c</TD></TR>", 3},
      {{u"value: x ;bgcolor:#FF0000;", u"FONT-FACE : Arial ; font-color:blue;"},
       ".0{mso-number-format:\"@\";vertical-align:middle;background:#FF0000;}"
       ".1{mso-number-format:\"@\";vertical-align:middle;font-family:Arial;color:blue;}",
       "<TR><TD colspan=4 class=0>" + kSpace + "x" + kSpace + "</TD></TR><TR><TD colspan=4 class=1></TD></TR>", 2},
  };
  for (const Case& c : cases) {
    const TitleDocument doc = BuildTitleDocument(c.titles, 4, 949);
    EXPECT_EQ(doc.text, kHead + "<STYLE>" + c.classes + "</STYLE></HEAD><BODY><TABLE>" + c.rows +
                            "</TABLE></BODY></HTML>");
    EXPECT_EQ(doc.rows, c.rowCount);
  }
  // A long entry, name and value work as any other.
  const std::u16string longValue(10000, u'x');
  const TitleDocument big = BuildTitleDocument({u"value:" + longValue + u";font-face:" + longValue + u";"}, 1, 949);
  EXPECT_NE(big.text.find("font-family:" + std::string(10000, 'x') + ";"), std::string::npos);
  EXPECT_NE(big.text.find(">" + std::string(10000, 'x') + "</TD>"), std::string::npos);
}

TEST(ExportHtml, Excel97TitleDocumentsCarryTheEntryBefore) {
  const TitleDocument doc = BuildTitleDocument97(
      {u"value:Big;font-size:16pt;font-bold;font-italic;align:center;", u"value:Small;font-size:9pt;font-underline;",
       u"value:Huge;font-size:30pt;skiprow:2;", u"font-face:Arial;bgcolor:yellow;font-color:red;"},
      3, 949);
  const std::string face = core::ToNarrow(u"돋움", 949);
  const std::string expected =
      kHead + "</HEAD><BODY><TABLE>" +
      "<TR><TD colspan=3 valign=middle align=center bgcolor=white><FONT face=" + face +
      " color=\"black\" size=\"5\"><B><I>Big</B></I></FONT></TD></TR>" +
      "<TR><TD colspan=3 valign=middle align=center bgcolor=white><FONT face=" + face +
      " color=\"black\" size=\"3\"><U>Small</U></FONT></TD></TR>" +
      "<TR><TD colspan=3 valign=middle align=center bgcolor=white><FONT face=" + face +
      " color=\"black\" size=\"7\">Huge</FONT></TD></TR><TR><TD></TD></TR><TR><TD></TD></TR>" +
      // The last names neither value, size nor skiprow: the entry before's.
      "<TR><TD colspan=3 valign=middle align=center bgcolor=yellow><FONT face=Arial color=\"red\" size=\"7\">Huge"
      "</FONT></TD></TR><TR><TD></TD></TR><TR><TD></TD></TR>" +
      "</TABLE></BODY></HTML>";
  EXPECT_EQ(doc.text, expected);
  EXPECT_EQ(doc.rows, 1 + 1 + 3 + 3);
  // Without a size the code is 3; after an entry of 16pt it is 5.
  EXPECT_NE(BuildTitleDocument97({u"value:a;"}, 1, 949).text.find("size=\"3\""), std::string::npos);
  const std::string after = BuildTitleDocument97({u"value:a;font-size:16pt;", u"value:b;"}, 1, 949).text;
  EXPECT_NE(after.find("size=\"5\">b"), std::string::npos);
}

// Titles and the rows they skip stop where the sheet they are pasted into
// ends, however many rows the entries ask for (the 97 document carries a
// skip to every later entry).
TEST(ExportHtml, TitleDocumentsHoldNoMoreRowsThanTheSheet) {
  const std::vector<std::u16string> titles(2000, u"skiprow:65535;");
  auto skipped = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("<TR><TD></TD></TR>"); at != std::string::npos; at = text.find("<TR><TD></TD></TR>", at + 1))
      ++n;
    return n;
  };
  for (bool excel97 : {false, true}) {
    std::vector<std::u16string> entries = titles;
    if (excel97) entries = {u"value:first;skiprow:65535;", u"value:second;"};
    const TitleDocument doc = excel97 ? BuildTitleDocument97(entries, 2, 949) : BuildTitleDocument(entries, 2, 949);
    EXPECT_EQ(doc.rows, kTitleSheetRows) << excel97;
    EXPECT_EQ(skipped(doc.text), static_cast<size_t>(kTitleSheetRows - 1)) << excel97;
    EXPECT_EQ(doc.text.find("second"), std::string::npos);
  }
  // Below the sheet's end a skip is kept whole.
  EXPECT_EQ(BuildTitleDocument({u"skiprow:65534;"}, 2, 949).rows, kTitleSheetRows - 1);
}

}  // namespace
}  // namespace folio::grid
