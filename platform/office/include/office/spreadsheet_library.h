// The spreadsheet library the grid's office export writes books through:
// a book made for .xls (xlCreateBookA), .xlsx (xlCreateXMLBookA) or .ods
// (xlCreateOdsBookA), its
// sheets, formats and fonts, and load and save, over the book model
// (book.h) and its readers and writers.
//
// Texts are narrow, in the calling thread's ANSI code page, or UTF-16 in
// the forms that take char16_t (as the library's wide calls do), which keep
// every character a book holds. Rows and columns are 0-based. Objects belong to their book: the pointers the book
// hands out stay valid until release().
//
// Formats and fonts are handles, as in the library the export was written
// for: a cell written with a format shows what the format (and its font)
// say when the book is saved, so a format changed after use changes the
// cells that use it.
//
// Limits: .xls sheets have 65,536 rows and 256 columns and a book at most
// 4,000 formats; .xlsx sheets 1,048,576 rows and 16,384 columns. A write
// past them, a sheet name that is taken (ASCII case ignored), longer than
// 31 characters or holding any of []:*?/\, a merge that overlaps another,
// all fail: the call answers false (or null) and errorMessage() says why;
// nothing is dropped or written in part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "office/book.h"

namespace folio::office::xl {

// Values the library's callers pass (the numbers are the library's own).
enum AlignH { ALIGNH_GENERAL = 0, ALIGNH_LEFT = 1, ALIGNH_CENTER = 2, ALIGNH_RIGHT = 3 };
enum AlignV { ALIGNV_TOP = 0, ALIGNV_CENTER = 1, ALIGNV_BOTTOM = 2 };
enum BorderStyle { BORDERSTYLE_NONE = 0, BORDERSTYLE_THIN = 1, BORDERSTYLE_MEDIUM = 2 };
enum FillPattern { FILLPATTERN_NONE = 0, FILLPATTERN_SOLID = 1 };
enum Underline { UNDERLINE_NONE = 0, UNDERLINE_SINGLE = 1 };
// Built-in number formats: 0 general, 1 "0", 3 "#,##0", 9 "0%", 49 text.
enum NumFormat {
  NUMFORMAT_GENERAL = 0,
  NUMFORMAT_NUMBER = 1,
  NUMFORMAT_NUMBER_SEP = 3,
  NUMFORMAT_PERCENT = 9,
  NUMFORMAT_TEXT = 49,
};
// A colour: with RGB mode on, what colorPack gives; otherwise an index of
// the standard 56-colour palette (8 to 63).
using Color = int;

class Book;
// A new, empty book for .xls or .xlsx files; release() frees it.
Book* xlCreateBookA();
Book* xlCreateXMLBookA();
// A new, empty book for OpenDocument spreadsheets (.ods): this library's
// own addition, with the limits of that format (book.h).
Book* xlCreateOdsBookA();

class Font {
 public:
  void setName(const char* name);
  void setName(const char16_t* name);
  void setSize(int size);
  void setBold(bool bold);
  void setItalic(bool italic);
  void setUnderline(int underline);
  void setColor(Color color);

 private:
  friend class Book;
  friend class Format;
  explicit Font(Book& book) : m_book(&book) {}
  Book* m_book;
  std::u16string m_name;
  int m_size = 0;
  bool m_bold = false, m_italic = false, m_underline = false;
  office::Color m_color = kAutomatic;
};

class Format {
 public:
  void setFont(Font* font) { m_font = font; }
  void setNumFormat(int id);
  void setAlignH(AlignH align);
  void setAlignV(AlignV align);
  void setWrap(bool wrap);
  void setBorder(BorderStyle style = BORDERSTYLE_THIN);
  void setBorderColor(Color color);
  void setFillPattern(FillPattern pattern);
  void setPatternForegroundColor(Color color);

 private:
  friend class Book;
  friend class Sheet;
  Format(Book& book, std::uint32_t slot) : m_book(&book), m_slot(slot) {}
  // The style this format and its font stand for now.
  CellStyle Resolve() const;
  Book* m_book;
  std::uint32_t m_slot;  // the book model's style of the format
  Font* m_font = nullptr;
  int m_numFormat = 0;
  CellStyle m_style;
  bool m_filled = false;
  office::Color m_fillColor = kAutomatic;
};

class Sheet {
 public:
  bool writeStr(int row, int col, const char* value, Format* format = nullptr);
  bool writeStr(int row, int col, const char16_t* value, Format* format = nullptr);
  bool writeNum(int row, int col, double value, Format* format = nullptr);
  bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast);
  // Width in characters of the default font (0 to 255); height in points
  // (0 to 409).
  bool setCol(int colFirst, int colLast, double width);
  bool setRow(int row, double height);

  office::Sheet& Model() { return *m_sheet; }

 private:
  friend class Book;
  Sheet(Book& book, office::Sheet& sheet) : m_book(&book), m_sheet(&sheet) {}
  bool Place(int row, int col, Format* format);
  Book* m_book;
  office::Sheet* m_sheet;
};

class Book {
 public:
  // Reads a book (its cells, number formats and sheets; what the readers
  // do not see, such as an .xls book's fonts, is lost) in place of this
  // one's contents: the sheets, formats and fonts handed out before are
  // gone. The book keeps the format it was made for. File names are as the
  // system writes them (UTF-8).
  bool load(const char* filename);
  // Writes the book to the file in the format it was made for: into a new
  // file beside it, then renamed over it, so that a failed save leaves the
  // old file whole.
  bool save(const char* filename);
  // A new sheet at the end; null when the name cannot be used.
  Sheet* addSheet(const char* name);
  Sheet* addSheet(const char16_t* name);
  // A new format or font with the default settings, or a copy of one of
  // this book's; null past the format's limit of formats.
  Format* addFormat(Format* initFormat = nullptr);
  Font* addFont(Font* initFont = nullptr);
  // The id of a custom number format (164 and up; the same text, the same
  // id); 0 when the text cannot be used.
  int addCustomNumFormat(const char* customNumFormat);
  Color colorPack(int red, int green, int blue);
  void setRgbMode(bool rgbMode = true) { m_rgbMode = rgbMode; }
  // Why the last call failed ("ok" after a success).
  const char* errorMessage() const { return m_error.c_str(); }
  void release();

  // The book model behind the library, and the password a save writes.
  office::Book& Model() { return *m_book; }

 private:
  friend Book* xlCreateBookA();
  friend Book* xlCreateXMLBookA();
  friend Book* xlCreateOdsBookA();
  friend class Sheet;
  friend class Format;
  friend class Font;
  explicit Book(BookFormat format);
  ~Book();
  bool Fail(std::string reason);
  bool Ok();
  office::Color ColorOf(Color color) const;
  std::u16string Wide(const char* text) const;
  void ResolveStyles();

  std::unique_ptr<office::Book> m_book;
  std::vector<std::unique_ptr<Sheet>> m_sheets;
  std::vector<std::unique_ptr<Format>> m_formats;
  std::vector<std::unique_ptr<Font>> m_fonts;
  std::vector<std::u16string> m_customFormats;  // id 164 + index
  bool m_rgbMode = false;
  std::string m_error = "ok";
};

}  // namespace folio::office::xl
