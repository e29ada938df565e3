// What the file chooser hands the open-file dialog and takes back from it,
// without windows: the filter list (predefined by bits or a page's own
// text) and the join of a multiple selection into `Value`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::filecontrol {

// The room of the filter list: 550 bytes, every terminator counted (the
// default list fills it exactly).
inline constexpr size_t kFilterBytes = 550;
// The longest joined multiple selection.
inline constexpr size_t kJoinedBytes = 65535;

// The filter list: description, pattern, description, pattern ..., each
// piece followed by a null character, and one more at the end.
struct FileFilter {
  std::u16string list;
  size_t bytes = 1;  // the list's narrow size, every terminator counted
};

// A page's own filter text (pieces separated by null characters, measured
// in the thread's code page) wins when it is not empty: its pairs are
// taken in turn while they fit, a pair that would not fit is left out, an
// empty piece or a description without a pattern ends it. Otherwise the
// predefined filters whose bits are set, in table order; with no bits the
// ten of the table. Bits outside the table give nothing.
FileFilter BuildFileFilter(std::u16string_view ownFilter, LONG bits, UINT codePage);

// The ten predefined filters, as the default list holds them.
FileFilter DefaultFileFilter();

// What a multiple-selection dialog returned: a full path alone, or a folder
// followed by names (each ending with a null character, the whole with a
// second one). Several names are joined as folder + separator + name with
// "|" between them; a join longer than kJoinedBytes (in the code page) is no
// choice (nothing).
std::optional<std::u16string> JoinSelection(std::u16string_view buffer, char16_t separator, UINT codePage,
                                            bool* single = nullptr);

}  // namespace folio::filecontrol
