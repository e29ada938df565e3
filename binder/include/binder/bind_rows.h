// BindInfo as the binder's property page shows and writes it: a row per
// "<C>...</C>" binding written in the page's own form
//
//   <C>Col=NAME Ctrl=txtName Param=value Disable=disabled ReadOnly</C>
//
// and, kept unchanged, every binding the page cannot show ("S" bindings,
// other spellings such as "column=", attributes the page has no field for)
// so that editing the list never loses them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::binder {

struct BindRow {
  std::u16string column, control, param, action, limit;
  std::u16string disable;  // "disabled" or empty
  std::u16string enable;   // "enable" or empty
  bool readOnly = false;

  bool operator==(const BindRow&) const = default;
};

struct PageBindings {
  std::vector<BindRow> rows;
  // What the page cannot show, each piece as it stood in the text.
  std::vector<std::u16string> kept;
};

// The rows of a BindInfo text. A text whose "<C>" and "</C>" do not pair up
// is kept whole; so is each binding written in a form the page does not
// write itself.
PageBindings ReadPageBindings(std::u16string_view text);

// The rows in the page's form, "\r\n" between them, then what was kept.
std::u16string WritePageBindings(const PageBindings& bindings);

// One row in the page's form.
std::u16string WriteBindRow(const BindRow& row);

}  // namespace folio::binder
