// The edit controls' text model: lines, caret placing, replacing text with
// limits and undo, the clipboard, and keys and characters typed.
#include "edit_model.h"

#include <cstring>
#include <utility>

#include "com/global_memory.h"
#include "core/wtext.h"
#include "win/caret.h"
#include "win/clipboard.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/control_paint.h"
#include "win/paint.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

size_t Edit::TextLength() const { return TextView().size(); }

std::u16string_view Edit::TextView() const {
  auto lock = LockUser();
  const Window* w = FindWindowLocked(hwnd);
  return w ? std::u16string_view(w->text) : std::u16string_view();
}

std::u16string Edit::TextRange(size_t from, size_t to) const {
  auto lock = LockUser();
  const Window* w = FindWindowLocked(hwnd);
  if (!w || from >= w->text.size() || to <= from) return {};
  return w->text.substr(from, to - from);
}

void Edit::SetText(std::u16string text) {
  {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) w->text = std::move(text);
  }
  TextSet();
}

void Edit::ReplaceText(size_t at, size_t count, std::u16string_view with) {
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    at = std::min(at, w->text.size());
    count = std::min(count, w->text.size() - at);
    w->text.replace(at, count, with);
  }
  ++s->textVersion;
  s->measure.Replaced(at, count, with.size());
}

void Edit::TextSet() {
  ++s->textVersion;
  s->measure.Reset();
}

int Edit::Width(size_t from, size_t to) const {
  if (!s->measure.Ready(TextLength(), s->font, s->passwordChar)) s->measure.Update(TextView(), s->font, s->passwordChar);
  return s->measure.At(to) - s->measure.At(from);
}

void Edit::Changed() {
  if (!s->rich || (s->eventMask & ENM_UPDATE)) Command(hwnd, EN_UPDATE);
  if (!s->rich || (s->eventMask & ENM_CHANGE)) Command(hwnd, EN_CHANGE);
}

bool Edit::Wraps() const {
  const DWORD style = Style();
  return Multiline() && !(style & ES_AUTOHSCROLL) && (s->rich || !(style & WS_HSCROLL));
}

int Edit::Room() const {
  const RECT client = ClientArea(hwnd);
  return std::max(static_cast<int>(client.right - client.left) - s->leftMargin - s->rightMargin, 1);
}

const std::vector<Edit::Line>& Edit::Lines() const {
  const bool wraps = Wraps();
  const int room = wraps ? Room() : 0;
  EditState::SplitLines& split = s->split;
  const size_t units = TextLength();
  if (split.textVersion == s->textVersion && split.units == units && split.room == room && split.wraps == wraps &&
      split.multiline == Multiline() && split.font == s->font && split.passwordChar == s->passwordChar)
    return split.lines;
  std::vector<Line> lines;
  const std::u16string_view text = TextView();
  // Splits one line of text at the room, a line at least a character long.
  auto add = [&](size_t start, size_t end) {
    while (wraps && start < end) {
      std::u16string_view rest = std::u16string_view(text).substr(start, end - start);
      auto width = [&](size_t count) { return Width(start, start + count); };
      // The most characters that fit, between none and the first count that
      // does not (a longer start is never narrower); characters are seldom
      // narrower than a pixel, so the search starts at the room's pixels.
      size_t over = std::min(rest.size(), static_cast<size_t>(room) + 1);
      if (width(over) <= room) {
        if (over == rest.size() || width(rest.size()) <= room) break;
        over = rest.size();
      }
      size_t n = 0;
      while (over - n > 1) {
        const size_t mid = n + (over - n) / 2;
        (width(mid) <= room ? n : over) = mid;
      }
      size_t afterSpace = 0;
      for (size_t i = 0; i < n; ++i)
        if (rest[i] == u' ' || rest[i] == u'\t') afterSpace = i + 1;
      // Spaces past the edge stay on the line they end.
      while (n < rest.size() && rest[n] == u' ') afterSpace = ++n;
      if (n == rest.size()) break;
      size_t take = afterSpace ? afterSpace : std::max<size_t>(n, 1);
      // A character of two units stays whole: on this line if it is the first.
      if (take < rest.size() && core::IsLowSurrogate(rest[take])) take = take == 1 ? 2 : take - 1;
      if (take == rest.size()) break;
      lines.push_back({start, take});
      start += take;
    }
    lines.push_back({start, end - start});
  };
  size_t start = 0;
  if (Multiline()) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n' || (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
        add(start, i);
        if (text[i] == u'\r') ++i;
        start = i + 1;
      }
    }
  }
  add(start, text.size());
  split = {s->textVersion, text.size(), room, wraps, Multiline(), s->font, s->passwordChar, std::move(lines)};
  return split.lines;
}

