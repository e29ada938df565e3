// The spreadsheet program as components drive it by automation: the
// in-process stand-in for "Excel.Application" over the book model, its
// readers and writers. Components create it by ProgID (as a local server;
// the platform serves it in process) and call its members by name through
// IDispatch, as they would call the program.
//
// The object model: Application (AutomationSecurity, Visible, Workbooks,
// Worksheets, Quit), Workbooks (Open, Count), Workbook (Worksheets, Name,
// Close), Sheets (Item by 1-based index or by name, Count), Worksheet
// (Range, Name) and Range (Value, Text, NumberFormat, Range). Worksheets(n)
// gives the sheet itself; Worksheets without an argument the collection.
//
// One DISPID per member name over the whole model: an identifier looked up
// on one object serves every object that has the member (the exports look
// a name up once and use it on every range).
//
// Range values: Value is VT_R8 for numbers, VT_DATE for numbers under a
// date format, VT_BSTR, VT_BOOL, VT_ERROR (the program's error codes, such
// as 2007 for #DIV/0!) or VT_EMPTY; a range of several cells gives a
// two-dimensional array of them. Text is what the cell shows under its
// number format (display_text.h); NumberFormat its format's text. For a
// range of several cells Text and NumberFormat are the common text, or
// Null when the cells differ.
//
// After Quit every call on any object of the application fails with
// RPC_S_SERVER_UNAVAILABLE, as calls to a program that has ended do.
#pragma once

#include "core/guid.h"
#include "core/hresult.h"
#include "core/unknown.h"
#include "core/variant.h"

namespace folio::office {

// The class of "Excel.Application" here.
inline constexpr CLSID CLSID_ExcelApplication = folio::core::MakeGuid("6F3A2C71-5D4B-4E8A-9B1C-2E7D4A90C315");

// Makes "Excel.Application" creatable in this process (in process and as a
// local server) and writes its ProgID and class keys. Idempotent.
HRESULT RegisterAutomationClasses();
HRESULT UnregisterAutomationClasses();

// The DISPIDs of the model's members.
namespace excel_dispid {
inline constexpr DISPID kItem = 0;  // the default member of the collections
inline constexpr DISPID kValue = 0x06;
inline constexpr DISPID kName = 0x6E;
inline constexpr DISPID kCount = 0x76;
inline constexpr DISPID kText = 0x8A;
inline constexpr DISPID kClose = 0x115;
inline constexpr DISPID kQuit = 0x12E;
inline constexpr DISPID kNumberFormat = 0xC1;
inline constexpr DISPID kRange = 0xC5;
inline constexpr DISPID kWorksheets = 0x1EE;
inline constexpr DISPID kVisible = 0x22E;
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kOpen = 0x2AA;
inline constexpr DISPID kAutomationSecurity = 0x7A5;
}  // namespace excel_dispid

}  // namespace folio::office
