// The spreadsheet program as components drive it by automation: the
// in-process stand-in for "Excel.Application" over the book model, its
// readers and writers. Components create it by ProgID (as a local server;
// the platform serves it in process) and call its members by name through
// IDispatch, as they would call the program.
//
// The object model (members by name; one DISPID per name over the model):
//   Application: AutomationSecurity, Visible, DisplayAlerts, Version,
//     Workbooks, Worksheets (of the active book), ActiveSheet, Quit.
//   Workbooks: Open(Filename, , ReadOnly), Add([-4167]), Close (every book,
//     unsaved), Count, Item(index or name).
//   Workbook: Worksheets, Name, FullName, ReadOnly, Saved, Parent, Close,
//     Save, SaveAs(Filename, FileFormat, Password, WriteResPassword).
//   Sheets: Item(index or name), Count, Add(Before, After, Count, Type).
//   Worksheet: Range(c1, c2), Name, PageSetup, Parent, PrintOut, Paste,
//     SaveAs (the book's).
//   Range: Value, Text, NumberFormat, Range, Merge(Across), MergeCells,
//     Select, ColumnWidth, RowHeight, HorizontalAlignment, VerticalAlignment,
//     Interior (Color), Font (Name, Size, Bold, Italic, Underline, Color),
//     Borders (LineStyle, Color).
//   PageSetup: TopMargin, RightMargin, BottomMargin, LeftMargin (points),
//     Orientation (1 portrait, 2 landscape).
// Worksheets(n) gives the sheet itself; Worksheets without an argument the
// collection.
//
// Reading: Value is VT_R8 for numbers, VT_DATE for numbers under a date
// format, VT_BSTR, VT_BOOL, VT_ERROR (the program's error codes, such as
// 2007 for #DIV/0!) or VT_EMPTY; a range of several cells gives a
// two-dimensional array of them. Text is what the cell shows under its
// number format (display_text.h); NumberFormat its format's text. For a
// range of several cells Text, NumberFormat and the looks are the common
// value, or Null when the cells differ.
//
// Writing: a text put into Value is typed as the program reads what is
// entered (cell_input.h); never a formula. Colours are COLORREFs. Every
// line style is written as a thin line round each cell of the range, every
// underline as a single one. SaveAs takes FileFormat 56 (.xls) or 51
// (.xlsx); left out, the name's extension decides, else the program's
// default (.xlsx from version 12). An open password asks for an encrypted
// book, which this program cannot write: SaveAs fails and writes nothing.
// The write-reservation password is written. Saving writes beside the file
// and renames, so a failed save leaves the old file whole. Closing never
// asks and drops unsaved changes.
//
// Life: every CoCreateInstance starts a program of its own, whose objects
// may be called from any thread. It is the active object of its class
// (GetActiveObject) until it quits; each open book with a file is in the
// running object table under its path's file moniker, as an object whose
// IPersist::GetClassID is the class of "Excel.Sheet.8", and holds its file
// against writers (others may read it). A program nobody quits runs on,
// as the program does, until the process ends.
//
// After Quit every call on any object of the application fails with
// RPC_S_SERVER_UNAVAILABLE, as calls to a program that has ended do.
//
// The other two spreadsheet programs, "Viroza.Application" and
// "HCell.Application", are the same program under their own classes, with
// these differences: a new instance holds an active workbook ("Book1")
// with one active sheet; the application answers ActiveWorkbook and
// Application (itself); each running instance is in the running object
// table under an item moniker whose display name is "!HVirozaObject.<n>";
// SaveAs with the path only writes an .xlsx book for a name ending in
// ".xlsx" and an .xls book under every other name (their own formats are
// not written). Their settings keys hold "Installed" as Excel's does.
//
// Calc ("com.sun.star.ServiceManager") is the same program behind a
// service manager: createInstance("com.sun.star.frame.Desktop") gives the
// desktop, whose loadComponentFromURL(URL, frame, flags, properties) opens
// the book of a file: URL in a new instance, shown, and answers the book.
// Its settings key holds "Installed" as the others' do.
//
// Settings (HKEY_LOCAL_MACHINE\SOFTWARE\Folio\Office\Excel): "Installed"
// (DWORD, 1 when missing: 0 leaves the classes unregistered, as on a
// machine without the program) and "Version" (text, "16.0" when missing;
// "8.0" and "11.0" are the older programs some exports tell apart).
#pragma once

#include "core/guid.h"
#include "core/hresult.h"
#include "core/unknown.h"
#include "core/variant.h"

#include <string>
#include <vector>

