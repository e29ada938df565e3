// The plain properties of the object: stored and answered as they are, and
// marked for saving the first time they take a value other than their
// default.
#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using core::Answer;
using core::Bstr;
using core::BstrView;

namespace {

// Flags kept as 1 or 0: TRUE (-1) stores 1, anything else 0.
DWORD FlagOf(VARIANT_BOOL value) { return value == VARIANT_TRUE ? 1 : 0; }

}  // namespace

HRESULT CPaxelWData::get_Name(BSTR* pVal) { return Answer(pVal, m_name); }
HRESULT CPaxelWData::put_Name(BSTR newVal) {
  m_name = Bstr(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWData::get_Logical(VARIANT_BOOL* pVal) { return Answer(pVal, m_logical); }
HRESULT CPaxelWData::get_DataID(BSTR* pVal) { return Answer(pVal, m_dataId); }

HRESULT CPaxelWData::put_Protocol(short newVal) {
  if (newVal != 0) Saved().Mark(kProtocol);
  if (newVal == m_protocol) return S_OK;
  if (FireOnRequestEdit(kProtocol) == S_FALSE) return S_FALSE;
  SetDirty(true);
  m_protocol = newVal;
  FireOnChanged(kProtocol);
  return S_OK;
}

HRESULT CPaxelWData::put_ReadOnly(VARIANT_BOOL newVal) {
  return Keep(m_readOnly, newVal, newVal != VARIANT_FALSE, kReadOnly);
}

HRESULT CPaxelWData::get_ViewDeletedRow(VARIANT_BOOL* pVal) { return Answer(pVal, m_viewDeletedRow); }

HRESULT CPaxelWData::put_SyncLoad(VARIANT_BOOL newVal) {
  return Keep(m_syncLoad, newVal, newVal != VARIANT_FALSE, kSyncLoad);
}

HRESULT CPaxelWData::put_CacheLoad(VARIANT_BOOL newVal) {
  return Keep(m_cacheLoad, newVal, newVal != VARIANT_FALSE, kCacheLoad);
}

HRESULT CPaxelWData::get_SubsumExpr(BSTR* pVal) { return Answer(pVal, m_subsumExpr); }
HRESULT CPaxelWData::get_SortExpr(BSTR* pVal) { return Answer(pVal, m_sortExpr); }

HRESULT CPaxelWData::put_UseFilter(VARIANT_BOOL newVal) {
  return Keep(m_useFilter, newVal, newVal != VARIANT_FALSE, kUseFilter);
}

HRESULT CPaxelWData::put_UseUpdate(VARIANT_BOOL newVal) {
  return Keep(m_useUpdate, newVal, newVal == VARIANT_FALSE, kUseUpdate);
}

HRESULT CPaxelWData::put_UseChangeInfo(VARIANT_BOOL newVal) {
  return Keep(m_useChangeInfo, newVal, newVal == VARIANT_FALSE, kUseChangeInfo);
}

// The data set itself never changes ReadyState, and sends no event for it.

HRESULT CPaxelWData::put_EncodeColumns(BSTR newVal) {
  if (BstrView(newVal) == m_encodeColumns.view()) return S_OK;
  m_encodeColumns = Bstr(BstrView(newVal));
  // Ids between commas; blanks outside quotes go, quotes are taken off.
  common::CTextArray ids;
  common::TxtSplitW(m_encodeColumns.get(), ids, u",", u' ', true, true, true, true);
  m_buffer.encodeColumns.clear();
  for (int i = 0; i < ids.GetCount(); ++i) {
    LPCWSTR id = ids.GetAt(i);
    m_buffer.encodeColumns.emplace_back(id ? id : u"");
  }
  return S_OK;
}

HRESULT CPaxelWData::put_TimeOut(LONG newVal) {
  if (newVal > 0) m_timeOut = newVal;
  return S_OK;
}

HRESULT CPaxelWData::SetSendDataHeader(VARIANT_BOOL send) {
  m_buffer.sendDataHeader = send == VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWData::put_UseEncrypt(VARIANT_BOOL newVal) {
  return Keep(m_useEncrypt, newVal, newVal != VARIANT_FALSE, kUseEncrypt);
}

HRESULT CPaxelWData::put_EncryptMethod(BSTR newVal) {
  return Keep(m_encryptMethod, Bstr(BstrView(newVal)), !BstrView(newVal).empty(), kEncryptMethod);
}

HRESULT CPaxelWData::put_RSAPK(BSTR newVal) {
  return Keep(m_rsapk, Bstr(BstrView(newVal)), !BstrView(newVal).empty(), kRSAPK);
}

HRESULT CPaxelWData::put_EditableSubSumColumn(VARIANT_BOOL newVal) {
  return Keep(m_editableSubSumColumn, newVal, newVal != VARIANT_FALSE, kEditableSubSumColumn);
}

HRESULT CPaxelWData::get_RunTimeCheck(VARIANT_BOOL* pVal) {
  return Answer(pVal, static_cast<VARIANT_BOOL>(m_runTimeCheck));
}
HRESULT CPaxelWData::put_RunTimeCheck(VARIANT_BOOL newVal) {
  return Keep(m_runTimeCheck, FlagOf(newVal), FlagOf(newVal) != 0, kRunTimeCheck);
}

HRESULT CPaxelWData::get_SizeOverCheck(VARIANT_BOOL* pVal) {
  return Answer(pVal, static_cast<VARIANT_BOOL>(m_sizeOverCheck));
}
HRESULT CPaxelWData::put_SizeOverCheck(VARIANT_BOOL newVal) {
  return Keep(m_sizeOverCheck, FlagOf(newVal), FlagOf(newVal) != 0, kSizeOverCheck);
}

HRESULT CPaxelWData::get_SendUUIDKey(VARIANT_BOOL* pVal) {
  return Answer(pVal, static_cast<VARIANT_BOOL>(m_sendUUIDKey));
}
HRESULT CPaxelWData::put_SendUUIDKey(VARIANT_BOOL newVal) {
  return Keep(m_sendUUIDKey, FlagOf(newVal), FlagOf(newVal) != 0, kSendUUIDKey);
}

HRESULT CPaxelWData::put_UUIDKeyType(LONG newVal) { return Keep(m_uuidKeyType, newVal, newVal != 1, kUUIDKeyType); }

}  // namespace folio::dataset
