// The binder's bindings: what BindInfo declares for each tie between a
// data-set column and an element of the page, and what the binder learns
// about both while it keeps them in step.
//
//   <C>Col=NAME Ctrl=txtName Param=value Enable=enabled ReadOnly</C>
//   <S> col=AMOUNT, obj=lblAmount, param=innerText </S>
//
// "C" shows the column's value and writes what the user types back into
// the row; "S" only shows it. The text is read with the shared tag
// tokenizer; names of attributes ignore ASCII case and each field has
// several spellings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/connection_point.h"
#include "com/ptr.h"
#include "core/types.h"
#include "core/variant.h"

namespace folio::binder {

struct BindEntry {
  enum Kind : int { kShow = 0, kTwoWay = 1 };

  int kind = kShow;
  std::u16string column;   // the data set's column id
  std::u16string control;  // the element's id
  std::u16string param;    // the element property that carries the value
  std::u16string enable;   // member names, empty when not given
  std::u16string disable;
  std::u16string limit;
  std::u16string action;
  bool readOnly = false;
  bool numericForCheckBox = false;

  // From the data set.
  LONG columnIndex = -1;
  LONG columnType = 1;
  LONG columnSize = 256;
  LONG decimals = 0;

  // From the element.
  VARTYPE valueType = VT_BSTR;
  com::ComPtr<IDispatch> element;
  com::ComPtr<IConnectionPoint> notifyPoint;
  DWORD cookie = 0;
  DISPID paramId = 0, enableId = 0, disableId = 0, limitId = 0, actionId = 0;
  // The element's "focus": a text the column refused sends the user back to it.
  DISPID focusId = 0;

  // Kept in step.
  std::u16string lastText;
  // Why the column cannot hold what the element shows (lastText), which
  // the row does not take; empty while it holds it.
  std::u16string refusal;
  int enableState = 0;  // 0 unknown, 1 enabled, 2 disabled
};

// The bindings of a BindInfo text, in its order: one per opening tag "S" or
// "C"; attributes of unknown names and other tags are passed over.
std::vector<BindEntry> ParseBindInfo(std::u16string_view text);

// A decimal column's value as the binder shows it with ViewNumFormat:
// printed with one decimal more than asked and cut (not rounded) at the
// count, no group separators. A count whose bits 16 to 30 are all set asks
// to drop trailing zeros, with the count in its low 16 bits; any other
// negative count shows six decimals.
std::u16string FormatBindNumber(double value, LONG decimals);

}  // namespace folio::binder
