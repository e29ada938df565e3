// The substitution of values into a format, and the splitting of the list
// properties.
#include "combo/combo_items.h"
#include "common/text_array.h"
#include "common/tokenizers.h"

namespace folio::combo {

std::u16string FormatExpr(std::u16string_view format, const std::vector<std::u16string>& values) {
  if (values.empty()) return std::u16string(format);
  std::u16string out;
  out.reserve(format.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'\\' && i + 1 < format.size()) {
      out += format[++i];
    } else if (c == u'%' && next < values.size()) {
      out += values[next++];
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::u16string> SplitList(std::u16string_view text, const char16_t* separators, bool dropBlanks) {
  std::vector<std::u16string> parts;
  if (text.empty()) return parts;
  // The splitter reads a terminated text: the view ends at a NUL in it.
  const std::u16string terminated(text.substr(0, std::min(text.find(u'\0'), text.size())));
  common::CTextArray pieces;
  common::TxtSplitW(terminated.c_str(), pieces, separators, dropBlanks ? u' ' : 0, true, true, true, true);
  parts.reserve(static_cast<size_t>(pieces.GetCount()));
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const char16_t* piece = pieces.GetAt(i);
    parts.emplace_back(piece ? piece : u"");
  }
  return parts;
}

std::vector<std::u16string> SearchNames(std::u16string_view searchColumn) {
  std::vector<std::u16string> names;
  std::u16string name;
  for (char16_t c : searchColumn) {
    if (c == u',' || c == u' ') {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

}  // namespace folio::combo
