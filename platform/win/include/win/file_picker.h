// Picking files in the Open dialog (win/commdlg.h), as a person does in
// it: a responder that also is a FilePicker is asked for the files first.
// One file comes back as its full path; several, with OFN_ALLOWMULTISELECT
// and OFN_EXPLORER, as their folder followed by their names, each ended by
// a null character and the whole by a second one. Several files of
// different folders, several without OFN_ALLOWMULTISELECT, or a choice
// longer than nMaxFile (its terminators counted) fail as no choice.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "win/responder.h"

inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

namespace folio::win {

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The files picked in the dialog the question describes (full paths;
  // none: the dialog is cancelled), or nothing when this picker has no
  // answer and the question is asked as any other.
  virtual std::optional<std::vector<std::u16string>> PickFiles(const Question& dialog) = 0;
};

}  // namespace folio::win
