// The mask edit's value, without any window: the mask language (which
// character each mask place takes, the date and time digit rules, how value
// and display positions correspond), numeric entry, typing and deleting
// under a caret and a selection, the single undo step, the shortened display
// of a mask shown without its literals, and the `Text` property's read and
// write forms. The control connects it to its edit window: it reads the
// window's selection into this state before an operation and writes the
// display back into the window after it.
//
// Texts are narrow, in the page code page; positions and lengths count
// bytes. The value and the display never exceed 1023 bytes and a
// double-byte character is never split.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::maskedit {

inline constexpr size_t kMaxText = 1023;    // value and display buffers
inline constexpr int kMaxMaskChars = 1024;  // Format and InputFormat
inline constexpr int kMaxTextChars = 1023;  // Text

// Whether the byte is a placeholder of the mask language ('*' only with the
// partial mask).
bool IsPlaceholder(char c, bool partMask);
// Date letters: D M Y; date and time letters: D H M N S Y h.
bool IsDateLetter(char c);
bool IsDateTimeLetter(char c);

// A text stored upper-cased except 'h' (Format, InputFormat); bytes of
// double-byte characters are left as they are.
std::string UpperExceptH(std::string_view text, UINT codePage);

// Whether the mask's letters, upper-cased and run together, occur inside one
// of the date layouts YYYYMMDD, MMDDYYYY, DDMMYYYY, YYMMDD, MMDDYY, DDMMYY.
bool IsDateLayoutMask(std::string_view mask);

// A text of the source date layout rewritten in the target layout; places
// the source does not fill become blanks, and the text ends after the last
// date or time place that received something.
//   ConvertDateLayout("YYYYMMDD", "YY/MM/DD", "20120304") == "12/03/04"
std::string ConvertDateLayout(std::string_view source, std::string_view target, std::string_view text);

class MaskEngine {
 public:
  enum class Mode { General, Numeric, Mask };

  // Told when the value became complete, with the character just entered.
  std::function<void(char)> onLastChar;

  explicit MaskEngine(UINT codePage = 0) { SetCodePage(codePage); }
  void SetCodePage(UINT codePage);
  UINT CodePage() const { return m_codePage; }

  // ---- Settings ----------------------------------------------------------
  // The put of `Format`; false when the text is too long (refused with the
  // size message) and nothing changed.
  bool SetFormat(LPCWSTR text);
  const std::string& Mask() const { return m_mask; }
  // The put of `InputFormat`; false when refused for its size.
  bool SetInputFormat(LPCWSTR text);
  const std::string& InputFormat() const { return m_inputFormat; }
  bool DateConversion() const { return m_dateConversion; }
  // The put of `PromptChar`: null or empty make the prompt a blank; a first
  // character outside ASCII is refused (false) and the old prompt kept.
  bool SetPromptChar(LPCWSTR text);
  char Prompt() const { return m_prompt; }
  // The put of `NumericRange` ("min~max:default"); false when refused for
  // its size. Whether the range was taken shows in RangeSet().
  bool SetNumericRange(LPCWSTR text);
  bool RangeSet() const { return m_rangeSet; }
  double RangeMin() const { return m_rangeMin; }
  double RangeMax() const { return m_rangeMax; }
  double RangeDefault() const { return m_rangeDefault; }
  // `Numeric` and `GeneralEdit` with their effects on value and display.
  void SetNumeric(bool on);
  void SetGeneralEdit(bool on);
  void SetMaxLength(unsigned length);
  unsigned MaxLength() const { return m_maxLength; }
  bool MaxLengthAssigned() const { return m_maxLengthAssigned; }

  bool numeric = true;
  bool generalEdit = false;
  bool clipMode = true;
  bool showLiteral = true;
  bool isComma = true;
  bool overWrite = false;            // numeric: typing replaces
  bool overWriteMode = false;        // conventional Backspace
  bool visibleMaxDecimal = false;
  bool allowNumberFormatForUnActiveEditor = false;
  bool dateModify = true;
  bool inputFormatText = false;
  bool lastCharEventByScript = false;
  bool usePartMask = false;
  int upperFlag = 0;
  int maxDecimalPlace = 0;

  // What the control's window gives: whether it exists and has the focus.
  bool hasWindow = false;
  bool focused = false;

  Mode CurrentMode() const;

  // ---- Buffers, carets, selection ----------------------------------------
  const std::string& Value() const { return m_value; }
  const std::string& Display() const { return m_display; }
  void SetDisplay(std::string_view text);  // general mode: the window's text
  int dataCaret = 0;
  int dispCaret = 0;
  int selStart = 0;
  int selEnd = 0;
  int DecimalCounter() const { return m_decimals; }
  char TimeTracker(int place) const { return m_trackers[place]; }

