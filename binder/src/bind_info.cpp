// Reading BindInfo into bindings.
#include "binder/bind_info.h"

#include <initializer_list>

#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/wtext.h"

namespace folio::binder {

using core::BstrView;

namespace {

bool IsOneOf(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
  for (std::u16string_view n : names)
    if (core::WcsIEqualAscii(name, n)) return true;
  return false;
}

void SetField(BindEntry& entry, std::u16string_view name, std::u16string_view value) {
  if (IsOneOf(name, {u"data", u"col", u"fld", u"column"})) entry.column = value;
  else if (IsOneOf(name, {u"obj", u"ctrl", u"control", u"object"})) entry.control = value;
  else if (IsOneOf(name, {u"param", u"value", u"val"})) entry.param = value;
  else if (IsOneOf(name, {u"action", u"run", u"invoke"})) entry.action = value;
  else if (IsOneOf(name, {u"enable", u"enabled"})) entry.enable = value;
  else if (IsOneOf(name, {u"disable", u"disabled"})) entry.disable = value;
  else if (IsOneOf(name, {u"limit", u"size", u"width"})) entry.limit = value;
  // A bare ReadOnly reads as TRUE: only "false" switches it off.
  else if (IsOneOf(name, {u"readonly", u"read"})) entry.readOnly = !core::WcsIEqualAscii(value, u"false");
  else if (IsOneOf(name, {u"numericforcheckbox"})) entry.numericForCheckBox = core::WcsIEqualAscii(value, u"true");
}

}  // namespace

std::vector<BindEntry> ParseBindInfo(std::u16string_view text) {
  std::vector<BindEntry> entries;
  const std::u16string copy(text);
  common::CPaxelParse parse(copy.c_str());
  bool open = false;
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    switch (e->kind) {
      case common::PARSE_ELEMENT::kTag:
        if (IsOneOf(BstrView(e->name), {u"s", u"c"})) {
          BindEntry entry;
          entry.kind = core::WcsIEqualAscii(BstrView(e->name), u"c") ? BindEntry::kTwoWay : BindEntry::kShow;
          entries.push_back(std::move(entry));
          open = true;
        }
        break;
      case common::PARSE_ELEMENT::kAttribute:
        if (open) SetField(entries.back(), BstrView(e->name), BstrView(e->value));
        break;
      case common::PARSE_ELEMENT::kClosingTag:
        open = false;
        break;
      default:
        break;
    }
  }
  return entries;
}

}  // namespace folio::binder
