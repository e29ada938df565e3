#include "grid/export/export_settings.h"

#include "common/tokenizers.h"
#include "core/wtext.h"

namespace folio::grid {

void ExportSettings::EditTitles(common::CTextArray& titles, LONG option, std::u16string_view value) {
  if (option == 0) titles.SetSize(0);
  if (option == 1) titles.Add(value.empty() ? nullptr : std::u16string(value).c_str());
}

std::vector<std::u16string> ExportSettings::Texts(const common::CTextArray& list) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.emplace_back(list.GetAt(i) ? list.GetAt(i) : u"");
  return texts;
}

std::u16string ExportSettings::HiddenColumnsText() const {
  std::u16string text;
  for (int i = 0; i < hiddenColumns.GetCount(); ++i) {
    if (const WCHAR* id = hiddenColumns.GetAt(i)) text += id;
    text += u';';
  }
  return text;
}

void ExportSettings::SetHiddenColumns(std::u16string_view text) {
  common::TxtSplitW(std::u16string(text).c_str(), hiddenColumns, u";", u' ', true, true, true, false);
}

}  // namespace folio::grid
