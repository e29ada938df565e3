// Failures of the data-access objects: the thread's error information for
// the caller, and the connection's Errors collection with every diagnostic
// record of its last failure. Descriptions never show a password: the
// connection's secrets are masked out of every text before it is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ado/adodb.h"
#include "com/dispatch.h"
#include "com/object.h"
#include "odbc.h"
#include "tables.h"

namespace folio::ado {

struct ErrorRecord {
  HRESULT number = E_FAIL;
  std::u16string description;
  std::u16string source;
  std::u16string sqlState;
  LONG nativeError = 0;
};

// The texts a description must not show: passwords given to Open and PWD
// values of a connection string. "PWD=..." items are masked whatever they
// hold.
std::u16string MaskSecrets(std::u16string text, const std::vector<std::u16string>& secrets);

class ErrorList final : public com::Object<com::DispatchImpl<Errors, ErrorsTable>> {
 public:
  HRESULT get_Count(LONG* count) override;
  HRESULT get_Item(VARIANT index, Error** item) override;
  HRESULT Clear() override;

  void Replace(std::vector<ErrorRecord> records) { m_records = std::move(records); }

 private:
  std::vector<ErrorRecord> m_records;
};

// Where a failing object reports: the error object on the thread, and the
// Errors collection of its connection (none for objects without one).
class FailureSink {
 public:
  FailureSink(const CLSID& clsid, const IID& iid, ErrorList* errors = nullptr,
              const std::vector<std::u16string>* secrets = nullptr)
      : m_clsid(clsid), m_iid(iid), m_errors(errors), m_secrets(secrets) {}

  // A failure of this layer's own, described in its own words.
  HRESULT Fail(HRESULT hr, std::u16string_view description) const;
  // A failure the driver described: its records, the first one the
  // description. A call that left no record is described by `fallback`.
  HRESULT FailWith(HRESULT hr, std::vector<Diagnostic> records, std::u16string_view fallback) const;
  HRESULT FailFromHandle(SQLSMALLINT type, SQLHANDLE handle, std::u16string_view fallback) const {
    return FailWith(E_FAIL, ReadDiagnostics(type, handle), fallback);
  }

 private:
  HRESULT Keep(std::vector<ErrorRecord> records, HRESULT hr) const;

  const CLSID& m_clsid;
  const IID& m_iid;
  ErrorList* m_errors;
  const std::vector<std::u16string>* m_secrets;
};

// Messages of the layer's own failures.
inline constexpr char16_t kObjectClosedText[] = u"Operation is not allowed when the object is closed.";
inline constexpr char16_t kObjectOpenText[] = u"Operation is not allowed when the object is open.";
inline constexpr char16_t kNoCurrentRecordText[] =
    u"Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    u"record.";
inline constexpr char16_t kWrongTypeText[] = u"Application uses a value of the wrong type for the current operation.";
inline constexpr char16_t kItemNotFoundText[] =
    u"Item cannot be found in the collection corresponding to the requested name or ordinal.";

}  // namespace folio::ado