int Edit::LineOf(size_t index) const {
  // The last line that starts at or before the index (a line's break is
  // its own).
  const std::vector<Line>& lines = Lines();
  auto after = std::upper_bound(lines.begin() + 1, lines.end(), index,
                                [](size_t at, const Line& line) { return at < line.start; });
  return static_cast<int>(after - lines.begin()) - 1;
}

void Edit::Select(size_t anchor, size_t caret) {
  size_t length = TextLength();
  s->anchor = std::min(anchor, length);
  s->caret = std::min(caret, length);
  ScrollToCaret();
  PlaceCaret();
  Repaint(hwnd);
}

int Edit::AlignOffset(const Line& line) const {
  const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  const RECT client = ClientArea(hwnd);
  const int room = client.right - client.left - s->leftMargin - s->rightMargin;
  const int width = Width(line.start, line.start + line.length);
  if (width >= room) return 0;
  return (align & ES_CENTER) ? (room - width) / 2 : room - width;
}

POINT Edit::PosOf(size_t index) const {
  const int line = LineOf(index);
  const Line l = Lines()[static_cast<size_t>(line)];
  const int height = LineHeight(s->font);
  return {s->leftMargin + AlignOffset(l) + Width(l.start, std::max(std::min(index, l.start + l.length), l.start)) -
              s->scrollX,
          (line - s->firstLine) * height};
}

void Edit::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  std::shared_ptr<ControlPainter> bridge = GetControlPainter();
  if (dc && bridge) {
    const RECT client = ClientArea(hwnd);
    const UINT ask = ReadOnly() || !IsWindowEnabled(hwnd) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HWND parent = GetParent(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageW(parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0);
    if (!brush)
      brush = reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    bridge->FillControlRect(dc, client, brush);
    std::u16string text = Text();
    if (s->passwordChar) text.assign(text.size(), s->passwordChar);
    const int height = std::max(LineHeight(s->font), 1);
    const bool showSelection = Start() < End() && (GetFocus() == hwnd || (Style() & ES_NOHIDESEL));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const std::vector<Line>& lines = Lines();
    for (size_t i = static_cast<size_t>(std::max(s->firstLine, 0)); i < lines.size(); ++i) {
      const int y = (static_cast<int>(i) - s->firstLine) * height;
      if (y >= client.bottom) break;
      const Line l = lines[i];
      const int x = s->leftMargin + AlignOffset(l) - s->scrollX;
      // Only what of a long line lies in the window is drawn, from and to a
      // character beyond each side (a slanted one reaches over its edge).
      const size_t from = Shown(text, l, x, client.left, true), to = Shown(text, l, x, client.right, false);
      if (Composing() && Start() >= l.start && Start() <= l.start + l.length) {
        PaintComposition(dc, *bridge, text, l, x, y, from);
        continue;
      }
      if (from < to || l.length == 0)
        bridge->DrawControlText(dc, x + Width(l.start, from), y, s->font,
                                std::u16string_view(text).substr(from, to - from), nullptr, nullptr);
      if (!showSelection || Composing()) continue;
      const size_t selFrom = std::max({Start(), l.start, from}), selTo = std::min({End(), l.start + l.length, to});
      if (selFrom >= selTo) continue;
      bridge->DrawControlText(dc, x + Width(l.start, selFrom), y, s->font,
                              std::u16string_view(text).substr(selFrom, selTo - selFrom), &highlightText, &highlight);
    }
  }
  EndPaint(hwnd, &ps);
}

