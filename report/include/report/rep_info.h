// CRepInfoElm: one report of the model. The control's own record is the
// main report; every R element of the script (a sub-report region) and
// every O element (a repeat group) has one too. It holds the data ids and
// the data sets found for them, the band or element range, the band mask,
// the band selection and suppressed columns parsed from their texts, and
// the page settings.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "com/ole.h"
#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "core/types.h"
#include "gdi/gdi_types.h"

namespace folio::report {

class CPaxelSubRep;
class CReportSink;
struct CReportModel;
struct PageCursor;

// What a report record asks of the control that owns it.
class CReportOwner {
 public:
  virtual UINT ReportCodePage() const = 0;
  virtual IOleClientSite* ReportClientSite() const = 0;

 protected:
  ~CReportOwner() = default;
};

inline constexpr int kMaxSuppressColumns = 20;
inline constexpr short kOrientPortrait = 1;
inline constexpr short kOrientLandscape = 2;

class CRepInfoElm {
 public:
  explicit CRepInfoElm(CReportOwner* owner = nullptr) : m_owner(owner) {}
  CRepInfoElm(const CRepInfoElm& other) { CopyFrom(other); }
  CRepInfoElm& operator=(const CRepInfoElm& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  virtual ~CRepInfoElm();

  // Takes over what a copy keeps (not the renderer); the selection and the
  // suppressed columns are parsed again from the source's texts.
  void CopyFrom(const CRepInfoElm& other);

  // 1 when a data id is set and every set id found its data set; -1 the
  // detail id found nothing, -2 the master id; -3 neither id is set. An
  // empty id keeps the data set found for it before.
  int FindDataSets();
  // FindDataSets, then the band selection and the suppressed columns.
  int Prepare();
  // 1 or 0; the pairs of the entries before a bad one stay.
  int ParseBandSelection();
  int ParseSuppressColumns();

  // The renderer of a sub-report region, which lays its rows out in
  // portions inside an area band of the main report's pages.
  int CreateRenderer(CReportSink& control, const CReportModel& model, int bandFrames);
  CPaxelSubRep* Renderer() const { return m_renderer.get(); }
  // Placement start -1 and the renderer started over; 0 without one.
  int ResetPlacement();
  // Lays out the portion of main page `mainPage` from y with the space R;
  // y and R become what the portion reached. 0 when no portion can begin.
  int PlaceRows(int mainPage, int& y, int& remaining);
  // Draws the portion of main page `mainPage`; 0 when it has none.
  int DrawRows(HDC dc, int mainPage, int xOrigin, int& y, int& remaining, const PageCursor& mainCursor);
  // The data state of the renderer's cursor (the preview one when the main
  // cursor says so); 7, finished, without a renderer.
  int GetRendererState(const PageCursor& mainCursor) const;
  int GetRendererCount() const;

  // Page settings.
  int SetPaperByName(std::u16string_view name);  // 0 and A4 for a name not in the table
  void SetOrientation(int landscape) { orientation = landscape ? kOrientLandscape : kOrientPortrait; }
  // The page size with the orientation applied; false for a paper index
  // outside the table.
  bool PageSize(int* width, int* height) const;
  static void SizeByName(std::u16string_view name, int* width, int* height);
  static BSTR NameByIndex(int index);

  CReportOwner* Owner() const { return m_owner; }
  IDataSet* DetailDataSet() const { return m_detail.get(); }
  IDataSet* MasterDataSet() const { return m_master.get(); }

  int firstIndex = -1;
  int endIndex = -1;
  RECT rect{};
  std::u16string masterDataId;
  std::u16string detailDataId;
  std::u16string bandSelection;
  std::u16string bandColumn = u"band";
  std::u16string suppressColumns;
  std::string key;
  int marginX = 0;
  int marginY = 0;
  int fixedFlag = 0;
  int nullRecordFlag = 0;
  int selectionIsExpression = 0;
  int object = 0;
  std::vector<std::string> selectionValues;
  std::vector<std::string> selectionBands;
  std::vector<std::string> suppressedColumns;
  std::array<int, kMaxSuppressColumns> suppressLevels = FilledLevels();
  int pageSkipLevel = -1;
  int placementStart = -1;
  int bandMask = 0;
  int recordCount = 0;
  int repeatWidth = 0;
  int headerPrint = 0;
  short paperCode = 9;
  short orientation = kOrientLandscape;
  short paperIndex = 0;

 private:
  static std::array<int, kMaxSuppressColumns> FilledLevels() {
    std::array<int, kMaxSuppressColumns> levels;
    levels.fill(-1);
    return levels;
  }
  UINT CodePage() const { return m_owner ? m_owner->ReportCodePage() : 0; }
  com::ComPtr<IDataSet> LookUp(const std::u16string& id) const;

  struct RendererDeleter {
    void operator()(CPaxelSubRep* renderer) const;
  };

  CReportOwner* m_owner = nullptr;
  std::unique_ptr<CPaxelSubRep, RendererDeleter> m_renderer;
  com::ComPtr<IDataSet> m_detail;
  com::ComPtr<IDataSet> m_master;
};

}  // namespace folio::report
