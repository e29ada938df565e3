#include "report/save_settings.h"

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::report {

namespace {

// The leading decimal digits; none reads as 0. Large numbers stop growing.
long long LeadingNumber(std::string_view text) {
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value < 1000000000) value = value * 10 + (c - '0');
  }
  return value;
}

int LeadingInt(std::string_view text) { return static_cast<int>(LeadingNumber(text)); }

std::string CollapseBackslashes(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\\' || out.empty() || out.back() != '\\') out += c;
  return out;
}

}  // namespace

void ReadSaveEnvironment(std::u16string_view text, UINT codePage, SaveSettings& settings) {
  const std::u16string copy(text);
  common::CTextArray tokens;
  common::TxtSplitSkipW(copy.c_str(), tokens, u"=;", u' ', true, true, true);
  const int count = tokens.GetCount();
  auto token = [&](int i) { return std::u16string_view(tokens.GetAt(i) ? tokens.GetAt(i) : u""); };
  for (int i = 0; i < count; ++i) {
    const std::u16string_view key = token(i);
    auto is = [&key](std::u16string_view name) { return core::WcsIEqualAscii(key, name); };
    const bool known = is(u"filename") || is(u"filetype") || is(u"quality") || is(u"bpp") || is(u"bitperpixel") ||
                       is(u"ppf") || is(u"pagecountperfile") || is(u"pts") || is(u"pagetosave") ||
                       is(u"sizetype") || is(u"width") || is(u"height");
    if (!known || i + 1 >= count) continue;
    const std::u16string_view wide = token(++i);
    const std::string value = core::ToNarrow(wide, codePage);
    if (is(u"filename")) {
      settings.fileName = CollapseBackslashes(value);
    } else if (is(u"filetype")) {
      if (core::WcsIEqualAscii(wide, u"jpg")) settings.fileType = kSaveJpeg;
      if (core::WcsIEqualAscii(wide, u"bmp")) settings.fileType = kSaveBmp;
    } else if (is(u"quality")) {
      settings.quality = LeadingInt(value);
    } else if (is(u"bpp") || is(u"bitperpixel")) {
      settings.bitsPerPixel = LeadingInt(value);
    } else if (is(u"ppf") || is(u"pagecountperfile")) {
      settings.pagesPerFile = LeadingInt(value);
    } else if (is(u"pts") || is(u"pagetosave")) {
      settings.pages = value;
    } else if (is(u"sizetype")) {
      if (core::WcsIEqualAscii(wide, u"resolution")) settings.sizeType = kSizeScreen;
      if (core::WcsIEqualAscii(wide, u"predefine")) settings.sizeType = kSizePredefined;
      if (core::WcsIEqualAscii(wide, u"userdefine")) settings.sizeType = kSizeUser;
    } else if (is(u"width")) {
      settings.userWidth = LeadingInt(value);
    } else if (is(u"height")) {
      settings.userHeight = LeadingInt(value);
    }
  }
}

std::optional<std::u16string> ReadPageList(std::string_view text, UINT codePage, int pageCount,
                                           std::vector<int>& pages) {
  const std::string copy(text);
  common::CTextArrayA items;
  common::TxtSplitA(copy.c_str(), items, ",", 0, true, true, true, codePage);
  auto quoted = [codePage](std::string_view item) { return u"\"" + core::ToWide(item, codePage) + u"\""; };
  for (int i = 0; i < items.GetCount(); ++i) {
    std::string item = items.GetAt(i) ? items.GetAt(i) : "";
    // Blanks do not count.
    std::string compact;
    for (char c : item)
      if (c != ' ' && c != '\t') compact += c;
    const size_t dash = compact.find('-');
    const long long first = LeadingNumber(std::string_view(compact).substr(0, dash));
    long long last = first;
    if (dash != std::string::npos) {
      const std::string_view after = std::string_view(compact).substr(dash + 1);
      last = after.empty() ? pageCount : LeadingNumber(after);
    }
    // Pages count from 1: anything else names no page.
    if (first < 1 || last < 1) return quoted(compact) + u" is not a page number!";
    if (first > last) return quoted(compact) + u", start page is larger than end page!";
    for (long long page = first; page <= last; ++page) {
      if (page > pageCount) return u"\"" + core::FormatInt(page) + u"\" is larger than last page!";
      pages.push_back(static_cast<int>(page - 1));
    }
  }
  return std::nullopt;
}

}  // namespace folio::report
