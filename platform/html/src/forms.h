// What the form kinds (FORM, the fields, OPTION) share: finding a field's
// form and a form's fields, the options of a SELECT and their selection,
// radio groups, and submitting and resetting a form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "html/dom.h"

namespace folio::html {

// INPUT, SELECT, TEXTAREA, BUTTON.
bool IsFormFieldTag(std::u16string_view tag);
// A whole number an attribute gives (maxlength, size); nothing for none.
std::optional<LONG> NumberAttribute(const Element& element, std::u16string_view name);

// The FORM an element lies in, or null.
Element* FormOf(Element& element);
// The fields of a form in document order (form.elements).
std::vector<Element*> FieldsOf(Element& form);

// The OPTIONs of a SELECT, in its groups too, in order.
std::vector<Element*> OptionsOf(const Element& select);
// An option's text as the list shows it, and its value (its text when it
// has no value attribute).
std::u16string OptionText(const Element& option);
std::u16string OptionValue(const Element& option);
// Whether an option is selected now (its `selected` attribute until a
// script or the user changes it); a SELECT of one line with none selected
// shows its first.
bool OptionSelected(Element& option);
void SetOptionSelected(Element& option, bool selected);
// The SELECT an OPTION belongs to, or null.
Element* SelectOf(Element& option);
// An option's selection changed by a script: a single-choice list keeps it
// alone selected, and the list's property sinks hear of the change.
void OptionSelectionChanged(Element& option);
// The options of a SELECT changed (added, taken out): its sinks hear that
// its selection may have.
void OptionsChanged(Element& select);

// The radio button of the group of `radio` (its name, in its form) that is
// checked now, or null.
folio::com::ComPtr<Element> CheckedRadioOfGroup(Element& radio);

// Submits the form (with `events`, its onsubmit handlers first, which may
// cancel): its fields' names and values go to its action as a query.
void SubmitForm(Element& form, bool events);
// Every field of the form back to its value in the page (with `events`,
// after the onreset handlers, which may cancel).
void ResetForm(Element& form, bool events);
// A field back to the value the page gave it.
void ResetField(Element& field);

}  // namespace folio::html
