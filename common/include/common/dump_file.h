// The files a control copies what it sends and receives into for
// diagnosis ("dumps": a data set's loads and a transaction's answers with
// ExtProp "SaveData", a transaction's request bodies and answers with Do
// "DbgSaveData"), and the one rule they all follow. What goes into a dump
// is the server's and a page switches it on, so a dump is a way for a page
// to put bytes of its choosing on this machine:
//
// - only a page that may name files of this machine (of this machine or of
//   a trusted site) has dumps written; any other is told so, and nothing is
//   written (PageMayWriteDumps);
// - dumps go to the dump folder, the temporary folder, and nowhere else;
// - a dump the control names itself is named after the page, the control
//   and the time, with a random part no page can know beforehand, and is
//   made anew: nothing that stood at the name is written through
//   (NewDumpFile);
// - every write opens the file without following a link and without
//   waiting on a FIFO, and goes only into a regular file of this user's with
//   no other name (AppendToDump): the temporary folder is every user's, and
//   anyone may put a link, a FIFO or a file of theirs at a name there.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace folio::common {

// The folder diagnosis files go to: $TMPDIR, else /tmp, with a final "/".
std::u16string TempFolder();

// folder + leaf, where the leaf is the page URL after its last "/" with its
// last "." and what follows replaced by "__" ("__" appended when it has no
// "."), then the control name, "__yyyyMMdd_HHmmss" of `local`, "_" and the
// tag when there is one, and ".dat": ".../order__trMain__20240131_235959.dat"
// for ".../order.html" and "trMain". Page addresses and element ids are
// outside input, so the leaf is made a plain file name: path separators and
// NUL become "_", no ".." is left (the second dot of a pair becomes "_"),
// and it is cut to what a file name may hold. The file therefore always
// lands in `folder`.
std::u16string DumpFileName(std::u16string_view folder, std::u16string_view pageUrl,
                            std::u16string_view controlName, const std::tm& local, std::u16string_view tag = {});

// A name given as a file name only (an export's default name, say) made a
// plain file name by the same rules.
std::u16string SafeLeafName(std::u16string_view name);

// Whether a page at `pageUrl` may have dumps written: a page of this
// machine or of a trusted site. Any other is told so in a message box
// (`what` is the switch it used, `caption` the control's title).
bool PageMayWriteDumps(std::u16string_view pageUrl, std::u16string_view what, std::u16string_view caption);

// Makes the dump of the load or post a control starts now: a new, empty
// file in TempFolder() named by DumpFileName at the current clock's local
// time with a random tag. Its path, or nothing when none could be made.
std::optional<std::u16string> NewDumpFile(std::u16string_view pageUrl, std::u16string_view controlName);

// Where a diagnosis copy goes whose file a page script names: the leaf of
// the script's path (after its last "/" or "\\"), made a plain file name, in
// TempFolder(). A page cannot make a control add bytes to a file of the
// user's elsewhere.
std::u16string DiagnosisFilePath(std::u16string_view scriptPath);

// Appends the bytes to a dump (made, readable by this user only, when
// missing) when it is a regular file of this user's with one name: whether
// all were written.
bool AppendToDump(std::u16string_view path, std::string_view bytes);

// Appends the bytes to a file the page or its user named (made when
// missing) when it is a regular file, opened without following a link or
// waiting on a FIFO: whether all were written.
bool AppendToFile(std::u16string_view path, std::string_view bytes);

}  // namespace folio::common