void Edit::PaintComposition(HDC dc, ControlPainter& bridge, std::u16string_view text, const Line& line, int x, int y,
                            size_t from) {
  // The line's text before the selection, the composition in its place,
  // and the rest of the line after it, moved along by the difference.
  const size_t at = Start(), lineEnd = line.start + line.length;
  if (from < at)
    bridge.DrawControlText(dc, x + Width(line.start, from), y, s->font, text.substr(from, at - from), nullptr, nullptr);
  const int composedX = x + Width(line.start, at);
  const int composedWidth = MeasurePositions(s->font, s->composition).back();
  bridge.DrawControlText(dc, composedX, y, s->font, s->composition, nullptr, nullptr);
  const size_t after = std::max(End(), at);
  if (after < lineEnd)
    bridge.DrawControlText(dc, composedX + composedWidth, y, s->font, text.substr(after, lineEnd - after), nullptr,
                           nullptr);
  // Underlined in the window text's colour, along the line's foot.
  const int height = std::max(LineHeight(s->font), 1);
  bridge.FillControlRect(dc, RECT{composedX, y + height - 1, composedX + composedWidth, y + height},
                         reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWTEXT + 1)));
}

void Edit::TakeComposition(LPARAM flags) {
  std::u16string text;
  size_t caret = 0;
  if ((flags & GCS_COMPSTR) && !ReadOnly() && !s->passwordChar) {
    if (HIMC imc = ImmGetContext(hwnd)) {
      const LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, nullptr, 0);
      if (bytes > 0) {
        text.assign(static_cast<size_t>(bytes) / sizeof(WCHAR), u'\0');
        ImmGetCompositionStringW(imc, GCS_COMPSTR, text.data(), static_cast<DWORD>(bytes));
      }
      const LONG at = ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0);
      caret = at >= 0 ? std::min(static_cast<size_t>(at), text.size()) : text.size();
      ImmReleaseContext(hwnd, imc);
    }
  }
  if (text == s->composition && caret == s->compositionCaret) return;
  s->composition = std::move(text);
  s->compositionCaret = caret;
  PlaceCaret();
  Repaint(hwnd);
}

void Edit::EndComposition() {
  if (!Composing()) return;
  s->composition.clear();
  s->compositionCaret = 0;
  PlaceCaret();
  Repaint(hwnd);
}

size_t Edit::IndexAt(POINT pt) const {
  const std::vector<Line>& lines = Lines();
  int height = std::max(LineHeight(s->font), 1);
  // A point above the top edge is on the line above, however near the edge.
  const int row = pt.y >= 0 ? pt.y / height : -((height - 1 - pt.y) / height);
  int line = std::clamp(row + s->firstLine, 0, static_cast<int>(lines.size()) - 1);
  const Line l = lines[static_cast<size_t>(line)];
  const int x = pt.x + s->scrollX - s->leftMargin - AlignOffset(l);
  // The last boundary at or left of the point (none: the line's start);
  // the nearer edge of the character under the point wins.
  if (x < 0) return l.start;
  size_t low = 0, high = l.length;  // Width(start, start + low) <= x
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (Width(l.start, l.start + middle) <= x) low = middle;
    else high = middle - 1;
  }
  if (low == l.length) return l.start + low;
  const int width = Width(l.start, l.start + low), nextWidth = Width(l.start, l.start + low + 1);
  return l.start + (x - width > nextWidth - x ? low + 1 : low);
}

