// The file chooser's filter list and the join of a multiple selection.
#include "filecontrol/file_filter.h"

#include "core/codepage.h"

namespace folio::filecontrol {

namespace {

struct Predefined {
  LONG bit;
  const char16_t* description;
  const char16_t* pattern;
};

// Two descriptions are Korean: the list is measured in code page 949.
constexpr Predefined kPredefined[] = {
    {1, u"All Files (*.*)", u"*.*"},
    {2, u"PDF Files (*.pdf)", u"*.pdf"},
    {4, u"XML Files (*.xml)", u"*.xml"},
    {8, u"Word Files (*.doc,*.docx,*.rtf,*.hwp,*.gul,*.lwd)", u"*.doc;*.docx;*.rtf;*.hwp;*.gul;*.lwd"},
    {16, u"Excel Files (*.xls, *.xlsx, *.nxl, *.csv)", u"*.xls;*.xlsx;*.nxl;*.csv"},
    {32, u"PPT Files (*.ppt,*.pptx)", u"*.ppt;*.pptx"},
    {64, u"Text Files (*.txt,*.html,*.htm,*.csv)", u"*.txt;*.html;*.htm;*.csv"},
    {128, u"\uC555\uCD95 Files (*.zip,*.alz,*.rar,*.cab)", u"*.zip;*.alz;*.rar;*.cab"},
    {256, u"Image Files (*.jpg,*.jpeg,*.gif,*.bmp,*.png,*.tif)", u"*.jpg;*.jpeg;*.gif;*.bmp;*.png;*.tif"},
    {512, u"\uBBF8\uB514\uC5B4 Files (*.avi,*.asf,*.mov,*.mpeg,*.mpg)", u"*.avi;*.asf;*.mov;*.mpeg;*.mpg"},
};

// Adds the pair when it fits with the list's final terminator.
bool AddPair(FileFilter& filter, std::u16string_view description, std::u16string_view pattern, UINT codePage) {
  const size_t bytes = core::ToNarrow(description, codePage).size() + 1 + core::ToNarrow(pattern, codePage).size() + 1;
  if (filter.bytes + bytes > kFilterBytes) return false;
  filter.list.insert(filter.list.size() - 1, std::u16string(description) + u'\0' + std::u16string(pattern) + u'\0');
  filter.bytes += bytes;
  return true;
}

FileFilter Empty() { return FileFilter{std::u16string(1, u'\0'), 1}; }

}  // namespace

FileFilter DefaultFileFilter() {
  FileFilter filter = Empty();
  for (const Predefined& p : kPredefined) AddPair(filter, p.description, p.pattern, 949);
  return filter;
}

FileFilter BuildFileFilter(std::u16string_view ownFilter, LONG bits, UINT codePage) {
  if (!ownFilter.empty()) {
    FileFilter filter = Empty();
    // Pieces within the text's own length; a last piece without its
    // terminator ends at the end of the text.
    size_t at = 0;
    while (at < ownFilter.size()) {
      const size_t descriptionEnd = std::min(ownFilter.find(u'\0', at), ownFilter.size());
      const std::u16string_view description = ownFilter.substr(at, descriptionEnd - at);
      if (description.empty() || descriptionEnd >= ownFilter.size()) break;
      const size_t patternStart = descriptionEnd + 1;
      const size_t patternEnd = std::min(ownFilter.find(u'\0', patternStart), ownFilter.size());
      const std::u16string_view pattern = ownFilter.substr(patternStart, patternEnd - patternStart);
      if (pattern.empty()) break;
      AddPair(filter, description, pattern, codePage);
      at = patternEnd + 1;
    }
    return filter;
  }
  if (bits == 0) return DefaultFileFilter();
  FileFilter filter = Empty();
  for (const Predefined& p : kPredefined)
    if (bits & p.bit) AddPair(filter, p.description, p.pattern, 949);
  return filter;
}

std::optional<std::u16string> JoinSelection(std::u16string_view buffer, char16_t separator, UINT codePage,
                                            bool* single) {
  const size_t folderEnd = std::min(buffer.find(u'\0'), buffer.size());
  const std::u16string_view folder = buffer.substr(0, folderEnd);
  std::u16string joined;
  size_t names = 0;
  for (size_t at = folderEnd + 1; at < buffer.size();) {
    const size_t end = std::min(buffer.find(u'\0', at), buffer.size());
    if (end == at) break;
    if (names++) joined += u'|';
    joined.append(folder);
    // A root folder ends with its separator already.
    if (folder.empty() || (folder.back() != u'/' && folder.back() != u'\\')) joined += separator;
    joined.append(buffer.substr(at, end - at));
    at = end + 1;
  }
  if (single) *single = names == 0;
  if (names == 0) joined = std::u16string(folder);
  if (core::ToNarrow(joined, codePage).size() > kJoinedBytes) return std::nullopt;
  return joined;
}

}  // namespace folio::filecontrol
