// The spreadsheet library as the office export calls it: every operation
// of its books, sheets, formats and fonts that the export uses, one virtual
// call each, so that a test may watch the calls (and refuse some). The
// plain library calls straight through.
#pragma once

#include "office/spreadsheet_library.h"

namespace folio::grid {

namespace xl = office::xl;

class OfficeLibrary {
 public:
  virtual ~OfficeLibrary() = default;

  // Books: .xls, .xlsx or .ods.
  virtual xl::Book* CreateBook(office::BookFormat format) {
    switch (format) {
      case office::BookFormat::kXlsx: return xl::xlCreateXMLBookA();
      case office::BookFormat::kOds: return xl::xlCreateOdsBookA();
      case office::BookFormat::kXls: break;
    }
    return xl::xlCreateBookA();
  }
  virtual bool Load(xl::Book* book, const char* file) { return book->load(file); }
  virtual bool Save(xl::Book* book, const char* file) { return book->save(file); }
  virtual xl::Sheet* AddSheet(xl::Book* book, const char16_t* name) { return book->addSheet(name); }
  virtual xl::Format* AddFormat(xl::Book* book) { return book->addFormat(); }
  virtual xl::Font* AddFont(xl::Book* book) { return book->addFont(); }
  virtual int AddCustomNumFormat(xl::Book* book, const char* text) { return book->addCustomNumFormat(text); }
  virtual xl::Color ColorPack(xl::Book* book, int red, int green, int blue) {
    return book->colorPack(red, green, blue);
  }
  virtual void SetRgbMode(xl::Book* book, bool on) { book->setRgbMode(on); }
  virtual const char* ErrorMessage(xl::Book* book) { return book->errorMessage(); }
  virtual void Release(xl::Book* book) { book->release(); }

  // Sheets. Texts go in whole (UTF-16): the books keep every character.
  virtual bool WriteStr(xl::Sheet* sheet, int row, int col, const char16_t* text, xl::Format* format) {
    return sheet->writeStr(row, col, text, format);
  }
  virtual bool WriteNum(xl::Sheet* sheet, int row, int col, double value, xl::Format* format) {
    return sheet->writeNum(row, col, value, format);
  }
  virtual bool SetMerge(xl::Sheet* sheet, int rowFirst, int rowLast, int colFirst, int colLast) {
    return sheet->setMerge(rowFirst, rowLast, colFirst, colLast);
  }
  virtual bool SetCol(xl::Sheet* sheet, int colFirst, int colLast, double width) {
    return sheet->setCol(colFirst, colLast, width);
  }
  virtual bool SetRow(xl::Sheet* sheet, int row, double height) { return sheet->setRow(row, height); }

  // Formats.
  virtual void SetFont(xl::Format* format, xl::Font* font) { format->setFont(font); }
  virtual void SetNumFormat(xl::Format* format, int id) { format->setNumFormat(id); }
  virtual void SetAlignH(xl::Format* format, xl::AlignH align) { format->setAlignH(align); }
  virtual void SetAlignV(xl::Format* format, xl::AlignV align) { format->setAlignV(align); }
  virtual void SetWrap(xl::Format* format, bool wrap) { format->setWrap(wrap); }
  virtual void SetBorder(xl::Format* format, xl::BorderStyle style) { format->setBorder(style); }
  virtual void SetBorderColor(xl::Format* format, xl::Color color) { format->setBorderColor(color); }
  virtual void SetFillPattern(xl::Format* format, xl::FillPattern pattern) { format->setFillPattern(pattern); }
  virtual void SetPatternForegroundColor(xl::Format* format, xl::Color color) {
    format->setPatternForegroundColor(color);
  }

  // Fonts.
  virtual void SetSize(xl::Font* font, int size) { font->setSize(size); }
  virtual void SetBold(xl::Font* font, bool bold) { font->setBold(bold); }
  virtual void SetItalic(xl::Font* font, bool italic) { font->setItalic(italic); }
  virtual void SetUnderline(xl::Font* font, int underline) { font->setUnderline(underline); }
  virtual void SetColor(xl::Font* font, xl::Color color) { font->setColor(color); }
  virtual void SetName(xl::Font* font, const char16_t* name) { font->setName(name); }
};

// The library itself.
OfficeLibrary& PlainOfficeLibrary();

}  // namespace folio::grid
