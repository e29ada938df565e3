// The data header: columns declared by text, and read back as text.
#include "core/codepage.h"
#include "dataset/data_header.h"
#include "win/msgbox.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_event;

void CPaxelWData::ClearTable() {
  const bool hadRows = RowCount() + Store().GetHiddenRowCount() > 0;
  Store().ClearAll();
  m_currentRow = -1;
  m_status = 1;
  SinksLayoutChanged(0);
  FireScript(kOnLayoutChanged, {core::Variant(LONG{0})});
  if (hadRows) {
    SinksRowsetChanged();
    FireScript(kOnRowsetChanged);
  }
}

HRESULT CPaxelWData::SetDataHeader(BSTR header) {
  const std::u16string_view text = core::BstrView(header);
  if (m_logical || text.empty()) return S_OK;
  const UINT codePage = m_codePage ? m_codePage : GetACP();
  std::string narrow = core::ToNarrow(text, codePage);
  const std::vector<HeaderColumn> columns = ParseDataHeader(narrow, codePage, HeaderDialect::kDataHeader);

  // Every size is checked before anything is cleared: a refused header
  // leaves the data set, its header text and its bound controls as they were.
  if (TooManyColumns(static_cast<long long>(columns.size()))) {
    const std::u16string why = u"The header has " + TooManyColumnsText(static_cast<long long>(columns.size())) + u".";
    MessageBoxW(nullptr, why.c_str(), u"QvDataSet", MB_ICONWARNING);
    return S_FALSE;
  }
  if (m_sizeOverCheck) {
    const HeaderSizeCheck check = CheckHeaderSizes(columns);
    if (check.error) {
      MessageBoxW(nullptr, HeaderSizeWarning(check).c_str(), u"QvDataSet", MB_ICONWARNING);
      return S_FALSE;
    }
  }

  ClearTable();
  m_headerText = std::move(narrow);
  for (const HeaderColumn& column : columns) AddHeaderColumn(Store(), column);
  const LONG count = Store().GetColumnCount();
  SinksLayoutChanged(count);
  FireScript(kOnLayoutChanged, {core::Variant(count)});
  return S_OK;
}

HRESULT CPaxelWData::get_DataHeader(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  Store().GetDataHeaderText(pVal);
  return S_OK;
}

}  // namespace folio::dataset
