// The spreadsheet program as the data set drives it: "Excel.Application"
// created as a local server and called late-bound by member name, one
// workbook and one worksheet at a time, each cell read as the text it
// shows (or its value) and its number format.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "com/com.h"

namespace folio::dataset {

// Last errors of the program's calls.
inline constexpr int kExcelNoObject = -1;      // no object to call (or no class, no file)
inline constexpr int kExcelNoMember = -2;      // the member name is unknown (or the program did not start)
inline constexpr int kExcelLookupFailed = -4;  // looking the name up threw
inline constexpr int kExcelCallFailed = -8;    // the call failed

// Calls the member `name` of `object` with `argc` arguments in call order:
// the name is looked up in the user's locale and called in the system's; a
// property put passes its value as the put's named argument. Sets
// `*lastError` (0 on success, else one of the codes above) and answers the
// call's result; `*reason`, when given, is what a failed call's exception
// says (empty when it says nothing).
HRESULT DispatchInvoke(int* lastError, WORD kind, VARIANT* result, IDispatch* object, LPCOLESTR name, int argc,
                       const VARIANT* args, std::u16string* reason = nullptr);

class CExcelApplication {
 public:
  // Asks for a multithreaded apartment; on a thread that is already
  // single-threaded (the page's) that is refused and nothing is undone
  // later.
  CExcelApplication();
  virtual ~CExcelApplication();
  CExcelApplication(const CExcelApplication&) = delete;
  CExcelApplication& operator=(const CExcelApplication&) = delete;

  // Creates the program, sets its macro security to "disabled" and keeps
  // its Workbooks.
  bool Start();
  // Opens a book (the file must exist and be readable), starting the
  // program when needed, and hides the program.
  bool Open(std::u16string_view path);
  void SetVisible(bool visible);
  // The sheet of the open book by 1-based index or by name.
  bool SelectSheetByIndex(int index);
  bool SelectSheetByName(std::u16string_view name);
  // Read Value instead of Text.
  void SetUseValue(bool useValue) { m_useValue = useValue; }
  // The cell of 1-based `row` and 0-based `column`: its text (or value as
  // text) and its number format. A failure ends the open state.
  bool ReadCell(int row, int column, std::u16string* text, std::u16string* format);
  bool ReadRange(std::u16string_view reference, std::u16string* text, std::u16string* format);
  bool IsOpen() const { return m_open && m_lastError >= 0; }
  // A cell the import cannot take ends the reading as a failed call does,
  // for `reason`.
  void Refuse(std::u16string reason) {
    m_lastError = kExcelCallFailed;
    m_lastReason = std::move(reason);
    m_open = false;
  }
  // Closes the book without saving and quits the program.
  void Close();
  int LastError() const { return m_lastError; }
  // Why the last call that failed did: the program's own description, or
  // a sentence of ours where it gave none.
  const std::u16string& LastReason() const { return m_lastReason; }

 private:
  bool Call(WORD kind, VARIANT* result, IDispatch* object, LPCOLESTR name, int argc = 0, const VARIANT* args = nullptr);
  // The book's sheet Worksheets(which) gives.
  bool SelectSheet(const VARIANT& which);
  // A property of the range as text, without the user's overrides.
  bool RangeText(IDispatch* range, LPCOLESTR name, std::u16string* text);
  void Release(IDispatch*& object);

  bool m_comInitialized = false;
  bool m_started = false;
  bool m_open = false;
  int m_lastError = 0;
  std::u16string m_lastReason;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  IDispatch* m_workbook = nullptr;
  IDispatch* m_worksheet = nullptr;
  bool m_useValue = false;
};

}  // namespace folio::dataset
