// Finding the book a running spreadsheet program has open for writing, by
// its file's name, as the exports that write into the user's open book look
// for it: every object of the running object table whose class is the
// workbook's ("Excel.Sheet.8") leads to its program (Parent); the program's
// books (Workbooks, Count, Item(i)) are matched by FullName, both names
// folded to lower case as the thread's ANSI functions fold them (compared
// exactly after that), and only a book that is not read-only is taken.
// Calls go through IDispatch by member name, as to any program.
#pragma once

#include <string_view>

#include "com/ptr.h"
#include "core/hresult.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"

namespace folio::office {

struct HeldBook {
  com::ComPtr<IDispatch> application;  // the program that has the book open
  com::ComPtr<IDispatch> workbooks;    // the program's books
  com::ComPtr<IDispatch> workbook;     // the book
};

// Where a search failed, for callers that tell their user.
struct HeldBookFailure {
  enum class Step {
    kNone,
    kBookClass,      // "Excel.Sheet.8" names no class
    kRunningTable,   // the running object table or its list
    kBookInterface,  // a running book without IDispatch
    kProgram,        // the book's Parent: not found, failed, or no object
    kLookup,         // a member of the program or of its books: not found
    kCall,           // ... its call failed
    kResult,         // ... it answered what it must not (E_FAIL)
  };
  Step step = Step::kNone;
  // For kLookup, kCall and kResult: "Workbooks", "Count", "Item",
  // "FullName" or "ReadOnly"; for the last three, the book's position.
  const char16_t* member = nullptr;
  LONG index = 0;
};

// S_OK with *found filled when a running program has `path` open for
// writing; S_FALSE, *found left as it was, when none has; else the failing
// step's HRESULT (E_FAIL for an answer of the wrong type: Workbooks and
// Item no object, Count no VT_I4, FullName no text, ReadOnly no VT_BOOL),
// with *failure (when given) saying where.
HRESULT FindHeldBook(std::u16string_view path, HeldBook* found, HeldBookFailure* failure = nullptr);

// Whether another writer holds the file, as a program holds the books it has
// open: it is there and cannot be opened for writing without sharing.
bool FileHeldByWriter(std::u16string_view path);

}  // namespace folio::office
