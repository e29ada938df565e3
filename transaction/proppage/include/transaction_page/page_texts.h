// The texts of the transaction's property page, apart from its controls:
// KeyValue read into services and their bindings and written back,
// Parameters read into variable and value pairs and written back, the
// binding list's edits, and what a design tool's service description puts
// into the page's fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/designer_selection.h"

namespace folio::transaction::page {

// One binding of a service: "I" or "O", the service's record set id, the
// page's data set id.
struct PageBinding {
  std::u16string direction;
  std::u16string recordSetId;
  std::u16string dataSetId;
  bool operator==(const PageBinding&) const = default;
};

// A service and its bindings, in order.
struct PageServiceEntry {
  std::u16string name;
  std::vector<PageBinding> bindings;
  bool operator==(const PageServiceEntry&) const = default;
};

// Reads a KeyValue text, blanks and tabs removed: the older syntax
// ("S1=D1,S2=D2": one input binding of record set "input1" each) or the
// newer one ("S1(I:R1=D1,O:R2=D2),S2(...)"). Unbalanced parentheses give no
// entries; text after the last group is ignored; a part without "=" (or,
// in a group, without ":" before its "=") is skipped.
std::vector<PageServiceEntry> ParseKeyValueText(std::u16string_view text);
// "S1(I:R1=D1, O:R2=D2), S2(I:R3=D3)".
std::u16string WriteKeyValueText(const std::vector<PageServiceEntry>& entries);

// Adds a binding to every entry of that service name (compared exactly), or
// as a new entry at the end when there is none; then each entry's input
// bindings go ahead of its outputs, each group keeping its order.
void AddBinding(std::vector<PageServiceEntry>& entries, std::u16string_view service, const PageBinding& binding);
void OrderInputsFirst(std::vector<PageServiceEntry>& entries);

// A variable and its value.
struct PageParameter {
  std::u16string variable;
  std::u16string value;
  bool operator==(const PageParameter&) const = default;
};

// Reads "a=1,b=2": each comma-separated part with "=" gives the variable
// before its first "=" and the value after it, blanks and tabs around each
// trimmed (a value's inner blanks stay); parts without "=" are skipped.
std::vector<PageParameter> ParseParametersText(std::u16string_view text);
// "a=1,b=2".
std::u16string WriteParametersText(const std::vector<PageParameter>& parameters);

// What a service description puts into the page's fields.
struct ServiceFields {
  std::u16string serverIp;
  std::optional<std::u16string> action;  // kind 1 only
  std::u16string serviceName;
  std::vector<std::u16string> recordSetIds;
  std::optional<bool> input;                   // the chosen record set's direction
  std::optional<std::u16string> recordSetId;   // the chosen record set
  std::optional<std::vector<std::u16string>> variables;  // with a chosen variable
  std::optional<std::u16string> variable;
};
ServiceFields FieldsOfServiceDescription(const common::ServiceDescription& description);

// The Action of a kind-1 service: "/" first path, "/" second path (each
// without one outer "/"; the second without its "/" when there is no
// first), then "/" before a JSP or ASPX file, else "." when there is a
// second path and "/" when there is none, then the file name.
std::u16string BuildServiceAction(const common::ServiceDescription& description);

}  // namespace folio::transaction::page
