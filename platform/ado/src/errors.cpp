#include "errors.h"

#include "com/activation.h"
#include "com/errorinfo.h"
#include "core/property_answer.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::ado {

namespace {

class ErrorItem final : public com::Object<com::DispatchImpl<Error, ErrorTable>> {
 public:
  explicit ErrorItem(ErrorRecord record) : m_record(std::move(record)) {}

  HRESULT get_Number(LONG* value) override { return core::Answer(value, static_cast<LONG>(m_record.number)); }
  HRESULT get_Source(BSTR* value) override { return core::Answer(value, m_record.source); }
  HRESULT get_Description(BSTR* value) override { return core::Answer(value, m_record.description); }
  HRESULT get_SQLState(BSTR* value) override { return core::Answer(value, m_record.sqlState); }
  HRESULT get_NativeError(LONG* value) override { return core::Answer(value, m_record.nativeError); }

 private:
  ErrorRecord m_record;
};

std::u16string SourceOf(const CLSID& clsid) {
  LPOLESTR progId = nullptr;
  std::u16string source = u"ADODB";
  if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId) source = progId;
  CoTaskMemFree(progId);
  return source;
}

void MaskAll(std::u16string& text, std::u16string_view secret) {
  if (secret.empty()) return;
  for (size_t at = text.find(secret); at != std::u16string::npos; at = text.find(secret, at + 4))
    text.replace(at, secret.size(), u"****");
}

}  // namespace

std::u16string MaskSecrets(std::u16string text, const std::vector<std::u16string>& secrets) {
  for (const std::u16string& secret : secrets) MaskAll(text, secret);
  // Whatever a "PWD=" item holds, up to its end.
  const std::u16string lower = core::ToLowerAscii(text);
  for (size_t at = lower.find(u"pwd="); at != std::u16string::npos; at = lower.find(u"pwd=", at + 4)) {
    size_t start = at + 4;
    size_t end = start;
    if (end < text.size() && text[end] == u'{') {
      end = text.find(u'}', end);
      end = end == std::u16string::npos ? text.size() : end + 1;
    } else {
      while (end < text.size() && text[end] != u';' && text[end] != u' ') ++end;
    }
    for (size_t i = start; i < end; ++i) text[i] = u'*';
  }
  return text;
}

HRESULT ErrorList::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_records.size());
  return S_OK;
}

HRESULT ErrorList::get_Item(VARIANT index, Error** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  core::Variant position;
  if (FAILED(VariantChangeType(&position, &index, 0, VT_I4)) || position.lVal < 0 ||
      static_cast<size_t>(position.lVal) >= m_records.size())
    return com::ReportError(CLSID_Connection, Errors::iid, kItemNotFoundText, ADO_E_ITEM_NOT_FOUND);
  auto made = com::Make<ErrorItem>(m_records[static_cast<size_t>(position.lVal)]);
  if (!made) return E_OUTOFMEMORY;
  *item = made.Detach();
  return S_OK;
}

HRESULT ErrorList::Clear() {
  m_records.clear();
  return S_OK;
}

HRESULT FailureSink::Fail(HRESULT hr, std::u16string_view description) const {
  ErrorRecord record;
  record.number = hr;
  record.description = description;
  return Keep({std::move(record)}, hr);
}

HRESULT FailureSink::FailWith(HRESULT hr, std::vector<Diagnostic> diagnostics, std::u16string_view fallback) const {
  if (diagnostics.empty()) return Fail(hr, fallback);
  std::vector<ErrorRecord> records;
  records.reserve(diagnostics.size());
  for (Diagnostic& d : diagnostics) {
    ErrorRecord record;
    record.number = hr;
    record.description = std::move(d.message);
    record.sqlState = std::move(d.sqlState);
    record.nativeError = d.nativeError;
    records.push_back(std::move(record));
  }
  return Keep(std::move(records), hr);
}

HRESULT FailureSink::Keep(std::vector<ErrorRecord> records, HRESULT hr) const {
  const std::u16string source = SourceOf(m_clsid);
  static const std::vector<std::u16string> kNoSecrets;
  for (ErrorRecord& record : records) {
    record.description = MaskSecrets(std::move(record.description), m_secrets ? *m_secrets : kNoSecrets);
    record.source = source;
  }
  const std::u16string description = records.front().description;
  if (m_errors) m_errors->Replace(std::move(records));
  return com::ReportError(m_clsid, m_iid, description, hr);
}

}  // namespace folio::ado
