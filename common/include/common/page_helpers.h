// What the property pages of the visual controls share besides their base
// (win::PropertyPageImpl, which also writes their properties): the colour
// chooser with the module's custom colours, the colour text of a chosen
// colour, the brush of a swatch, and colour fields with their swatches.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "core/windef.h"

namespace folio::common {

// A property of an object as a page loads it: its value (empty when it
// cannot be read), and its text (empty unless the value is a text).
core::Variant PageProperty(IDispatch* object, DISPID dispid);
std::u16string PageText(IDispatch* object, DISPID dispid);
// A truth property as its check box shows it: BST_CHECKED when it reads as
// true (a number or text converted as VT_BOOL), else BST_UNCHECKED.
UINT PageCheck(IDispatch* object, DISPID dispid);

// The colour chooser of a page: full open, from `start`, with the 16 custom
// colours the library keeps for its life (each control's library has its
// own). The chosen colour, or nothing when the user cancelled.
std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start);
// The same over a table of 16 custom colours the caller keeps (a library
// whose pages keep one table per kind of page).
std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start, COLORREF (&customColors)[16]);

// Writes "#RRGGBB" of a colour into a dialog item; colours above 0xFFFFFF
// are not written.
void SetDlgItemColorText(HWND dialog, int item, COLORREF color);

// The brush a page answers WM_CTLCOLORSTATIC with for a swatch: one at a
// time, the previous one deleted when the next is made.
class SwatchBrush {
 public:
  SwatchBrush() = default;
  SwatchBrush(const SwatchBrush&) = delete;
  SwatchBrush& operator=(const SwatchBrush&) = delete;
  ~SwatchBrush();
  HBRUSH Make(COLORREF color);

 private:
  HBRUSH m_brush = nullptr;
};

// The colour properties of a page: each shown as its text in an edit box
// beside a swatch painted in the colour, the chooser opened by a click on
// the swatch.
class PageColors {
 public:
  // How a field reads its text and writes a chosen colour: ParseColor's
  // wantError (1: an unknown colour is -1), and "#RRGGBB" as the chooser
  // gives it or "#rrggbb".
  struct Style {
    int wantError = 1;
    bool lowerCaseText = false;
  };
  struct Field {
    int edit;
    int swatch;
    DISPID dispid;
    COLORREF color = 0;
    std::u16string firstText = {};  // as the first load found it
  };

  PageColors() = default;
  explicit PageColors(Style style) : m_style(style) {}
  PageColors(const PageColors&) = delete;
  PageColors& operator=(const PageColors&) = delete;

  void SetFields(std::vector<Field> fields) { m_fields = std::move(fields); }
  const std::vector<Field>& Fields() const { return m_fields; }

  // WM_CTLCOLORSTATIC: the brush of a swatch's colour when `control` is one
  // of the swatches; null for any other control.
  HBRUSH Brush(HWND dialog, HWND control);
  // The property `dispid`'s text, when it is one of the fields': in the edit
  // box, its colour read, the swatch repainted; with `first` kept as the
  // field's first text.
  void Show(HWND dialog, DISPID dispid, const std::u16string& text, bool first);
  // STN_CLICKED on `id`: false when it is no swatch; else the chooser opens
  // from the field's colour, and the chosen colour goes to the edit box.
  bool Click(HWND dialog, int id);

 private:
  Style m_style;
  std::vector<Field> m_fields;
  SwatchBrush m_brush;
};

}  // namespace folio::common