size_t Edit::Shown(std::u16string_view shown, const Line& line, int x, int edge, bool left) const {
  // The character the edge crosses (the last boundary at or left of it
  // starts it), a character further out, and out to where the line's text
  // may be drawn apart.
  size_t low = 0, high = line.length;
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (x + Width(line.start, line.start + middle) <= edge) low = middle;
    else high = middle - 1;
  }
  size_t at = line.start + (left ? (low > 0 ? low - 1 : 0) : std::min(line.length, low + 2));
  while (at > line.start && at < line.start + line.length && !MeasuresApartAt(shown, at)) at += left ? -1 : 1;
  return at;
}

void Edit::PlaceCaret() {
  if (GetFocus() != hwnd) return;
  if (Composing()) {
    // In the composition, where the input method has its caret.
    const POINT at = PosOf(Start());
    const std::vector<int> x = MeasurePositions(s->font, s->composition);
    SetCaretPos(at.x + x[std::min(s->compositionCaret, x.size() - 1)], at.y);
    return;
  }
  POINT pt = PosOf(s->caret);
  SetCaretPos(pt.x, pt.y);
}

int Edit::VisibleLines() const {
  return std::max(1, static_cast<int>(ClientArea(hwnd).bottom) / std::max(LineHeight(s->font), 1));
}

void Edit::ScrollToCaret() {
  const int firstLine = Multiline() ? TopShowing(LineOf(s->caret), s->firstLine, VisibleLines()) : 0;
  // The caret's offset from the start of its line's text, and the room
  // between the margins; the caret is a pixel wide.
  const int room = Room();
  const int x = PosOf(s->caret).x + s->scrollX - s->leftMargin;
  int scrollX = Wraps() ? 0 : std::clamp(s->scrollX, std::max(x - room + 1, 0), std::max(x, 0));
  if (!Multiline()) {
    // A line that fits again after a deletion is not left scrolled.
    scrollX = std::min(scrollX, std::max(Width(0, TextLength()) - room + 1, 0));
  }
  if (firstLine != s->firstLine || scrollX != s->scrollX) {
    s->firstLine = firstLine;
    s->scrollX = scrollX;
    Repaint(hwnd);
  }
  UpdateScrollBar();
}