namespace folio::office {

// The class of "Excel.Application" here.
inline constexpr CLSID CLSID_ExcelApplication = folio::core::MakeGuid("6F3A2C71-5D4B-4E8A-9B1C-2E7D4A90C315");
// The class of a workbook ("Excel.Sheet.8").
inline constexpr CLSID CLSID_ExcelWorkbook = folio::core::MakeGuid("6F3A2C7A-5D4B-4E8A-9B1C-2E7D4A90C315");
inline constexpr char16_t kExcelSettingsKey[] = u"SOFTWARE\\Folio\\Office\\Excel";
// The classes of "Viroza.Application" and "HCell.Application", and their
// settings.
inline constexpr CLSID CLSID_VirozaApplication = folio::core::MakeGuid("6F3A2C7B-5D4B-4E8A-9B1C-2E7D4A90C315");
inline constexpr CLSID CLSID_HCellApplication = folio::core::MakeGuid("6F3A2C7C-5D4B-4E8A-9B1C-2E7D4A90C315");
inline constexpr char16_t kVirozaSettingsKey[] = u"SOFTWARE\\Folio\\Office\\Viroza";
inline constexpr char16_t kHCellSettingsKey[] = u"SOFTWARE\\Folio\\Office\\HCell";
// The class of Calc's service manager, and its settings.
inline constexpr CLSID CLSID_CalcServiceManager = folio::core::MakeGuid("6F3A2C7D-5D4B-4E8A-9B1C-2E7D4A90C315");
inline constexpr char16_t kCalcSettingsKey[] = u"SOFTWARE\\Folio\\Office\\Calc";

// Makes "Excel.Application" and "Excel.Sheet.8" (and "Viroza.Application"
// and "HCell.Application", each by its own settings) creatable in this process
// (in process and as a local server) and writes their ProgID and class
// keys; when the settings say the program is not installed, removes them
// instead. Idempotent. The office module is loaded when a class is first
// created (office_module.h), not here; creating one without the module
// fails with CO_E_DLLNOTFOUND, the reason on standard error.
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
inline constexpr DISPID kDisplayAlerts = 0x157;
inline constexpr DISPID kVersion = 0x188;
inline constexpr DISPID kActiveSheet = 0x133;
inline constexpr DISPID kActiveWorkbook = 0x134;
inline constexpr DISPID kApplication = 0x94;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kFullName = 0x121;
inline constexpr DISPID kReadOnly = 0x128;
inline constexpr DISPID kSaved = 0x12A;
inline constexpr DISPID kParent = 0x96;
inline constexpr DISPID kSave = 0x11B;
inline constexpr DISPID kSaveAs = 0x11C;
inline constexpr DISPID kPageSetup = 0x3E6;
inline constexpr DISPID kPrintOut = 0x389;
inline constexpr DISPID kPaste = 0xD3;
inline constexpr DISPID kMerge = 0x234;
inline constexpr DISPID kMergeCells = 0xD0;
inline constexpr DISPID kSelect = 0xEB;
inline constexpr DISPID kColumnWidth = 0xF2;
inline constexpr DISPID kRowHeight = 0x110;
inline constexpr DISPID kHorizontalAlignment = 0x88;
inline constexpr DISPID kVerticalAlignment = 0x89;
inline constexpr DISPID kInterior = 0x81;
inline constexpr DISPID kFont = 0x92;
inline constexpr DISPID kBorders = 0x1B3;
inline constexpr DISPID kColor = 0x63;
inline constexpr DISPID kSize = 0x68;
inline constexpr DISPID kBold = 0x60;
inline constexpr DISPID kItalic = 0x65;
inline constexpr DISPID kUnderline = 0x6A;
inline constexpr DISPID kLineStyle = 0x77;
inline constexpr DISPID kTopMargin = 0x3EA;
inline constexpr DISPID kRightMargin = 0x3EB;
inline constexpr DISPID kBottomMargin = 0x3EC;
inline constexpr DISPID kLeftMargin = 0x3ED;
inline constexpr DISPID kOrientation = 0x86;
}  // namespace excel_dispid

// The books the running programs have open, for the host to show at a
// page's end: the program's number (1 for the first started), whether it
// is visible, the book's name and path (empty before its first save).
// Neither call loads the office module: before it is loaded no program
// runs, and there is nothing to list or write.
struct RunningBook {
  int program = 0;
  bool visible = false;
  std::u16string name;
  std::u16string fullName;
};
std::vector<RunningBook> ListRunningBooks();
// Writes every book of the running programs into `folder` as an .xlsx
// file named "excel<program>-<book name>.xlsx" (the book's name without
// its extension); the programs' own files are left as they are. The paths
// written go to *written; false with *error set at the first failure.
bool SaveRunningBooks(const std::string& folder, std::vector<std::string>* written, std::string* error);

}  // namespace folio::office
