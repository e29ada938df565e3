// CRepPropPage ("Report.QvReportPropPage"): a page author edits a report's
// layout properties in a property frame: options, paper and margins, the
// band column and band selection, the script, the data sets, the suppressed
// columns and the background. The band selection, suppressed columns and
// background are edited as list rows and fields whose texts the page builds
// (report/page_texts.h) into hidden edits that Apply writes.
//
// The page keeps the objects it is given without listening to them; a
// frame that tells it of a change (OnChanged) has that property reloaded
// and the page made clean.
//
// An outside report designer: "RLD..." starts the program named by the
// value "Location" of HKEY_CURRENT_USER\Software\Folio\Report Designer with
// the page window's number as its command line. The designer started so
// says hello (1124, its window in wParam) and is answered (1125); it asks
// for the script (1126) and gets it as WM_COPYDATA (narrow text, its length
// + 1 bytes); its own WM_COPYDATA becomes the script. Only the window of
// the process the page started, once it said hello, is heard.
//
// A design tool may hand the page the column its user picked (WM_COMMAND
// 1024, common/designer_selection.h): the data set's text in the service
// path, the column names in the column ids, the picked entry by index, and
// a column position of -1 when no column was picked. The pick goes into the
// Src or Column ID edit that last told the page of itself; the first page
// data set whose DataID holds the data set's text goes into the data-set
// box beside that edit.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/registration.h"
#include "common/page_helpers.h"
#include "report/page_texts.h"
#include "win/property_page.h"

namespace folio::report {

inline constexpr UINT WM_DESIGNER_HELLO = 0x0400 + 100;
inline constexpr UINT WM_DESIGNER_ACK = 0x0400 + 101;
inline constexpr UINT WM_DESIGNER_GETFORMAT = 0x0400 + 102;
// Where the designer program is named.
inline constexpr char16_t kDesignerKey[] = u"Software\\Folio\\Report Designer";

class CRepPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  HBRUSH StaticBrush(HWND control) override;
  bool DialogMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnObjectChanged(DISPID dispid) override;
  bool ListensToObjects() const override { return false; }

 private:
  void OnListClick(int list, int row);
  // Reads a property of the first object into its control; -1 reads all.
  void LoadProperty(DISPID dispid);
  void OnPaperSizeChange();
  void FillDataSetBoxes();
  void MarkDirty() { SetDirty(true); }

  void BandAdd();
  void BandModify();
  void BandDelete();
  void RebuildBandSelection();
  void SuppressAdd();
  void SuppressModify();
  void SuppressDelete();
  void FillSuppressList(const std::vector<SuppressRow>& rows);
  void RebuildSuppressColumns();
  void BuildBackground();
  void ShowBackground(const std::string& text);
  void ChooseSwatchColor();
  void OnColumnChoice(LPARAM lParam);

  void StartDesigner();
  bool FromDesigner(HWND sender) const;
  void OnDesignerHello(HWND designer);
  void OnDesignerGetFormat(HWND designer);
  void OnDesignerCopyData(HWND sender, const COPYDATASTRUCT* data);

  std::string Narrow(int id) const;
  void SetNarrow(int id, const std::string& text);

  bool m_loading = false;  // the controls are being filled from the report
  int m_bandRow = -1;
  int m_suppressRow = -1;
  std::string m_inheritedIndex;
  COLORREF m_swatch = 0;
  common::SwatchBrush m_swatchBrush;
  int m_paperWidth = 0, m_paperLength = 0;    // of the selected paper
  int m_loadedWidth = 0, m_loadedLength = 0;  // PaperWidth and PaperLength last loaded
  std::vector<std::pair<std::u16string, std::u16string>> m_dataSets;  // element id, DataID
  // The edit that last told the page of itself (Src or Column ID) and its
  // data-set box.
  int m_choiceEdit = 0, m_choiceBox = 0;
  // The designer: the process the page started, and its window once it
  // said hello.
  DWORD m_designerProcess = 0;
  HWND m_designer = nullptr;
};

}  // namespace folio::report
