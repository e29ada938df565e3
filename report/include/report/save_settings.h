// What a page's SaveToFileENV asks of the page files, and the page list a
// user types ("3,1", "2-", "5-7").
//
//   SaveSettings settings;
//   ReadSaveEnvironment(u"filename=/out/r.jpg; pts=2-; ppf=0", CP_ACP, settings);
//   std::vector<int> pages;
//   if (auto refusal = ReadPageList("3,1", CP_ACP, 10, pages)) ... show *refusal ...
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::report {

enum SaveFileType : int { kSaveJpeg = 0, kSaveBmp = 1 };
enum SaveSizeType : int { kSizeScreen = 1, kSizePredefined = 2, kSizeUser = 3 };

struct SaveSettings {
  std::string fileName;  // the code page's bytes
  int fileType = kSaveJpeg;
  int quality = 80;
  int bitsPerPixel = 8;
  int pagesPerFile = 1;  // 0: every selected page in one file
  std::string pages = "All";
  int sizeType = kSizeScreen;
  int userWidth = 0, userHeight = 0;
};

// Keys and fixed values ignore ASCII case; a later key wins; numbers are
// their leading digits; a file name's runs of backslashes become one.
void ReadSaveEnvironment(std::u16string_view text, UINT codePage, SaveSettings& settings);

// The 0-based pages of a list of 1-based pages and ranges separated by ","
// ("a-b", "a-" up to the last page), in the order given. A refusal is the
// text of the "Information" box that says why; `pages` is then incomplete.
std::optional<std::u16string> ReadPageList(std::string_view text, UINT codePage, int pageCount,
                                           std::vector<int>& pages);

}  // namespace folio::report
