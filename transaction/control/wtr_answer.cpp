// The answer of a post as it arrives: copied into the diagnosis files, read
// while it belongs to the post under way, and ended once; the outcome of
// the post; and what the answer does to it (AnswerTarget): errors and
// results, tables handed to the page's data sets, error rows.
#include "common/data_messages.h"
#include "common/server_errors.h"
#include "core/codepage.h"
#include "win/msgbox.h"
#include "wtr.h"

namespace folio::transaction {

void CPaxelWTR::OnResponseData(PostCallback* callback, const char* bytes, DWORD count) {
  const std::string_view chunk = bytes ? std::string_view(bytes, count) : std::string_view();
  const bool current = callback && callback == m_callback.get();
  // An error while the data sets send their layouts stops the answer.
  if (m_sendDataHeader && m_stopOnError) {
    if (current && !bytes) EndTransfer();
    return;
  }
  AppendSaveData(chunk);
  AppendReceiveDump(chunk);
  // A post that was replaced, or let go, is not heard.
  if (!current || !m_receiving) return;
  com::ComPtr<CPaxelWTR> keep(this);  // a script may let go of the control
  if (bytes) {
    const bool going = m_reader.Take(chunk);
    m_post.SetSuccess(m_reader.Success());
    if (!going) EndTransfer();
    return;
  }
  m_reader.End();
  m_post.SetSuccess(m_reader.Success());
  EndTransfer();
}

void CPaxelWTR::EndTransfer() {
  m_receiving = false;
  ReleaseCallback();
  // An asynchronous post ends here; a synchronous one in Post.
  if (!m_syncLoad) TakeOutcome(kErrorNotAccomplished, false);
}

void CPaxelWTR::TakeOutcome(int failure, bool always) {
  if (m_outcomeTaken) return;
  m_outcomeTaken = true;
  // Exactly one outcome: the first error of the post, or its success.
  if (m_reader.Success() && !m_onFailFired) {
    CompletePost();
    return;
  }
  if (always || !m_onFailFired) SetError(failure);
}

void CPaxelWTR::CompletePost() {
  com::ComPtr<CPaxelWTR> keep(this);
  m_status = kStatusDone;
  if (FAILED(VisitDataSets(0, false))) {
    if (!m_onFailFired) SetError(kErrorNotAccomplished);
    return;
  }
  bool reported = false;
  for (const CKeyValueInfo& entry : m_binding.entries) {
    const std::string client = entry.clientDataSet.value_or("");
    if (core::StrIEqualAscii(client, "NULL") || entry.state == kStored || entry.state == kDelivered) continue;
    SetError(kErrorKeyValue, u"Not Found Client DataSet=[" + core::ToWide(client, m_codePage) + u"]");
    reported = true;
  }
  if (reported) return;
  if (m_errorMsg.empty()) SetResult(kResultSucceeded);
  FireSuccess();
}

// ---- The server's error lines ---------------------------------------------------------------

HRESULT CPaxelWTR::get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) {
  return common::SrvErrCode(m_reader.ServerErrors(), type, index, m_codePage, pVal);
}

HRESULT CPaxelWTR::get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) {
  return common::SrvErrMsg(m_reader.ServerErrors(), type, index, m_codePage, pVal);
}

HRESULT CPaxelWTR::get_SrvErrCount(BSTR type, LONG* pVal) {
  return common::SrvErrCount(m_reader.ServerErrors(), type, m_codePage, pVal);
}

// ---- What the answer does to the post -----------------------------------------------------------

void CPaxelWTR::AnswerTarget::Error(int code, std::optional<std::u16string> detail) {
  m_owner.SetError(code, detail ? std::optional<std::u16string_view>(*detail) : std::nullopt);
}

void CPaxelWTR::AnswerTarget::Result(int code, std::optional<std::u16string> text, bool serverResult) {
  m_owner.SetResult(code, text ? std::optional<std::u16string_view>(*text) : std::nullopt, serverResult);
}

CKeyValueInfo* CPaxelWTR::AnswerTarget::OutputEntry(std::string_view name) {
  for (CKeyValueInfo& entry : m_owner.m_binding.entries)
    if (entry.direction == kOutput && entry.clientDataSet && core::StrIEqualAscii(*entry.clientDataSet, name))
      return &entry;
  return nullptr;
}

bool CPaxelWTR::AnswerTarget::DeliverPart(std::string_view name, std::string_view body, char part, char kind) {
  CKeyValueInfo* entry = OutputEntry(name);
  if (!entry) return false;
  // Letters of no known part store nothing.
  const bool known = (kind == 'F' && (part == 'S' || part == 'C' || part == 'F')) ||
                     (kind == 'A' && (part == 'S' || part == 'F'));
  if (!known) return true;
  auto deliver = [&](std::string_view bytes, char position) {
    if (!entry) return;
    if (!entry->StoreResponsePart(bytes.data(), static_cast<LONG>(bytes.size()), position, kind)) {
      m_owner.SetError(kErrorNoResources);
      return;
    }
    if (position == 'S') entry->firstPartGiven = true;
    m_owner.VisitDataSets(0, true);
    // A script the delivery ran may have changed the bindings: the entry is
    // looked up again (a new one lends nothing).
    entry = OutputEntry(name);
    if (entry && !entry->EndLending()) m_owner.SetError(kErrorNoResources);
  };
  // A table in one packet marked final ("F") would reach its data set as
  // an end without rows: its rows go as the first part, then the end.
  if (part == 'F' && !body.empty() && !entry->firstPartGiven) {
    deliver(body, 'S');
    deliver(std::string_view(), 'F');
    return true;
  }
  deliver(body, part);
  return true;
}

bool CPaxelWTR::AnswerTarget::DeliverMessageDataSet(std::string_view name, std::string_view wrapped) {
  CKeyValueInfo* entry = OutputEntry(name);
  if (!entry) return false;
  if (!entry->StoreCopy(wrapped.data(), static_cast<LONG>(wrapped.size()), kAnswerPartRows)) {
    m_owner.SetError(kErrorNoResources);
    return true;
  }
  m_owner.VisitDataSets(0, false);
  return true;
}

void CPaxelWTR::AnswerTarget::MarkErrorRow(std::string_view service, LONG row) {
  m_owner.MarkErrorRowByService(service, row);
}

void CPaxelWTR::AnswerTarget::NoXmlDocument() {
  char text[256];
  common::LoadMessageText(common::DataMessageCatalog(), m_owner.m_codePage, kTextNoXmlDocument, text, sizeof text);
  const std::u16string shown = core::ToWide(text, m_owner.m_codePage);
  MessageBoxW(nullptr, shown.c_str(), u"Dataset", MB_OK);
}

DecipheredBody CPaxelWTR::AnswerTarget::Decipher(std::string_view body) {
  return DecipherAnswerBody(m_owner.m_useEncrypt == VARIANT_TRUE, m_owner.m_sessionKey, m_owner.m_crypto.get(), body);
}

}  // namespace folio::transaction
