// The data-set XML document: export of the columns and the rows of the
// current view, and the reading of a document for import. Reading happens
// on the import's worker thread into plain structures of its own; the rows
// reach the record store on the page's thread (BuildXmlRowText, then the
// store's AppendRowTextW).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hresult.h"
#include "core/types.h"
#include "dataset/data_header.h"
#include "xml/msxml.h"

namespace folio::dataset {

class RowStore;

// The ProgID both directions create their documents by.
inline constexpr char16_t kXmlDocumentProgId[] = u"Msxml2.DOMDocument";

// Errors of the XML import and export.
inline constexpr int kErrorXmlLoad = 54000;       // "XML Parser Load Error."
inline constexpr int kErrorXslProcessing = 54001; // "XSL Processing Error."
inline constexpr int kErrorXslLoad = 54002;       // "XSL Parser Load Error."
inline constexpr int kErrorXmlCreate = 54003;     // "Cannot Create MSXML Parser Instance."
inline constexpr int kErrorXmlTag = 54004;        // "DataSet XML Tag Not Found."
inline constexpr int kErrorXmlWrite = 54005;      // the export's file could not be written

// Type words: the word an export writes for a type code ("Unknown" for a
// code without one), the code an import reads from a word (ASCII case
// ignored; any other word is 1), the size an import gives a column without
// one.
std::u16string_view XmlTypeWord(int type);
int XmlTypeCode(std::u16string_view word);
int XmlDefaultSize(int type);
// Property words, compared exactly: "const" and "keyvalue" 2, "sequence" 3,
// "notnull" 4, "ref" 5; the numbers "2" to "5" that the export writes give
// the same; anything else 0.
int XmlPropertyCode(std::u16string_view word);

// Builds the document of the whole store into `document` (empty): the
// declaration with the encoding ("utf-8" when empty), then Dataset, Columns
// and Rows, with no white space between elements.
HRESULT BuildXmlExport(RowStore& store, IXMLDOMDocument* document, std::u16string_view encoding);

// A new DOM document by the ProgID.
HRESULT CreateXmlDocument(IXMLDOMDocument** document);

// What a parse failure says: "XML Error Code : 0x%08lX \nURL : ... \nLine : ...
// \nLinePosition : ... \nFilePosition : ...\nReason : ... \nSrcText:...", at
// most 1024 characters.
std::u16string FormatXmlParseError(IXMLDOMParseError* error);

// A column as a "Column" element gives it: what a data header gives.
using XmlColumn = HeaderColumn;

// A "Row": the texts of its "Data" children in order, and whether the last
// "Data" was not the last child node (its value then ends in a comma).
struct XmlRow {
  std::vector<std::u16string> values;
  bool trailingComma = false;
};

// The row text of a row for AppendRowTextW: the k-th value goes to column k;
// values of string, char and url columns are cut to the column's size in
// bytes of the code page (never inside a character) and quoted, the others
// go as they are; values are joined by ",". Empty for a row without values.
std::u16string BuildXmlRowText(RowStore& store, const XmlRow& row, UINT codePage);

// Reads a document for import, in the calling thread's apartment. Every
// step gives way when `running` is no longer 1. What it finds goes out
// through the callbacks, in order: the columns once (also when stopped
// while reading them), then the rows in batches of at most `batchRows`.
// A failure (54000 to 54004 with its detail) ends the reading. Answers
// whether it read to the end while `running` stayed 1.
struct XmlImportOutput {
  std::function<void(int error, std::u16string detail)> failed;
  std::function<void(std::vector<XmlColumn>)> columns;
  std::function<void(std::vector<XmlRow>)> rows;
};
bool ReadXmlImport(std::u16string_view url, std::u16string_view xslUrl, const std::atomic<int>& running,
                   size_t batchRows, const XmlImportOutput& output);

}  // namespace folio::dataset
