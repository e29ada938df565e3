// Names of the files a control copies received data into for diagnosis:
// made from the page's address and the control's name on the page, with
// the date and time, in the temporary folder.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace folio::common {

// The folder diagnosis files go to: $TMPDIR, else /tmp, with a final "/".
std::u16string TempFolder();

// folder + leaf, where the leaf is the page URL after its last "/" with its
// last "." and what follows replaced by "__" ("__" appended when it has no
// "."), then the control name, "__yyyyMMdd_HHmmss" of `local` and ".dat":
// ".../order__trMain__20240131_235959.dat" for ".../order.html" and
// "trMain". Page addresses and element ids are outside input, so the leaf
// is made a plain file name: path separators and NUL become "_", no ".."
// is left (the second dot of a pair becomes "_"), and it is cut to what a
// file name may hold. The file therefore always lands in `folder`.
std::u16string DumpFileName(std::u16string_view folder, std::u16string_view pageUrl,
                            std::u16string_view controlName, const std::tm& local);

// A name given as a file name only (an export's default name, say) made a
// plain file name by the same rules.
std::u16string SafeLeafName(std::u16string_view name);

// DumpFileName in TempFolder() at the current clock's local time: the name
// a control gives the diagnosis copy of the load or post it starts now.
std::u16string DumpFileNameNow(std::u16string_view pageUrl, std::u16string_view controlName);

// Where a diagnosis copy goes whose file a page script names: the leaf of
// the script's path (after its last "/" or "\\"), made a plain file name, in
// TempFolder(). A page cannot make a control add bytes to a file of the
// user's elsewhere.
std::u16string DiagnosisFilePath(std::u16string_view scriptPath);

// Opens the file for appending and closes it again: whether it can be written.
bool CanAppendTo(std::u16string_view path);
// Appends the bytes to the file (made when missing): whether all were written.
bool AppendToFile(std::u16string_view path, std::string_view bytes);

}  // namespace folio::common
