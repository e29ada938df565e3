// Cleaning a layout text before it is parsed: the XML parser refuses a tag
// that carries one attribute twice, and layouts written by hand (or pieced
// together by scripts) often do. Every tag keeps the last occurrence.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ascii_text.h"
#include "mgrid/layout/layout_reader.h"

namespace folio::mgrid {

namespace {

constexpr std::u16string_view kCdataOpen = u"<![CDATA[";
constexpr std::u16string_view kCdataClose = u"]]>";
constexpr size_t kNone = std::u16string_view::npos;


struct Attribute {
  size_t nameStart;
  size_t end;  // one past the closing quote
  std::u16string_view name;
};

// The attributes of a segment, in order. Each value's quote is the
// character after its "=" (blanks skipped), so an apostrophe inside a
// double-quoted value does not change how the other values are read. A "="
// that no quote follows is no attribute.
std::vector<Attribute> FindAttributes(std::u16string_view segment) {
  std::vector<Attribute> attributes;
  size_t position = 0;
  for (;;) {
    const size_t equals = segment.find(u'=', position);
    if (equals == kNone) break;
    size_t nameEnd = equals;
    while (nameEnd > 0 && core::IsLineBlank(segment[nameEnd - 1])) --nameEnd;
    if (nameEnd == 0) break;
    if (nameEnd <= position) {  // no name between the previous value and this "="
      position = equals + 1;
      continue;
    }
    size_t open = equals + 1;
    while (open < segment.size() && core::IsLineBlank(segment[open])) ++open;
    if (open >= segment.size() || (segment[open] != u'"' && segment[open] != u'\'')) {
      position = equals + 1;
      continue;
    }
    const size_t close = segment.find(segment[open], open + 1);
    if (close == kNone) break;
    size_t nameStart = nameEnd;
    while (nameStart > position && !core::IsLineBlank(segment[nameStart - 1])) --nameStart;
    attributes.push_back({nameStart, close + 1, segment.substr(nameStart, nameEnd - nameStart)});
    position = close + 1;
  }
  return attributes;
}

// The segment without the earlier occurrences of repeated attributes, each
// removed from the first character of its name through its closing quote.
void AppendWithoutRepeats(std::u16string_view segment, std::u16string& out) {
  const std::vector<Attribute> attributes = FindAttributes(segment);
  std::unordered_map<std::u16string_view, size_t> last;
  for (size_t i = 0; i < attributes.size(); ++i) last[attributes[i].name] = i;
  size_t copied = 0;
  for (size_t i = 0; i < attributes.size(); ++i) {
    if (last[attributes[i].name] == i) continue;
    out.append(segment.substr(copied, attributes[i].nameStart - copied));
    copied = attributes[i].end;
  }
  out.append(segment.substr(copied));
}

}  // namespace

std::u16string CleanLayoutText(std::u16string_view text) {
  // A NUL ends the text as it ends a segment.
  if (const size_t nul = text.find(u'\0'); nul != kNone) text = text.substr(0, nul);
  std::u16string out;
  size_t position = 0;
  for (;;) {
    const size_t start = text.find(u'<', position);
    if (start == kNone) return out;
    if (text.substr(start, kCdataOpen.size()) == kCdataOpen) {
      const size_t close = text.find(kCdataClose, start + kCdataOpen.size());
      if (close == kNone) return std::u16string(text);
      out.append(text.substr(start, close + kCdataClose.size() - start));
      position = close + kCdataClose.size();
      continue;
    }
    size_t end = text.find(u'>', start);
    if (end == kNone) return std::u16string(text);
    // Text content after the tag belongs to the segment, up to the next ">".
    for (;;) {
      size_t next = end + 1;
      while (next < text.size() && core::IsLineBlank(text[next])) ++next;
      if (next >= text.size() || text[next] == u'<') break;
      end = text.find(u'>', next);
      if (end == kNone) return std::u16string(text);
    }
    AppendWithoutRepeats(text.substr(start, end + 1 - start), out);
    position = end + 1;
  }
}

}  // namespace folio::mgrid
