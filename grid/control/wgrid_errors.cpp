// The grid's errors: ErrorCode, ErrorMsg and the OnError event. The text is
// "[GRID-n] " or "[TREE-n] " and the catalogue text in the page's language.
#include "common/message_catalog.h"
#include "grid/grid_messages.h"
#include "wgrid.h"

namespace folio::grid {

namespace {

// The longest ErrorMsg the grid keeps.
constexpr size_t kErrorTextLimit = 2047;

std::u16string Cut(std::u16string text) {
  if (text.size() > kErrorTextLimit) text.resize(kErrorTextLimit);
  return text;
}

}  // namespace

void CPaxelWGrid::SetGridError(LONG code, std::optional<std::u16string_view> detail, bool fire) {
  m_errorCode = code;
  std::u16string text = common::ComposeErrorText(GridMessageCatalog(), "GRID", m_codePage, code);
  // The detail takes the place of the first "%s" of the text; other "%"
  // sequences are text like any other, and a text without "%s" shows no
  // detail.
  if (detail) {
    if (size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, *detail);
  }
  m_errorMsg = core::Bstr(Cut(std::move(text)));
  if (fire) FireEvent(event::kOnError);
}

void CPaxelWGrid::SetGridErrorWithReason(LONG code, std::u16string_view reason) {
  m_errorCode = code;
  m_errorMsg = core::Bstr(Cut(common::ComposeErrorText(GridMessageCatalog(), "GRID", m_codePage, code, reason)));
  FireEvent(event::kOnError);
}

void CPaxelWGrid::SetTreeError(LONG code, std::optional<std::u16string_view> detail) {
  m_errorCode = code;
  m_errorMsg = core::Bstr(Cut(common::ComposeErrorText(GridMessageCatalog(), "TREE", m_codePage, code, detail)));
  FireEvent(event::kOnError);
}

void CPaxelWGrid::SetTreeErrorF(LONG code, std::u16string_view format, std::u16string_view argument) {
  std::u16string detail(format);
  if (size_t at = detail.find(u"%s"); at != std::u16string::npos) detail.replace(at, 2, argument);
  SetTreeError(code, Cut(std::move(detail)));
}

}  // namespace folio::grid