void Edit::UpdateScrollBar() {
  // An edit's bars stay, greyed while all is in view; a rich edit's go
  // until there is something to scroll.
  const bool keepBars = !s->rich || (Style() & ES_DISABLENOSCROLL);
  if (s->madeWithBar) SetRowScroll(hwnd, static_cast<int>(Lines().size()), VisibleLines(), s->firstLine, keepBars);
  if (s->madeWithHBar) {
    // Pixels: the widest line and the caret after it, a page of the room.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, WidestLine(), static_cast<UINT>(Room()), s->scrollX, 0};
    if (keepBars) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
}

int Edit::WidestLine() const {
  int widest = 0;
  for (const Line& l : Lines()) widest = std::max(widest, Width(l.start, l.start + l.length));
  return widest;
}

void Edit::ScrollSideways(WPARAM how) {
  // The caret after the widest line may be scrolled to.
  const std::optional<int> moved = ScrolledX(hwnd, how, s->scrollX, std::max(MeasureText(s->font, u"x").cx, 1), Room(),
                                             WidestLine() + 1 - Room());
  if (!moved) return;
  const int x = *moved;
  if (x == s->scrollX) return;
  s->scrollX = x;
  PlaceCaret();
  UpdateScrollBar();
  Repaint(hwnd);
}

bool Edit::Replace(std::u16string inserted, bool canUndo, bool fromUser) {
  if (fromUser && ReadOnly()) {
    MessageBeep(0);
    return false;
  }
  DWORD style = Style();
  if (style & ES_UPPERCASE) inserted = core::ToUpperAscii(inserted);
  if (style & ES_LOWERCASE) inserted = core::ToLowerAscii(inserted);
  if (!Multiline()) {
    // One line only: what follows a line break is dropped.
    auto cut = inserted.find_first_of(u"\r\n");
    if (cut != std::u16string::npos) inserted.resize(cut);
  }
  const size_t length = TextLength();
  size_t start = std::min(Start(), length), end = std::min(End(), length);
  size_t room = s->limit > length - (end - start) ? s->limit - (length - (end - start)) : 0;
  if (inserted.size() > room) {
    inserted.resize(room);
    Command(hwnd, EN_MAXTEXT);
    if (inserted.empty() && start == end) return false;
  }
  // Only what changes is kept to undo it, and only it is measured again.
  if (canUndo) {
    s->undoAt = start;
    s->undoInserted = inserted.size();
    s->undoRemoved = TextRange(start, end);
    s->undoAnchor = s->anchor;
    s->undoCaret = s->caret;
    s->canUndo = true;
  }
  ReplaceText(start, end - start, inserted);
  s->anchor = s->caret = start + inserted.size();
  s->modified = true;
  ScrollToCaret();
  PlaceCaret();
  Repaint(hwnd);
  Changed();
  return true;
}

void Edit::Copy() {
  std::u16string text = Selected();
  if (text.empty() || s->passwordChar) return;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
  if (!mem) return;
  std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  GlobalUnlock(mem);
  if (OpenClipboard(hwnd)) {
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
  } else {
    GlobalFree(mem);
  }
}

void Edit::Paste() {
  std::u16string text;
  if (!OpenClipboard(hwnd)) return;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
      size_t max = GlobalSize(data) / sizeof(WCHAR), n = 0;
      while (n < max && chars[n]) ++n;
      text.assign(chars, n);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!text.empty()) Replace(text, true, true);
}

void Edit::Undo() {
  if (!s->canUndo) return;
  // The change goes back, and its undoing is what the next undo undoes.
  const size_t anchor = s->anchor, caret = s->caret;
  const std::u16string removed = std::exchange(s->undoRemoved, TextRange(s->undoAt, s->undoAt + s->undoInserted));
  ReplaceText(s->undoAt, s->undoInserted, removed);
  s->undoInserted = removed.size();
  s->anchor = s->undoAnchor;
  s->caret = s->undoCaret;
  s->undoAnchor = anchor;
  s->undoCaret = caret;
  s->modified = true;
  ScrollToCaret();
  PlaceCaret();
  Repaint(hwnd);
  Changed();
}

void Edit::Move(size_t to, bool extend) {
  s->caret = to;
  if (!extend) s->anchor = to;
  ScrollToCaret();
  PlaceCaret();
  Repaint(hwnd);
}

void Edit::DragTo(POINT pt) {
  const RECT client = ClientArea(hwnd);
  const int left = s->leftMargin, right = client.right - s->rightMargin;
  const int column = std::max(MeasureText(s->font, u"x").cx, 1);
  const bool upDown = Multiline(), sideways = !Wraps();
  const bool outside = (upDown && (pt.y < 0 || pt.y >= client.bottom)) || (sideways && (pt.x < left || pt.x >= right));
  // A point just past the bottom edge lies on the line below the last one
  // shown whole, as one just past the top lies on the line above.
  if (upDown) pt.y = std::clamp<LONG>(pt.y, -1, client.bottom);
  if (sideways) pt.x = std::clamp<LONG>(pt.x, left - column, right + column);
  const size_t caret = s->caret;
  const int firstLine = s->firstLine, scrollX = s->scrollX;
  Move(IndexAt(pt), true);
  // A step that went nowhere (the text's start or end reached) leaves the
  // timer at rest until the pointer moves again.
  SetDragScroll(hwnd, s->dragScrolling,
                outside && (s->caret != caret || s->firstLine != firstLine || s->scrollX != scrollX));
}

void Edit::EndDrag() {
  s->selecting = false;
  SetDragScroll(hwnd, s->dragScrolling, false);
}

