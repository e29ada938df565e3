// The SaveToFileENV reader and the page-list reader under arbitrary text:
// the first half of the input as the environment (UTF-16), the rest as a
// page list for a report of 1 to 64 pages. Every page read is a page of the
// report, and a refusal says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/save_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int pageCount = 1 + data[0] % 64;
  ++data;
  --size;
  const std::size_t half = size / 2 & ~std::size_t{1};
  std::u16string environment(half / 2, u'\0');
  for (std::size_t i = 0; i < environment.size(); ++i)
    environment[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  environment = environment.substr(0, environment.find(u'\0'));
  folio::report::SaveSettings settings;
  folio::report::ReadSaveEnvironment(environment, 949, settings);
  if (settings.fileName.find("\\\\") != std::string::npos) std::abort();

  std::string list(reinterpret_cast<const char*>(data + half), size - half);
  list = list.substr(0, list.find('\0'));
  std::vector<int> pages;
  const auto refusal = folio::report::ReadPageList(list, 949, pageCount, pages);
  for (int page : pages)
    if (page < 0 || page >= pageCount) std::abort();
  if (refusal && refusal->empty()) std::abort();
  return 0;
}
