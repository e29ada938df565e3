// The choice of a data set's record store, and the settings of its
// file-backed one.
#include "dataset/data_frame_factory.h"

#include "core/wtext.h"

namespace folio::dataset {

CDataFrameFactory::PropertyResult CDataFrameFactory::PutProperty(std::u16string_view name, std::u16string_view param,
                                                                 std::u16string_view value) {
  using core::WcsIEqualAscii;
  if (WcsIEqualAscii(name, u"RecordType")) {
    const bool huge = WcsIEqualAscii(value, u"Huge");
    m_store = huge ? static_cast<RowStore*>(&m_file) : &m_memory;
    if (huge) Frame().Reuse() = WcsIEqualAscii(param, u"Reuse");
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"HugeRecordPath")) {
    if (!value.empty()) {
      if (value.back() == u'\\' || value.back() == u'/') value.remove_suffix(1);
      Frame().folderSetting = value;
    }
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"HugeRecordFile")) {
    Frame().nameSet = true;
    Frame().fileName = WcsIEqualAscii(value, u"null") ? std::u16string_view() : value;
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"IgnoreHugeFile")) {
    Frame().ignoreKept = WcsIEqualAscii(value, u"TRUE");
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"CacheColumn")) {
    int changed = 1;
    if (WcsIEqualAscii(param, u"Add"))
      changed = Frame().AddCacheName(value);
    else if (WcsIEqualAscii(param, u"Del"))
      changed = Frame().DelCacheName(value);
    return changed ? PropertyResult::kChanged : PropertyResult::kUnchanged;
  }
  if (WcsIEqualAscii(name, u"HugeFilter")) {
    if (param.empty() || WcsIEqualAscii(param, u"Expression")) {
      Frame().SetExpression(value);
    } else if (WcsIEqualAscii(param, u"ErrorMsg")) {
      Frame().showFilterErrors = WcsIEqualAscii(value, u"true");
    } else if (WcsIEqualAscii(param, u"Clear") && value == u"yes") {
      Frame().ClearFilter();
      return PropertyResult::kFilterCleared;
    }
    return PropertyResult::kChanged;
  }
  if (WcsIEqualAscii(name, u"RowRange")) {
    Frame().SetRowRange(value);
    return PropertyResult::kRangeSet;
  }
  return PropertyResult::kNotMine;
}

}  // namespace folio::dataset
