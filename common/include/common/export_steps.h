// What the progress dialogs of the long spreadsheet exports show: four step
// lines ("->  Loading Excel", "Loading Header", "Loading Rows",
// "Completing"), a step done turning into "v  <word> (Complete)" and the
// last into "v  Completed"; the current line blinks on every tick and is
// drawn green, the one done before it black; the percentage stands in a
// bar and a text. Cancel is disabled while the export completes, and reads
// "OK" once it has. The dialog decides when each step comes and when it
// ends; this is the one picture of it.
#pragma once

#include <array>
#include <string>

#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"

namespace folio::common {

class CExportSteps {
 public:
  struct Controls {
    std::array<int, 4> steps;  // the four step lines
    int bar;                   // the progress bar
    int percent;               // the percentage text
  };
  // `program`: the word of the first step ("Loading <program>").
  CExportSteps(const char16_t* program, const Controls& controls);
  ~CExportSteps();
  CExportSteps(const CExportSteps&) = delete;
  CExportSteps& operator=(const CExportSteps&) = delete;

  // The dialog opened: step 0, 0 percent, the bar 0 to 100 at "0%".
  void Open(HWND dialog);
  // Step 1: the program is being loaded.
  void Start();
  // Steps 2 and 3: the one before done, this one current, at `percent`.
  void MoveTo(int step, int percent);
  // Step 4, at 99 percent, Cancel disabled.
  void Completing();
  // Step 5: "v  Completed" at 100 percent, Cancel enabled as "OK".
  void Completed();
  void SetPercent(int percent) { m_percent = percent; }
  // The bar and its text follow the percentage (untouched when the bar has it).
  void ShowPercent();
  // The current line blinks.
  void Blink();
  // WM_CTLCOLORSTATIC: the current line green, the one done before it black,
  // on the dialog's face; FALSE for every other control.
  INT_PTR ColorStatic(HDC dc, HWND control) const;

  int Step() const { return m_step; }
  int Percent() const { return m_percent; }

 private:
  std::u16string Word(int step) const;
  void SetLine(int step, const std::u16string& text);

  std::u16string m_first;
  Controls m_controls;
  HWND m_dialog = nullptr;
  HBRUSH m_face = nullptr;
  int m_step = 0;
  int m_percent = 0;
  bool m_blink = false;
};

}  // namespace folio::common
