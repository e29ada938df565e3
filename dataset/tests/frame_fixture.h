// Helpers shared by the tests of the file-backed store: a folder of its own
// for the record files and a store switched to the file-backed mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dataset/data_frame_factory.h"

namespace folio::dataset::testing {

class FrameFolder {
 public:
  FrameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-frame-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~FrameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  FrameFolder(const FrameFolder&) = delete;
  FrameFolder& operator=(const FrameFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_path;
};

// Switches a store to the file-backed mode with its files in `folder`,
// named `name`.
inline void MakeFileBacked(CDataFrameFactory& store, const FrameFolder& folder, const char16_t* name,
                           const char16_t* param = u"") {
  store.PutProperty(u"RecordType", param, u"Huge");
  store.PutProperty(u"HugeRecordFile", u"", name);
  store.Frame().baseFolder = folder.path().string();
}

inline std::string Cell(RowStore& store, int row, int column) {
  core::Bstr text;
  store.GetCellString(row, column, &text);
  return text.utf8();
}

// A VARIANT as "type:text", for comparing answers.
inline std::string VarToText(const VARIANT& value) {
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return "?";
  return std::to_string(value.vt) + ":" + core::Utf16ToUtf8(core::BstrView(text.bstrVal));
}

}  // namespace folio::dataset::testing
