// The selection record a design tool hands a property page: a WM_COMMAND
// whose wParam is exactly 1024 carries in lParam the address of a
// DesignerSelectionRecord, valid only during the call. The page checks the
// record's size field, copies what it needs at once (ReadDesignerSelection)
// and keeps no pointer into it.
//
// The tool describes what its user picked: a service (its file or path and
// the server it runs on, under a folder and a package), a list of names and
// a list of column ids, the position of the picked column and the picked
// entry. Kind 1 is a picked service.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common {

inline constexpr WPARAM kDesignerSelectionCommand = 1024;

struct DesignerSelectionRecord {
  UINT cbSize;  // sizeof(DesignerSelectionRecord)
  LPCWSTR servicePath;
  LPCWSTR server;
  LONG kind;
  LPCWSTR folder;   // the first path text
  LPCWSTR package;  // the second path text
  LONG columnPosition;
  LONG nameCount;
  const LPCWSTR* names;
  LONG columnIdCount;
  const LPCWSTR* columnIds;
  LONG selectedIndex;
};

// The record's content, copied.
struct DesignerSelection {
  std::u16string servicePath;
  std::u16string server;
  LONG kind = 0;
  std::u16string folder;
  std::u16string package;
  LONG columnPosition = -1;
  std::vector<std::u16string> names;
  std::vector<std::u16string> columnIds;
  LONG selectedIndex = -1;

  // The picked entry of a list; nothing when the index lies outside it.
  std::optional<std::u16string> SelectedName() const;
  std::optional<std::u16string> SelectedColumnId() const;
};

// Copies the record lParam points to; nothing for a null pointer, a size
// field other than the record's, a negative or oversized count, a list
// pointer missing for its items, or a text without its end within 64 KiB
// characters. A null text is the empty text.
std::optional<DesignerSelection> ReadDesignerSelection(LPARAM lParam);

// The service description a design tool hands the transaction's property
// page, in the same way (WM_COMMAND 1024, the record's address in lParam,
// valid only during the call): the service's file name, its server and
// kind, two path texts, the service's record sets with the direction of
// each (1 input, 0 output) and the chosen one, and two lists of input
// variables with the chosen variable. Kind 1 builds the Action.
struct ServiceDescriptionRecord {
  UINT cbSize;  // sizeof(ServiceDescriptionRecord)
  LPCWSTR serviceFile;
  LPCWSTR server;
  LONG kind;
  LPCWSTR firstPath;
  LPCWSTR secondPath;
  LONG recordSetCount;
  const LPCWSTR* recordSetIds;
  LONG directionCount;
  const LONG* directions;
  LONG chosenRecordSet;  // -1: none
  LONG variableCount;
  const LPCWSTR* variables;
  LONG secondVariableCount;
  const LPCWSTR* secondVariables;
  LONG chosenVariable;  // -1: none
};

// The description's content, copied.
struct ServiceDescription {
  std::u16string serviceFile;
  std::u16string server;
  LONG kind = 0;
  std::u16string firstPath;
  std::u16string secondPath;
  std::vector<std::u16string> recordSetIds;
  std::vector<LONG> directions;
  LONG chosenRecordSet = -1;
  std::vector<std::u16string> variables;
  std::vector<std::u16string> secondVariables;
  LONG chosenVariable = -1;
};

// Copies the record lParam points to, under the same checks as
// ReadDesignerSelection (and a direction list within its count).
std::optional<ServiceDescription> ReadServiceDescription(LPARAM lParam);

// The text without the character at the position when the text has that
// character there (a position inside the text); otherwise the whole text.
// The narrow form reads the text in the system ANSI code page.
std::u16string SplitAtChar(std::u16string_view text, int position, char16_t character);
std::u16string SplitAtChar(std::string_view text, int position, char character);

// The text with one "/" at its start and one at its end dropped.
std::u16string WithoutOuterSlashes(std::u16string_view text);

// The web agent of a picked service: [folder "/"] package, then the service
// path after "/" when its extension is JSP or ASPX (ASCII case ignored) or
// the package is empty, after "." otherwise; one leading and one trailing
// "/" dropped.
std::u16string BuildDesignerAgent(const DesignerSelection& selection);

}  // namespace folio::common