  // ---- The mask language -------------------------------------------------
  char AcceptChar(int position, char c);
  bool CheckDateDigit(int position, char c);
  char CheckHourDigit(int position, char c);
  char CheckMinuteSecondDigit(int position, char c);
  int DataIndexOf(int position) const;
  int DisplayPosOf(int index) const;
  void BuildDisplay();
  // Whether the value is complete; tells onLastChar when it is (mask form).
  // The numeric form tells onLastChar on full digits and answers false.
  bool CheckLastChar(char c);

  // ---- Mask editing ------------------------------------------------------
  void TypeMaskChar(char c);
  void DeleteDataChar(int index);
  void DeleteMaskRange(int start, int end);
  void TrimDisplay();
  void ExtendPrompt();
  // As the focus leaves a mask that begins with a date or time letter: each
  // date and time digit is tested again (dates are not tested when a script
  // assigns them); an impossible date clears all date places, an impossible
  // time digit is deleted. False for other masks (nothing done).
  bool RecheckOnLeave();
  // The window text cut as the focus leaves a mask shown without literals.
  std::string TrimOnLeave(std::string_view windowText) const;

  // ---- Numeric entry -----------------------------------------------------
  char FilterNumericChar(int& decimals, char c) const;
  void TypeNumericChar(char c);
  // Answers the bytes inserted (a point at the start comes with a zero).
  int InsertNumericChar(int index, char c);
  void BuildNumericDisplay();
  void DeleteNumericRange(int start, int end);
  // The typing guards: whether a typed character (or a paste's first byte,
  // forPaste) is refused.
  bool NumericGuardRefuses(char c, bool forPaste) const;
  // The leave fix of a value ending with its point; true when it changed.
  bool FixTrailingPoint();
  // The value typed again into a new window; answers the window's text.
  std::string RetypeForWindow();

  // ---- Steps the key, character and clipboard handlers run ---------------
  // A typed character outside general mode; false when nothing was entered
  // (numeric guards), so no change is reported.
  bool EnterChar(char c);
  void KeyBackspace();
  void KeyDelete();
  // After a key without the extend key: the caret placed, the selection
  // collapsed onto it.
  void CollapseSelection();
  // Deletes the selection (cut and clear).
  void DeleteSelection();
  // Pastes the bytes; true when the value caret moved.
  bool Paste(std::string_view bytes);
  // Part of a text put by `PutSelText` outside general mode.
  void PutSelText(int start, int length, std::string_view text);
  void SaveUndo();
  void RestoreUndo();
  // The caret limited to the value, the selection collapsed onto it.
  void PlaceCaret();
  void SelectAllDisplay();

  // ---- Text --------------------------------------------------------------
  // The put of `Text`; false when refused for its size.
  bool SetText(LPCWSTR text);
  bool SetTextNarrow(std::string_view text);
  // The read of `Text`; nullopt is the null text. General mode answers the
  // stored display (the control reads its window instead).
  std::optional<std::string> GetText();
  std::optional<std::u16string> GetTextWide();
  // Whether a script put the text in general mode (the window's change
  // handling then cuts it to MaxLength).
  bool setByScript = false;

  std::u16string Widen(std::string_view text) const;
  std::string Narrow(std::u16string_view text, size_t maxBytes) const;

 private:
  struct Undo {
    std::string value;
    int selStart = 0, selEnd = 0, dataCaret = 0, dispCaret = 0, decimals = 0;
  };

  char KindAt(int position) const;  // 0 past the end, '\x01' for a literal
  bool IsLiteralAt(int position) const;
  bool Filled(char c) const { return c != m_prompt && c != ' ' && c != 0; }
  // Whether the placeholder at the display position holds a value byte.
  bool PlaceFilled(int position) const;
  void DeleteNumericByte(int index);
  std::string DefaultText() const;
  bool OutsideRange(const std::string& text) const;
  char DisplayAt(int position) const;
  int PlaceholderCount(bool withStar) const;
  int TrackerOf(int position) const;  // -1 when not a time place
  void ResetTrackerOfIndex(int index);
  void TrimTrailingPrompts();
  void RecountDecimals();
  void ClearParts(int position, char letter);
  int IntegerLimit() const;
  size_t CharLenAt(const std::string& text, size_t index) const;
  size_t CharStartOf(const std::string& text, size_t index) const;
  void PutNumeric(std::string text);
  void PutMask(std::string text);
  void StoreLastCharWanted(char c);

  UINT m_codePage = 0;
  std::string m_mask;
  std::string m_kinds;  // the mask with the bytes of double-byte characters as '\x01'
  char m_prompt = '_';
  std::string m_value;
  std::string m_display;
  std::string m_inputFormat = "YYYYMMDD";
  bool m_dateConversion = true;
  char m_trackers[6] = {'0', '0', '0', '0', '0', '0'};
  int m_decimals = 0;
  int m_firstCleared = -1;
  double m_rangeMin = -1.7e308, m_rangeMax = 1.7e308, m_rangeDefault = 0;
  bool m_rangeSet = false;
  unsigned m_maxLength = 18;
  bool m_maxLengthAssigned = false;
  Undo m_undo;
};

}  // namespace folio::maskedit
