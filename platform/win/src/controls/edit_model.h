// The text model shared by the edit and rich edit controls: the state kept
// with the window, and the operations on text, selection and caret.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control_base.h"
#include "edit_measure.h"
#include "win/commctrl.h"
#include "win/control_paint.h"
#include "win/controls.h"

namespace folio::win::detail {

inline constexpr size_t kEditDefaultLimit = 32767;

// A line of an edit: where its text starts and its length (without the
// break after it).
struct EditLine {
  size_t start;
  size_t length;
};

struct EditState final : ControlState {
  bool rich = false;
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kEditDefaultLimit;
  bool modified = false;
  // The last change, to be undone: its units [undoAt, undoAt +
  // undoInserted) were `undoRemoved`, and the selection was the undo's.
  bool canUndo = false;
  size_t undoAt = 0, undoInserted = 0;
  std::u16string undoRemoved;
  size_t undoAnchor = 0, undoCaret = 0;
  // Grows with every change of the text; the widths of the text and its
  // lines as last split, kept while nothing they were worked out of
  // changed (the text, the room, the style, the font, the password).
  std::uint64_t textVersion = 0;
  EditMeasure measure;
  struct SplitLines {
    std::uint64_t textVersion = ~std::uint64_t{0};
    size_t units = 0;
    int room = -1;
    bool wraps = false, multiline = false;
    HFONT font = nullptr;
    WCHAR passwordChar = 0;
    std::vector<EditLine> lines;
  } split;
  WCHAR passwordChar = 0;
  HFONT font = nullptr;
  int leftMargin = 0, rightMargin = 0;
  int firstLine = 0;
  int scrollX = 0;
  // Made with a vertical bar: the bar follows the lines shown.
  bool madeWithBar = false;
  // Made with a horizontal bar: the bar follows the columns shown.
  bool madeWithHBar = false;
  bool selecting = false;
  // The pointer of the selection's drag is past an edge: a timer goes on
  // scrolling (kDragScrollTimer).
  bool dragScrolling = false;
  // An input method's composition under way in the edit: shown in place
  // of the selection, underlined, its caret in it; the text itself changes
  // only when its result is typed.
  std::u16string composition;
  size_t compositionCaret = 0;
  // Rich edit
  DWORD eventMask = ENM_NONE;
  CHARFORMATW format{};
  COLORREF background = 0;
  DWORD options = 0;
};

struct Edit {
  HWND hwnd;
  std::shared_ptr<EditState> s;
  DWORD Style() const { return StyleOf(hwnd); }
  bool Multiline() const { return Style() & ES_MULTILINE; }
  bool ReadOnly() const { return Style() & ES_READONLY; }
  std::u16string Text() const { return TextOf(hwnd); }
  // The text where the window keeps it, without a copy: read on the
  // window's own thread, the only one that changes it (by its messages),
  // and good until the text next changes or the window goes.
  std::u16string_view TextView() const;
  size_t TextLength() const;
  // The units [from, to) of the text (cut to it).
  std::u16string TextRange(size_t from, size_t to) const;
  // The text set anew (measured anew when next asked).
  void SetText(std::u16string text);
  // The units [at, at + count) replaced by `with` (measured about there
  // when next asked).
  void ReplaceText(size_t at, size_t count, std::u16string_view with);
  // The window's text changed other than by the two above (WM_SETTEXT).
  void TextSet();
  size_t Start() const { return std::min(s->anchor, s->caret); }
  size_t End() const { return std::max(s->anchor, s->caret); }

  void Changed();

  // A multi-line edit that does not scroll sideways wraps its lines at the
  // room between its margins: a rich edit unless ES_AUTOHSCROLL, a plain
  // one unless ES_AUTOHSCROLL or WS_HSCROLL.
  bool Wraps() const;
  // The room between the margins, at least a pixel.
  int Room() const;
  // Lines: starts of each line and their lengths (without the break). A
  // wrapped line ends after the last space that fits (or the last character
  // when none does) and the next starts there. Kept until the text, the
  // room or the style changes.
  using Line = EditLine;
  const std::vector<Line>& Lines() const;
  // The width of the units [from, to) of a line as shown.
  int Width(size_t from, size_t to) const;
  // A line holds its text and the break after it.
  int LineOf(size_t index) const;
  void Select(size_t anchor, size_t caret);
  // Where a line's text starts after the edit's alignment (ES_CENTER,
  // ES_RIGHT) within the room between the margins.
  int AlignOffset(const Line& line) const;
  POINT PosOf(size_t index) const;
  size_t IndexAt(POINT pt) const;
  // Where the part of a line to draw starts (`left`) or ends, the line's
  // text starting at `x` and the window's edge at `edge`; `shown` is the
  // text as shown.
  size_t Shown(std::u16string_view shown, const Line& line, int x, int edge, bool left) const;
  void PlaceCaret();
  // The lines the window shows whole (at least one).
  int VisibleLines() const;
  // Scrolls the lines (a multi-line edit) and the columns so that the caret
  // shows, as a person typing or moving it expects; repaints when it moved.
  void ScrollToCaret();
  // The vertical bar of an edit made with one: the lines, a page of those
  // shown, the first shown; disabled while every line shows.
  void UpdateScrollBar();
  // The width of the widest line.
  int WidestLine() const;
  // WM_HSCROLL: columns and pages left and right, the thumb.
  void ScrollSideways(WPARAM how);
  bool Replace(std::u16string inserted, bool canUndo, bool fromUser);
  std::u16string Selected() const { return TextRange(Start(), End()); }

  void Copy();
  void Paste();
  void Undo();
  void Move(size_t to, bool extend);
  // The selection's drag with the pointer at `pt` (client): extended to the
  // character there, but no further than a line above or below the lines
  // shown, or a column beyond the sides, so that a pointer held past an
  // edge scrolls a line (or a column) at a time: while it is there, and
  // the step went somewhere, the drag-scroll timer repeats the step.
  void DragTo(POINT pt);
  // The drag's end: the timer stops.
  void EndDrag();

  // One character back or forward, a line break counting as one.
  size_t Step(size_t from, bool forward) const;
  bool KeyDown(WPARAM key);
  void Char(WCHAR ch);
  // WM_IME_COMPOSITION (its flags): the composition the context holds now
  // is shown (none once it is a result, or cancelled). WM_IME_ENDCOMPOSITION,
  // and the focus leaving, end it.
  void TakeComposition(LPARAM flags);
  void EndComposition();
  // Whether a composition is shown (a read-only or password edit shows none).
  bool Composing() const { return !s->composition.empty(); }
  // WM_PAINT: the background with the brush the parent answers to
  // WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while read-only or disabled), the
  // lines in the colours it set, the selection highlighted.
  void Paint();
  // The line that holds the selection's start, drawn with the composition
  // in the selection's place (`from`: the first unit of the line drawn).
  void PaintComposition(HDC dc, ControlPainter& bridge, std::u16string_view text, const Line& line, int x, int y,
                        size_t from);
};

// The rich edit control's own messages; `handled` says whether it was one.
LRESULT RichMessage(Edit& e, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

}  // namespace folio::win::detail
