// Reading rows and cells: numbering, column and key descriptions, statuses,
// values, aggregates and navigation.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::get_IsUpdated(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnIndex(BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_CountColumn(LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnID(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnType(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnProp(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnSize(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnDec(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_CountIndex(LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_IndexID(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_IndexDirect(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_CountKey(LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_KeyID(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_CountRow(LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_CountFiltered(LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_RowStatus(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_SysStatus(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_RowLevel(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_UserStatus(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_RWStatus(LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameStatus(LONG, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_RowMark(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ConstValue(LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ConstString(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnValue(LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameValue(LONG, BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ColumnString(LONG, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameString(LONG, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_OrgValue(LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_OrgNameValue(LONG, BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_OrgString(LONG, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_OrgNameString(LONG, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_EncodeString(LONG, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameEncodeString(LONG, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameSum(BSTR, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameMax(BSTR, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameMin(BSTR, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameAvg(BSTR, LONG, LONG, double*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_Sum(LONG, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_Max(LONG, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_Min(LONG, LONG, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_Avg(LONG, LONG, LONG, double*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_RealCount(LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_LevelStartRow(LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_LevelEndRow(LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NextRow(LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ErrorRow(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ValueRow(LONG, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_NameValueRow(BSTR, BSTR, LONG*) { return E_NOTIMPL; }

}  // namespace folio::dataset
