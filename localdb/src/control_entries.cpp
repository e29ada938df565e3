#include "localdb/control_entries.h"

#include <new>
#include <vector>

#include "core/ascii_text.h"
#include "text_helpers.h"

namespace folio::localdb {

void XControl::Clear() {
  serviceName.clear();
  inputs.RemoveAll();
  outputs.RemoveAll();
}

void XControl::Parse(std::u16string_view text) {
  Clear();
  const size_t open = text.find(u'(');
  size_t begin = 0;
  if (open != std::u16string_view::npos) {
    serviceName = text.substr(0, open);
    begin = open + 1;
  }
  const size_t close = text.find(u')', begin);
  if (close == std::u16string_view::npos) return;
  for (const std::u16string& item : SplitItems(text.substr(begin, close - begin), u",")) {
    const std::vector<std::u16string> kindAndNames = SplitItems(item, u":");
    if (kindAndNames.size() != 2) continue;
    const std::vector<std::u16string> names = SplitItems(kindAndNames[1], u"=");
    if (names.size() != 2) continue;
    const std::u16string_view kind = core::Trim(kindAndNames[0]);
    if (kind.empty()) continue;
    const char16_t letter = kind.front();
    XPtrArray<std::unique_ptr<XControlEntry>>* list = letter == u'I' || letter == u'i'   ? &inputs
                                                       : letter == u'O' || letter == u'o' ? &outputs
                                                                                          : nullptr;
    if (!list) continue;
    std::unique_ptr<XControlEntry> entry(new (std::nothrow) XControlEntry);
    if (!entry) return;
    entry->kind = letter;
    entry->left = core::Trim(names[0]);
    entry->right = core::Trim(names[1]);
    list->Add(std::move(entry));
  }
}

}  // namespace folio::localdb
