// Hand-made .xlsx packages for the reader's tests: a minimal book whose
// parts a test replaces or adds, zipped with libzip.
#pragma once

#include <zip.h>

#include <map>
#include <string>

namespace folio::office::testing {

using Parts = std::map<std::string, std::string>;

// A book of one sheet "S" whose cells are `sheetData` (the inside of
// <sheetData>).
inline Parts MinimalBook(const std::string& sheetData) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + ns + "\">"
       "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + ns + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData +
           "</sheetData></worksheet>"},
  };
}

// Adds a part the workbook leads to: `target` (beside the workbook) holds
// `content`, and a relationship of `type` ("styles", "sharedStrings")
// names it.
inline void AddWorkbookPart(Parts& parts, const std::string& type, const std::string& target,
                            const std::string& content) {
  static int next = 100;
  parts["xl/" + target] = content;
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"), "<Relationship Id=\"rId" + std::to_string(next++) +
                                                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                                 "relationships/" + type + "\" Target=\"" + target + "\"/>");
}

// The package's bytes.
inline std::string Zipped(const Parts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  std::string bytes;
  zip_stat_t stat;
  if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
    bytes.resize(stat.size);
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace folio::office::testing
