// The answer of a post as it arrives: copied into the diagnosis files, read
// while it belongs to the post under way, and ended once; the outcome of
// the post; and what the answer does to it (AnswerTarget): errors and
// results, tables handed to the page's data sets, error rows.
#include "common/data_messages.h"
#include "common/dataset_interfaces.h"
#include "common/page_elements.h"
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

namespace {

// Letters of no known part store nothing.
bool KnownPart(char part, char kind) {
  return (kind == 'F' && (part == 'S' || part == 'C' || part == 'F')) || (kind == 'A' && (part == 'S' || part == 'F'));
}

}  // namespace

void CPaxelWTR::AnswerTarget::Deliver(std::string_view name, std::string_view bytes, char position, char kind) {
  CKeyValueInfo* entry = OutputEntry(name);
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
}

bool CPaxelWTR::AnswerTarget::DeliverPart(std::string_view name, std::string_view body, char part, char kind) {
  CKeyValueInfo* entry = OutputEntry(name);
  if (!entry) return false;
  if (!KnownPart(part, kind)) return true;
  // A table in one packet marked final ("F") would reach its data set as
  // an end without rows: its rows go as the first part, then the end.
  if (part == 'F' && !body.empty() && !entry->firstPartGiven) {
    Deliver(name, body, 'S', kind);
    Deliver(name, std::string_view(), 'F', kind);
    return true;
  }
  Deliver(name, body, part, kind);
  return true;
}

bool CPaxelWTR::AnswerTarget::BeginPart(std::string_view name, char part, char kind, long long bodySize) {
  m_part.reset();
  // Tables go to data sets by name in the syntax of bindings only.
  CKeyValueInfo* entry = OutputEntry(name);
  if (!entry || m_owner.m_binding.syntaxMode == 0 || !KnownPart(part, kind) || bodySize == 0) return false;
  const bool endAfter = part == 'F' && !entry->firstPartGiven;
  const char position = endAfter ? 'S' : part;
  if (!entry->StoreResponsePart(nullptr, 0, position, kind)) return false;
  // The data set the delivery would reach: the first object of the page
  // of the entry's name, unless an entry of that name has had its table.
  const std::string client = entry->clientDataSet.value_or("");
  if (m_owner.m_binding.IsClientDone(kDelivered, client)) return false;
  com::ComPtr<IDataSetBufStream> dataSet;
  bool found = false;
  common::ForEachPageElement(m_owner.ClientSite(), [&](IDispatch* element, std::u16string_view id) {
    if (!core::StrIEqualAscii(core::ToNarrow(id, m_owner.m_codePage), client)) return true;
    com::ComPtr<IDispatch> object = common::ObjectOfElement(element);
    if (!object) return true;
    found = true;
    object->QueryInterface(IDataSetBufStream::iid, dataSet.put_void());
    return false;
  });
  if (!found || !dataSet || FAILED(dataSet->BeginBodyMP(bodySize, entry->partPosition, entry->partMode))) return false;
  if (position == 'S') entry->firstPartGiven = true;
  m_part = PartStream{std::move(dataSet), std::string(name), kind, endAfter, false};
  return true;
}

void CPaxelWTR::AnswerTarget::FeedPart(std::string_view bytes) {
  if (!m_part || m_part->failed) return;
  if (FAILED(m_part->dataSet->FeedBodyMP(static_cast<LONG>(bytes.size()), bytes.data()))) m_part->failed = true;
}

void CPaxelWTR::AnswerTarget::EndPart(bool whole) {
  if (!m_part) return;
  PartStream part = std::move(*m_part);
  m_part.reset();
  if (!whole || part.failed) {
    part.dataSet->EndBodyMP(VARIANT_FALSE);
    if (whole) m_owner.SetError(kErrorNoResources);
    return;
  }
  com::ComPtr<CPaxelWTR> keep(&m_owner);  // a script may let go of the control
  // Other failures are the data set's own to report.
  if (part.dataSet->EndBodyMP(VARIANT_TRUE) == E_OUTOFMEMORY) m_owner.SetError(kErrorNoResources);
  // Delivered; a script the load ran may have changed the bindings. The
  // other outputs are visited as every delivery visits them.
  if (CKeyValueInfo* entry = OutputEntry(part.name)) entry->state = kDelivered;
  m_owner.VisitDataSets(0, true);
  if (part.endAfter) Deliver(part.name, std::string_view(), 'F', part.kind);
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