size_t Edit::Step(size_t from, bool forward) const {
  if (forward) {
    const std::u16string next = TextRange(from, from + 2);
    if (next.empty()) return from;
    if (next == u"\r\n") return from + 2;
    return from + 1;
  }
  if (from == 0) return 0;
  if (from >= 2 && TextRange(from - 2, from) == u"\r\n") return from - 2;
  return from - 1;
}

bool Edit::KeyDown(WPARAM key) {
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_DELETE: case VK_INSERT: break;
    default: return false;  // a character's key: its WM_CHAR types it
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A copy: the keys below change the text and so its lines.
  const std::vector<Line> lines = Lines();
  int line = LineOf(s->caret);
  size_t column = s->caret - lines[static_cast<size_t>(line)].start;
  switch (key) {
    case VK_LEFT: Move(!shift && Start() != End() ? Start() : Step(s->caret, false), shift); return true;
    case VK_RIGHT: Move(!shift && Start() != End() ? End() : Step(s->caret, true), shift); return true;
    case VK_HOME: Move(ctrl ? 0 : lines[static_cast<size_t>(line)].start, shift); return true;
    case VK_END: {
      const Line& l = lines[static_cast<size_t>(ctrl ? lines.size() - 1 : static_cast<size_t>(line))];
      Move(l.start + l.length, shift);
      return true;
    }
    case VK_UP:
    case VK_DOWN: {
      if (!Multiline()) {
        Move(key == VK_UP ? Step(s->caret, false) : Step(s->caret, true), shift);
        return true;
      }
      int target = line + (key == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(lines.size())) return true;
      const Line& l = lines[static_cast<size_t>(target)];
      Move(l.start + std::min(column, l.length), shift);
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      // A page of lines up or down, the view with the caret.
      if (!Multiline()) return true;
      const int page = key == VK_PRIOR ? -VisibleLines() : VisibleLines();
      const int last = static_cast<int>(lines.size()) - 1;
      s->firstLine = std::clamp(s->firstLine + page, 0, std::max(last - VisibleLines() + 1, 0));
      const Line& l = lines[static_cast<size_t>(std::clamp(line + page, 0, last))];
      Move(l.start + std::min(column, l.length), shift);
      Repaint(hwnd);
      return true;
    }
    case VK_DELETE:
      if (shift) {
        SendMessageW(hwnd, WM_CUT, 0, 0);
      } else {
        if (Start() == End()) s->caret = Step(s->caret, true);
        if (Start() != End()) Replace(u"", true, true);
      }
      return true;
    case VK_INSERT:
      if (ctrl) SendMessageW(hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessageW(hwnd, WM_PASTE, 0, 0);
      return true;
    default: return false;
  }
}

void Edit::Char(WCHAR ch) {
  switch (ch) {
    case 0x03: SendMessageW(hwnd, WM_COPY, 0, 0); return;
    case 0x16: SendMessageW(hwnd, WM_PASTE, 0, 0); return;
    case 0x18: SendMessageW(hwnd, WM_CUT, 0, 0); return;
    case 0x1A: SendMessageW(hwnd, WM_UNDO, 0, 0); return;
    case 0x01:
      if (s->rich) Select(0, TextLength());
      return;
    case 0x08:
      if (Start() == End()) s->anchor = Step(s->caret, false);
      if (Start() != End()) Replace(u"", true, true);
      return;
    case u'\r':
      if (Multiline()) Replace(u"\r\n", true, true);
      return;
    case u'\n': return;
    case u'\t':
      if (Multiline()) Replace(u"\t", true, true);
      return;
    default: break;
  }
  if (ch < 0x20) return;
  // ES_NUMBER's bit is ES_DISABLENOSCROLL in a rich edit.
  if (!s->rich && (Style() & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return;
  }
  Replace(std::u16string(1, ch), true, true);
}

}  // namespace folio::win::detail
