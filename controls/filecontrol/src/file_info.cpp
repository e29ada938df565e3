#include "filecontrol/file_info.h"

#include <cstdio>
#include <string>

#include "core/wtext.h"
#include "shell/files.h"

namespace folio::filecontrol {

namespace {

enum class Part { Date, Time };

core::Variant TimeText(const FILETIME& time, Part part) {
  FILETIME local{};
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st)) return core::Variant(u"");
  char text[16];
  if (part == Part::Date)
    std::snprintf(text, sizeof text, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
  else
    std::snprintf(text, sizeof text, "%02d%02d%02d", st.wHour, st.wMinute, st.wSecond);
  return core::Variant(std::u16string_view(core::Utf8ToUtf16(text)));
}

}  // namespace

core::Variant FileInfoOf(std::u16string_view path, std::u16string_view type) {
  const core::Variant none(u"");
  // A search pattern or joined paths name no single file.
  if (path.empty() || path.find_first_of(u"|*?") != std::u16string_view::npos) return none;
  const std::u16string name(path);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(name.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return none;
  FindClose(search);
  auto is = [&](std::u16string_view word) { return core::WcsIEqualAscii(type, word); };
  auto number = [](DWORD value) {
    core::Variant v;
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
    return v;
  };
  if (is(u"size")) return number(found.nFileSizeLow);
  if (is(u"readonly")) return number((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 1 : 0);
  if (is(u"hidden")) return number((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? 1 : 0);
  if (is(u"create")) return TimeText(found.ftCreationTime, Part::Date);
  if (is(u"modify")) return TimeText(found.ftLastWriteTime, Part::Date);
  if (is(u"access")) return TimeText(found.ftLastAccessTime, Part::Date);
  if (is(u"createtime")) return TimeText(found.ftCreationTime, Part::Time);
  if (is(u"modifytime")) return TimeText(found.ftLastWriteTime, Part::Time);
  if (is(u"accesstime")) return TimeText(found.ftLastAccessTime, Part::Time);
  return none;
}

bool IsChosenPath(std::u16string_view path, std::u16string_view value) {
  if (path.empty()) return false;
  for (size_t at = 0; at <= value.size();) {
    const size_t end = std::min(value.find(u'|', at), value.size());
    if (value.substr(at, end - at) == path) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace folio::filecontrol
