// The files of this machine a connection string names: the database file
// of the embedded driver ("Database") and the library of a driver given as
// a path ("Driver"), which the driver manager would load. (No other
// attribute that names a file passes the data-access layer at all: it
// builds the driver's string from the few attributes it knows.) A
// component that opens a connection for a page which may not name files
// itself puts the string through VetNamedFiles first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folio::ado {

enum class NamedFile { kDatabase, kLibrary };

// Calls `vet` with each item that names a file (its kind and its value);
// `vet` answers the value to use in its place, or nothing to refuse. The
// string with those values (the other items as they were written), or
// nothing when `vet` refused one. A data-source name alone, and an
// in-memory database, name no file.
std::optional<std::u16string> VetNamedFiles(
    std::u16string_view connectionString,
    const std::function<std::optional<std::u16string>(NamedFile kind, std::u16string_view value)>& vet);

}  // namespace folio::ado
