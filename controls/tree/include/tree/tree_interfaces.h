// The tree's type library (QVTREELib 1.0): the dual interface ITree that
// page scripts call, the DISPIDs of ITree and of the events _ITreeEvents,
// and the identities of the control and its property page. Declarations
// only; QvTree implements ITree (controls/tree/control/wtree.h).
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_QVTREELib = folio::core::MakeGuid("69C62158-DC3D-464E-8A9B-BB230B3848AB");
inline constexpr CLSID CLSID_QvTree = folio::core::MakeGuid("6DD1CE9F-1722-46F0-AF93-B2BC58383CD2");
inline constexpr CLSID CLSID_QvTreeCtlPropPg = folio::core::MakeGuid("0636002B-46FE-4898-93CD-B53EAB7C85B2");
inline constexpr IID DIID__ITreeEvents = folio::core::MakeGuid("475BACC5-8EE1-4FF2-8164-C2F61752612D");

namespace folio::tree {

namespace dispid {
inline constexpr DISPID kHasButtons = 3;
inline constexpr DISPID kHasLines = 4;
inline constexpr DISPID kLinesAtRoot = 5;
inline constexpr DISPID kSingleExpand = 6;
inline constexpr DISPID kFullRowSelect = 7;
inline constexpr DISPID kIndentSize = 8;
inline constexpr DISPID kItemText = 9;
inline constexpr DISPID kItemType = 0x0B;
inline constexpr DISPID kDataID = 0x0D;
inline constexpr DISPID kErrorCode = 0x0E;
inline constexpr DISPID kErrorMsg = 0x0F;
inline constexpr DISPID kBackColor = 0x11;
inline constexpr DISPID kForeColor = 0x12;
inline constexpr DISPID kTextColumn = 0x13;
inline constexpr DISPID kTypeColumn = 0x14;
inline constexpr DISPID kLevelColumn = 0x15;
inline constexpr DISPID kIndex = 0x16;
inline constexpr DISPID kFontName = 0x19;
inline constexpr DISPID kFontSize = 0x1A;
inline constexpr DISPID kItemLevel = 0x1B;
inline constexpr DISPID kUseImage = 0x1C;
inline constexpr DISPID kImgDataID = 0x20;
inline constexpr DISPID kImgDColumn = 0x21;
inline constexpr DISPID kImgOColumn = 0x22;
inline constexpr DISPID kImgCColumn = 0x23;
inline constexpr DISPID kBorderStyle = 0x24;
inline constexpr DISPID kMenuData = 0x25;
inline constexpr DISPID kVersion = 0x27;
inline constexpr DISPID kItemToolTip = 0x32;
inline constexpr DISPID kItemEnable = 0x33;
inline constexpr DISPID kItemForeColor = 0x34;
inline constexpr DISPID kItemBackColor = 0x35;
inline constexpr DISPID kItemFontBold = 0x36;
inline constexpr DISPID kItemFontItalic = 0x37;
inline constexpr DISPID kItemCursor = 0x38;
inline constexpr DISPID kItemFontFace = 0x39;
inline constexpr DISPID kExpandLevel = 0x3A;
inline constexpr DISPID kBackImage = 0x3C;
inline constexpr DISPID kExpandOneClick = 0x3D;
inline constexpr DISPID kItemHeight = 0x3E;
inline constexpr DISPID kEnsureVisible = 0x3F;
inline constexpr DISPID kEnableCheckBoxes = 0x40;
inline constexpr DISPID kEnableCheckBoxRef = 0x44;
inline constexpr DISPID kReDraw = 0x45;
inline constexpr DISPID kSelectBackColor = 0x46;
inline constexpr DISPID kSelectForeColor = 0x47;
inline constexpr DISPID kSelectColorMode = 0x48;
inline constexpr DISPID kNFSelectBackColor = 0x49;
inline constexpr DISPID kNFSelectForeColor = 0x4A;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kAddItem = 1;
inline constexpr DISPID kDeleteItem = 2;
inline constexpr DISPID kClearAll = 0x1D;
inline constexpr DISPID kFocus = 0x1E;
inline constexpr DISPID kTrackPopupMenu = 0x26;
inline constexpr DISPID kExpand = 0x3B;
inline constexpr DISPID kReset = 0x28;
inline constexpr DISPID kGetCheckedBox = 0x41;
inline constexpr DISPID kSetCheckedBox = 0x42;
inline constexpr DISPID kSetEnableCheckBox = 0x43;
inline constexpr DISPID kGetEnableCheckBox = 0x4B;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnDblClick = 1;
inline constexpr DISPID kOnSelChanged = 2;
inline constexpr DISPID kOnError = 3;
inline constexpr DISPID kOnClick = 4;
inline constexpr DISPID kOnKillFocus = 5;
inline constexpr DISPID kOnRClick = 6;
inline constexpr DISPID kOnContextMenu = 7;
inline constexpr DISPID kOnCommand = 8;
inline constexpr DISPID kOnItemClick = 9;
inline constexpr DISPID kOnExpanding = 10;
inline constexpr DISPID kOnCheckBoxClick = 11;
}  // namespace event

}  // namespace folio::tree

