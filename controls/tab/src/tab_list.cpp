#include "tab/tab_list.h"

#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/wtext.h"

namespace folio::tab {

namespace {

bool NameIs(BSTR name, std::u16string_view want) { return core::WcsIEqualAscii(core::BstrView(name), want); }

}  // namespace

void CTabInfo::CopyFrom(const CTabInfo& other) {
  if (!other.divId.empty()) divId = other.divId;
  if (!other.title.empty()) title = other.title;
  rect = other.rect;
}

std::vector<CTabInfo> ParseFormat(LPCWSTR text) {
  std::vector<CTabInfo> tabs;
  common::CPaxelParse parse(text);
  CTabInfo pending;
  bool inside = false;
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    switch (e->kind) {
      case common::PARSE_ELEMENT::kTag:
        if (NameIs(e->name, u"T")) inside = true;
        break;
      case common::PARSE_ELEMENT::kAttribute:
        if (NameIs(e->name, u"DIVID"))
          pending.divId = core::BstrView(e->value);
        else if (NameIs(e->name, u"TITLE"))
          pending.title = core::BstrView(e->value);
        break;
      case common::PARSE_ELEMENT::kClosingTag:
        if (inside && NameIs(e->name, u"T")) {
          tabs.push_back(pending);
          pending = CTabInfo{};
          inside = false;
        }
        break;
      default:
        break;
    }
  }
  return tabs;
}

std::u16string BuildTabFormat(const std::vector<CTabInfo>& tabs) {
  std::u16string text;
  for (const CTabInfo& tab : tabs) {
    text += u"<T>";
    if (!tab.divId.empty()) text += u"divid=" + tab.divId + u" ";
    if (!tab.title.empty()) text += u"title=" + tab.title;
    text += u"</T>";
  }
  return text;
}

}  // namespace folio::tab
