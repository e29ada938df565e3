// The files of the fuzzers' seed corpora and regression inputs, for the
// tests that run them in the normal build.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace folio::dataset::testing {

// The files of fuzz/<kind>/<target>/ (kind "corpus" or "regressions").
inline std::vector<std::filesystem::path> FuzzInputs(const char* kind, const char* target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::filesystem::path(FOLIO_FUZZ_DIR) / kind / target;
  if (std::filesystem::exists(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace folio::dataset::testing