struct ITree : IDispatch {
  FOLIO_IID("4C33F6D5-E3E4-4E21-9480-DFEBA9F4BA09");
  virtual HRESULT put_HasButtons(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_HasLines(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_LinesAtRoot(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_SingleExpand(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_FullRowSelect(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_IndentSize(LONG newVal) = 0;
  virtual HRESULT get_ItemText(BSTR* pVal) = 0;
  virtual HRESULT put_ItemText(BSTR newVal) = 0;
  virtual HRESULT get_ItemType(SHORT* pVal) = 0;
  virtual HRESULT put_ItemType(SHORT newVal) = 0;
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
  virtual HRESULT get_ErrorMsg(BSTR* pVal) = 0;
  virtual HRESULT put_BackColor(BSTR newVal) = 0;
  virtual HRESULT put_ForeColor(BSTR newVal) = 0;
  virtual HRESULT get_TextColumn(BSTR* pVal) = 0;
  virtual HRESULT put_TextColumn(BSTR newVal) = 0;
  virtual HRESULT get_TypeColumn(BSTR* pVal) = 0;
  virtual HRESULT put_TypeColumn(BSTR newVal) = 0;
  virtual HRESULT get_LevelColumn(BSTR* pVal) = 0;
  virtual HRESULT put_LevelColumn(BSTR newVal) = 0;
  virtual HRESULT get_index(LONG* pVal) = 0;
  virtual HRESULT put_index(LONG newVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT get_ItemLevel(SHORT* pVal) = 0;
  virtual HRESULT put_UseImage(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ImgDataID(BSTR newVal) = 0;
  virtual HRESULT put_ImgDColumn(BSTR newVal) = 0;
  virtual HRESULT put_ImgOColumn(BSTR newVal) = 0;
  virtual HRESULT put_ImgCColumn(BSTR newVal) = 0;
  virtual HRESULT put_BorderStyle(LONG newVal) = 0;
  virtual HRESULT put_MenuData(BSTR newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT get_ItemToolTip(BSTR* pVal) = 0;
  virtual HRESULT put_ItemToolTip(BSTR newVal) = 0;
  virtual HRESULT get_ItemEnable(BSTR* pVal) = 0;
  virtual HRESULT put_ItemEnable(BSTR newVal) = 0;
  virtual HRESULT get_ItemForeColor(BSTR* pVal) = 0;
  virtual HRESULT put_ItemForeColor(BSTR newVal) = 0;
  virtual HRESULT get_ItemBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_ItemBackColor(BSTR newVal) = 0;
  virtual HRESULT get_ItemFontBold(BSTR* pVal) = 0;
  virtual HRESULT put_ItemFontBold(BSTR newVal) = 0;
  virtual HRESULT get_ItemFontItalic(BSTR* pVal) = 0;
  virtual HRESULT put_ItemFontItalic(BSTR newVal) = 0;
  virtual HRESULT get_ItemCursor(BSTR* pVal) = 0;
  virtual HRESULT put_ItemCursor(BSTR newVal) = 0;
  virtual HRESULT get_ItemFontFace(BSTR* pVal) = 0;
  virtual HRESULT put_ItemFontFace(BSTR newVal) = 0;
  virtual HRESULT put_ExpandLevel(SHORT newVal) = 0;
  virtual HRESULT put_BackImage(BSTR newVal) = 0;
  virtual HRESULT put_ExpandOneClick(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ItemHeight(LONG newVal) = 0;
  virtual HRESULT put_EnableCheckBoxes(SHORT newVal) = 0;
  virtual HRESULT put_EnableCheckBoxRef(BSTR newVal) = 0;
  virtual HRESULT put_ReDraw(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SelectBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_SelectBackColor(BSTR newVal) = 0;
  virtual HRESULT get_SelectForeColor(BSTR* pVal) = 0;
  virtual HRESULT put_SelectForeColor(BSTR newVal) = 0;
  virtual HRESULT put_SelectColorMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_NFSelectBackColor(BSTR* pVal) = 0;
  virtual HRESULT put_NFSelectBackColor(BSTR newVal) = 0;
  virtual HRESULT get_NFSelectForeColor(BSTR* pVal) = 0;
  virtual HRESULT put_NFSelectForeColor(BSTR newVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT AddItem(BSTR text, LONG type, LONG level) = 0;
  virtual HRESULT DeleteItem() = 0;
  virtual HRESULT ClearAll() = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT TrackPopupMenu(LONG x, LONG y) = 0;
  virtual HRESULT Expand(int nRow) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT GetCheckedBox(LONG idx, VARIANT_BOOL* pVal) = 0;
  virtual HRESULT SetCheckedBox(LONG idx, VARIANT_BOOL newVal) = 0;
  virtual HRESULT SetEnableCheckBox(LONG idx, VARIANT_BOOL newVal) = 0;
  virtual HRESULT GetEnableCheckBox(LONG idx, VARIANT_BOOL* newVal) = 0;

 protected:
  ~ITree() = default;
};
