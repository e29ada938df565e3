// Errors and script events: ErrorCode and ErrorMsg in the page's language,
// and the events fired to the page's scripts through the event connection
// point (its sinks sit in the global interface table).
#include "common/data_messages.h"
#include "wdata.h"

namespace folio::dataset {

namespace {

constexpr char kErrorTag[] = "DSET";

// A script's answer to CanRowPosChange or OnFilter: none (VT_EMPTY) is
// TRUE; a number or boolean decides by its low 16 bits; null is FALSE; an
// answer that is no number at all counts as none.
bool AnswerIsTrue(const core::Variant& answer) {
  if (answer.vt == VT_EMPTY) return true;
  if (answer.vt == VT_NULL) return false;
  core::Variant number;
  if (FAILED(VariantChangeType(&number, &answer, 0, VT_I4))) return true;
  return (number.lVal & 0xFFFF) != 0;
}

}  // namespace

void CPaxelWData::ReportError(int number, std::optional<std::u16string_view> detail) {
  m_errorCode = number;
  m_errorMsg = core::Bstr(ComposeErrorText(common::DataMessageCatalog(), kErrorTag, m_codePage, number, detail));
}

HRESULT CPaxelWData::get_ErrorMsg(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_errorMsg.Copy();
  return S_OK;
}

void CPaxelWData::FireScript(DISPID id, std::initializer_list<core::Variant> args) { FireEvent(id, args); }

bool CPaxelWData::AskScript(DISPID id, LONG row) {
  core::Variant answer;
  FireEvent(id, {core::Variant(row)}, &answer);
  return AnswerIsTrue(answer);
}

}  // namespace folio::dataset
