// The report's page model: the records the script fills and the engine,
// printing, preview and page files read. Every coordinate is in 0.1 mm as
// the MM_LOMETRIC mapping has it: x to the right of the paper's left edge,
// y 0 at the top edge and negative below it, so rectangles keep their tops
// and bottoms negated and a band drawn downward has a negative height.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bstr.h"
#include "core/types.h"
#include "gdi/gdi_types.h"

namespace folio::report {

// A growable byte array on the COM task allocator.
class CTaskMemBuffer {
 public:
  CTaskMemBuffer() = default;
  CTaskMemBuffer(const CTaskMemBuffer& other);
  CTaskMemBuffer& operator=(const CTaskMemBuffer& other);
  ~CTaskMemBuffer() { Free(); }

  // Size 0 frees the data. A step of -1 keeps the current one; a negative
  // current step grows by a eighth of the length, 4 to 1024 bytes. New
  // bytes are zero. 0 when the allocator fails.
  int SetSize(int newSize, int growBy = -1);
  // 0 for a count of 0 or less, -1 for a position outside 0..length; else
  // the new length.
  int InsertAt(int position, const BYTE* bytes, int count);
  int Add(BYTE value);
  void Free();

  const BYTE* GetData() const { return m_data; }
  int GetSize() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

 private:
  BYTE* m_data = nullptr;
  int m_length = 0;
  int m_capacity = 0;
  int m_growBy = -1;
};

// The position of the first occurrence of `pattern` in `text`, byte for
// byte; -1 when either is empty or it does not occur.
int TxtIndexOfA(const char* text, const char* pattern);

// The longest prefix of a narrow text that fits `maxBytes` without ending
// inside a character of the code page.
std::string CutNarrow(std::string text, size_t maxBytes, UINT codePage);

inline constexpr size_t kFaceNameBytes = 31;
inline constexpr size_t kIdTextBytes = 2047;

class CFontInfo {
 public:
  CFontInfo();
  virtual ~CFontInfo() = default;

  void SetSize(int points);  // the points and the height of 10 / 3 of them
  int size = 10;
  LOGFONTA font{};
  COLORREF backColor = 0xFFFFFF;
  COLORREF textColor = 0;
};

class CPInfoBase {
 public:
  CPInfoBase() = default;
  CPInfoBase(const CPInfoBase& other);
  CPInfoBase& operator=(const CPInfoBase& other);
  virtual ~CPInfoBase() = default;

  // The font record, made with its defaults on first use.
  CFontInfo& Font();
  const CFontInfo* FontOrNull() const { return m_font.get(); }
  // Font setters as the script uses them.
  void SetFaceName(const std::string& face);  // under 2 bytes: ignored; at most 31 bytes
  void SetFontSize(int points);               // negative: ignored
  void SetItalic(int on) { Font().font.lfItalic = on ? 1 : 0; }
  void SetBold(int on) { Font().font.lfWeight = on ? 700 : 400; }
  void SetUnderline(int on) { Font().font.lfUnderline = on ? 1 : 0; }
  void SetBackColor(COLORREF color) { Font().backColor = color; }
  void SetTextColor(COLORREF color) { Font().textColor = color; }
  int FontSize() const { return m_font ? m_font->size : 0; }
  // The script's charset names: 0 and the value unchanged for any other.
  int SetCharsetByName(std::u16string_view name);

  RECT rect{};
  int penStyle = 0;
  int penWidth = 1;
  int ownPen = 0;
  int charset = -1;
  int marginex = 0;
  int border = 0;
  COLORREF penColor = 0;

 private:
  std::unique_ptr<CFontInfo> m_font;
};

// Element kinds and types of the script.
enum ElementKind : int { kKindItem = 0, kKindBand = 1, kKindRegion = 2, kKindGroup = 3 };
enum ElementType : int {
  kBandTitle = 1,
  kBandHeader = 2,
  kBandFirstHeader = 3,
  kBandDataHeader = 4,
  kBandData = 5,
  kBandDataFooter = 6,
  kBandFooter = 7,
  kBandTail = 8,
  kBandLastDataFooter = 9,
  kBandArea = 10,
  kItemLine = 10,
  kItemColumn = 11,
  kItemText = 12,
  kItemImage = 13,
  kItemBox = 14,
  kItemSummary = 15,
  kItemEllipse = 16,
};

// A decimal count with bits 16 to 30 all set drops trailing zeros.
inline constexpr int kTrimDecimals = 0x7FFF0000;

class CPInfoElm : public CPInfoBase {
 public:
  // The column id of an id text: for "{..." the entry after an entry "0"
  // when a comma follows it, else the whole text.
  static std::string ColumnIdOf(const std::string& idText);
  void SetIdText(std::string text) { idText = std::move(text); }
  void SetColumnIdFrom(const std::string& text) { columnId = ColumnIdOf(text); }
  // The number after "area": false for a text under 5 bytes.
  bool SetAreaNumberFrom(const std::string& text);

  int decimals = -1;
  int type = kItemText;
  int align = 0;
  int kind = kKindItem;
  int suppLevel = -1;
  std::string columnId;
  std::string idText;
  std::u16string mask;
  int lineBreak = 0;
  int pageSkip = 0;
  int areaNumber = -1;  // for an image item: its picture's index
  int multiLine = 0;
  int vertical = 0;
  int valign = 0;
};

struct BandInfoElm {
  virtual ~BandInfoElm() = default;
  int elementIndex = -1;
  int endIndex = -1;
  int width = -1;
  int height = -1;
};

// The page background of the `Background` property.
struct CBackgroundInfo {
  virtual ~CBackgroundInfo() = default;
  int type = 0;      // 0 none, 1 picture, 2 text
  int position = 1;  // 0 bottom right, 1 centre, 2 top, 3 bottom, 4 left, 5 right, 6..8 corners
  std::u16string source;
  std::u16string fontName;
  std::u16string color = u"black";
  int fontSize = 66;
};

// Reads a "Type=T, Src=..., Pos=..., FontName=..., FontSize=..., Color=..."
// text into the background; an empty text changes nothing.
void ParseBackground(std::u16string_view text, CBackgroundInfo& background);

// The paper table.
struct PaperEntry {
  const char* name;
  const char* description;
  short code;
  int width;  // portrait, 0.1 mm
  int height;
};
inline constexpr short kUserPaperCode = 256;
inline constexpr int kUserPaperIndex = 17;
std::span<const PaperEntry> PaperTable();

// A face registered with the character sets in which the system has it.
struct CCharSetInfo {
  std::string face;
  CTaskMemBuffer charsets;
};

// The process-wide face registry.
class CFontCharSet {
 public:
  static CFontCharSet& Instance();
  // Registers the face of `font` (once per face, ASCII case ignored) with
  // every character set the screen's font enumeration reports for it.
  void Register(const LOGFONTA& font);
  // The character sets of a registered face; empty when it is not.
  std::vector<BYTE> CharsetsOf(std::string_view face) const;

 private:
  std::vector<CCharSetInfo> m_entries;
};

}  // namespace folio::report
