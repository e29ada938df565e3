// The edit control and the rich edit control's plain-text behaviour: text,
// selection, typing and keys, the clipboard, undo, lines, limits and the
// notifications to the parent.
#include <algorithm>
#include <cstring>

#include "com/global_memory.h"
#include "control_base.h"
#include "controls.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "win/caret.h"
#include "win/clipboard.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/msgbox.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

constexpr size_t kDefaultLimit = 32767;

struct EditState final : ControlState {
  bool rich = false;
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool canUndo = false;
  std::u16string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  WCHAR passwordChar = 0;
  HFONT font = nullptr;
  int leftMargin = 0, rightMargin = 0;
  int firstLine = 0;
  int scrollX = 0;
  bool selecting = false;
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
  void SetText(std::u16string text) {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) w->text = std::move(text);
  }
  size_t Start() const { return std::min(s->anchor, s->caret); }
  size_t End() const { return std::max(s->anchor, s->caret); }

  void Changed() {
    if (!s->rich || (s->eventMask & ENM_UPDATE)) Command(hwnd, EN_UPDATE);
    if (!s->rich || (s->eventMask & ENM_CHANGE)) Command(hwnd, EN_CHANGE);
  }

  // Lines: starts of each line and their lengths (without the break).
  struct Line {
    size_t start;
    size_t length;
  };
  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    std::u16string text = Text();
    size_t start = 0;
    if (Multiline()) {
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
          lines.push_back({start, i - start});
          if (text[i] == u'\r') ++i;
          start = i + 1;
        }
      }
    }
    lines.push_back({start, text.size() - start});
    return lines;
  }
  // A line holds its text and the break after it.
  int LineOf(size_t index) const {
    auto lines = Lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (index < lines[i + 1].start) return static_cast<int>(i);
    return static_cast<int>(lines.size()) - 1;
  }

  void Select(size_t anchor, size_t caret) {
    size_t length = Text().size();
    s->anchor = std::min(anchor, length);
    s->caret = std::min(caret, length);
    PlaceCaret();
    Repaint(hwnd);
  }

  POINT PosOf(size_t index) const {
    auto lines = Lines();
    int line = LineOf(index);
    std::u16string text = Text();
    const Line& l = lines[static_cast<size_t>(line)];
    std::u16string before = text.substr(l.start, std::min(index, l.start + l.length) - l.start);
    if (s->passwordChar) before.assign(before.size(), s->passwordChar);
    int height = LineHeight(s->font);
    return {s->leftMargin + MeasureText(s->font, before).cx - s->scrollX, (line - s->firstLine) * height};
  }

  size_t IndexAt(POINT pt) const {
    auto lines = Lines();
    int height = std::max(LineHeight(s->font), 1);
    int line = std::clamp(pt.y / height + s->firstLine, 0, static_cast<int>(lines.size()) - 1);
    const Line& l = lines[static_cast<size_t>(line)];
    std::u16string text = Text();
    int x = pt.x + s->scrollX - s->leftMargin;
    size_t best = l.start;
    for (size_t n = 0; n <= l.length; ++n) {
      std::u16string part = text.substr(l.start, n);
      if (s->passwordChar) part.assign(part.size(), s->passwordChar);
      int width = MeasureText(s->font, part).cx;
      if (width <= x) best = l.start + n;
      // The nearer edge of the character under the point wins.
      if (n < l.length) {
        std::u16string next = text.substr(l.start, n + 1);
        int nextWidth = MeasureText(s->font, next).cx;
        if (x >= width && x < nextWidth) return l.start + (x - width > nextWidth - x ? n + 1 : n);
      }
    }
    return best;
  }

  void PlaceCaret() {
    if (GetFocus() != hwnd) return;
    POINT pt = PosOf(s->caret);
    SetCaretPos(pt.x, pt.y);
  }

  bool Replace(std::u16string inserted, bool canUndo, bool fromUser) {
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
    std::u16string text = Text();
    size_t start = Start(), end = End();
    size_t room = s->limit > text.size() - (end - start) ? s->limit - (text.size() - (end - start)) : 0;
    if (inserted.size() > room) {
      inserted.resize(room);
      Command(hwnd, EN_MAXTEXT);
      if (inserted.empty() && start == end) return false;
    }
    if (canUndo) {
      s->undoText = text;
      s->undoAnchor = s->anchor;
      s->undoCaret = s->caret;
      s->canUndo = true;
    }
    text.replace(start, end - start, inserted);
    SetText(text);
    s->anchor = s->caret = start + inserted.size();
    s->modified = true;
    PlaceCaret();
    Repaint(hwnd);
    Changed();
    return true;
  }

  std::u16string Selected() const { return Text().substr(Start(), End() - Start()); }

  void Copy() {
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

  void Paste() {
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

  void Undo() {
    if (!s->canUndo) return;
    std::u16string current = Text();
    size_t anchor = s->anchor, caret = s->caret;
    SetText(s->undoText);
    s->anchor = s->undoAnchor;
    s->caret = s->undoCaret;
    s->undoText = current;
    s->undoAnchor = anchor;
    s->undoCaret = caret;
    s->modified = true;
    PlaceCaret();
    Repaint(hwnd);
    Changed();
  }

  void Move(size_t to, bool extend) {
    s->caret = to;
    if (!extend) s->anchor = to;
    PlaceCaret();
    Repaint(hwnd);
  }

  // One character back or forward, a line break counting as one.
  size_t Step(size_t from, bool forward) const {
    std::u16string text = Text();
    if (forward) {
      if (from >= text.size()) return from;
      if (text[from] == u'\r' && from + 1 < text.size() && text[from + 1] == u'\n') return from + 2;
      return from + 1;
    }
    if (from == 0) return 0;
    if (from >= 2 && text[from - 1] == u'\n' && text[from - 2] == u'\r') return from - 2;
    return from - 1;
  }

  bool KeyDown(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    auto lines = Lines();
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

  void Char(WCHAR ch) {
    switch (ch) {
      case 0x03: SendMessageW(hwnd, WM_COPY, 0, 0); return;
      case 0x16: SendMessageW(hwnd, WM_PASTE, 0, 0); return;
      case 0x18: SendMessageW(hwnd, WM_CUT, 0, 0); return;
      case 0x1A: SendMessageW(hwnd, WM_UNDO, 0, 0); return;
      case 0x01:
        if (s->rich) Select(0, Text().size());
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
    if ((Style() & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
      MessageBeep(0);
      return;
    }
    Replace(std::u16string(1, ch), true, true);
  }
};

LRESULT LineCount(Edit& e) { return static_cast<LRESULT>(e.Lines().size()); }

LRESULT CopyLine(Edit& e, WPARAM line, LPARAM buffer) {
  auto lines = e.Lines();
  if (!buffer || line >= lines.size()) return 0;
  WORD max;
  std::memcpy(&max, reinterpret_cast<void*>(buffer), sizeof max);
  std::u16string text = e.Text();
  size_t n = std::min<size_t>(lines[line].length, max);
  std::memcpy(reinterpret_cast<void*>(buffer), text.data() + lines[line].start, n * sizeof(WCHAR));
  return static_cast<LRESULT>(n);
}

DWORD StreamIn(Edit& e, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  if (format & SF_RTF) {
    // Rich text is not read: the stream is refused, not misread.
    stream->dwError = static_cast<DWORD>(E_NOTIMPL);
    return 0;
  }
  std::string bytes;
  BYTE buffer[4096];
  for (;;) {
    LONG got = 0;
    stream->dwError = stream->pfnCallback(stream->dwCookie, buffer, sizeof buffer, &got);
    if (stream->dwError || got <= 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  std::u16string text = (format & SF_UNICODE) ? std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2)
                                              : core::ToWide(bytes, CP_ACP);
  if (!(format & SFF_SELECTION)) e.Select(0, e.Text().size());
  e.Replace(text, false, false);
  return static_cast<DWORD>(text.size());
}

DWORD StreamOut(Edit& e, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback || (format & SF_RTF)) return 0;
  std::u16string text = (format & SFF_SELECTION) ? e.Selected() : e.Text();
  std::string bytes = (format & SF_UNICODE) ? std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)
                                            : core::ToNarrow(text, CP_ACP);
  size_t at = 0;
  while (at < bytes.size()) {
    LONG done = 0;
    LONG chunk = static_cast<LONG>(std::min<size_t>(bytes.size() - at, 4096));
    stream->dwError = stream->pfnCallback(stream->dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + at), chunk, &done);
    if (stream->dwError || done <= 0) break;
    at += static_cast<size_t>(done);
  }
  return static_cast<DWORD>(text.size());
}

LRESULT RichMessage(Edit& e, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  auto& s = *e.s;
  switch (msg) {
    case EM_EXGETSEL: {
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
        range->cpMin = static_cast<LONG>(e.Start());
        range->cpMax = static_cast<LONG>(e.End());
      }
      return 0;
    }
    case EM_EXSETSEL: {
      auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (!range) return static_cast<LRESULT>(e.End());
      size_t length = e.Text().size();
      if (range->cpMin == 0 && range->cpMax == -1) e.Select(0, length);
      else if (range->cpMin < 0) e.Select(s.caret, s.caret);
      else e.Select(static_cast<size_t>(range->cpMin), range->cpMax < 0 ? length : static_cast<size_t>(range->cpMax));
      return static_cast<LRESULT>(e.End());
    }
    case EM_EXLIMITTEXT: s.limit = lParam > 0 ? static_cast<size_t>(lParam) : 64000; return 0;
    case EM_EXLINEFROMCHAR: return e.LineOf(static_cast<size_t>(lParam));
    case EM_GETEVENTMASK: return s.eventMask;
    case EM_SETEVENTMASK: {
      DWORD old = s.eventMask;
      s.eventMask = static_cast<DWORD>(lParam);
      return old;
    }
    case EM_SETCHARFORMAT: {
      auto* cf = reinterpret_cast<const CHARFORMATW*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATW)) return 0;
      s.format = *cf;
      Repaint(e.hwnd);
      return 1;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATW*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATW)) return 0;
      UINT size = cf->cbSize;
      *cf = s.format;
      cf->cbSize = size;
      return s.format.dwMask;
    }
    case EM_SETBKGNDCOLOR: {
      COLORREF old = s.background;
      s.background = static_cast<COLORREF>(lParam);
      Repaint(e.hwnd);
      return old;
    }
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (!range || !range->lpstrText) return 0;
      std::u16string text = e.Text();
      size_t from = std::min<size_t>(static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0)), text.size());
      size_t to = range->chrg.cpMax < 0 ? text.size() : std::min<size_t>(static_cast<size_t>(range->chrg.cpMax), text.size());
      size_t n = to > from ? to - from : 0;
      std::memcpy(range->lpstrText, text.data() + from, n * sizeof(WCHAR));
      range->lpstrText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case EM_GETSELTEXT: {
      std::u16string sel = e.Selected();
      if (lParam) {
        std::memcpy(reinterpret_cast<void*>(lParam), sel.c_str(), (sel.size() + 1) * sizeof(WCHAR));
      }
      return static_cast<LRESULT>(sel.size());
    }
    case EM_HIDESELECTION: Repaint(e.hwnd); return 0;
    case EM_STREAMIN: return StreamIn(e, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT: return StreamOut(e, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETOPTIONS: s.options = static_cast<DWORD>(lParam); return s.options;
    case EM_GETOPTIONS: return s.options;
    case EM_GETTEXTLENGTHEX: return static_cast<LRESULT>(e.Text().size());
    default: handled = false; return 0;
  }
}

LRESULT EditProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool rich) {
  auto state = StateOf<EditState>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Edit e{hwnd, state};
  auto& s = *state;
  if (rich) {
    bool handled = false;
    LRESULT r = RichMessage(e, msg, wParam, lParam, handled);
    if (handled) return r;
  }
  switch (msg) {
    case WM_NCCREATE:
      s.rich = rich;
      if (StyleOf(hwnd) & ES_PASSWORD) s.passwordChar = u'*';
      if (rich) s.limit = 32767;
      break;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      s.anchor = s.caret = 0;
      s.modified = false;
      s.canUndo = false;
      e.PlaceCaret();
      Repaint(hwnd);
      e.Changed();
      return r;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<const MSG*>(lParam);
      if (e.Multiline() && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (StyleOf(hwnd) & ES_WANTRETURN))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Repaint(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFOCUS:
      CreateCaret(hwnd, nullptr, 1, LineHeight(s.font));
      e.PlaceCaret();
      ShowCaret(hwnd);
      Command(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      Command(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      if (GetKeyState(VK_MENU) < 0) break;
      e.Char(static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (e.KeyDown(wParam)) return 0;
      break;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      size_t at = e.IndexAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      e.Move(at, (wParam & MK_SHIFT) != 0);
      s.selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting && GetCapture() == hwnd) e.Move(e.IndexAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        s.selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The word under the point.
      std::u16string text = e.Text();
      size_t at = e.IndexAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      auto word = [&](size_t i) { return i < text.size() && text[i] != u' ' && text[i] != u'\r' && text[i] != u'\n' && text[i] != u'\t'; };
      size_t from = at, to = at;
      while (from > 0 && word(from - 1)) --from;
      while (word(to)) ++to;
      e.Select(from, to);
      return 0;
    }
    case WM_CAPTURECHANGED: s.selecting = false; return 0;
    case WM_COPY: e.Copy(); return 0;
    case WM_CUT:
      if (!e.ReadOnly() && !s.passwordChar) {
        e.Copy();
        e.Replace(u"", true, true);
      }
      return 0;
    case WM_PASTE: e.Paste(); return 0;
    case WM_CLEAR:
      if (!e.ReadOnly()) e.Replace(u"", true, true);
      return 0;
    case WM_UNDO:
    case EM_UNDO: e.Undo(); return s.canUndo;
    case EM_GETSEL: {
      DWORD start = static_cast<DWORD>(e.Start()), end = static_cast<DWORD>(e.End());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
      auto start = static_cast<INT_PTR>(static_cast<int>(wParam)), end = static_cast<INT_PTR>(static_cast<int>(lParam));
      size_t length = e.Text().size();
      if (start < 0) e.Select(s.caret, s.caret);
      else e.Select(static_cast<size_t>(start), end < 0 ? length : static_cast<size_t>(end));
      return 0;
    }
    case EM_REPLACESEL: e.Replace(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", wParam != 0, false); return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_CANUNDO: return s.canUndo;
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; return 0;
    case EM_LIMITTEXT:
      s.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
      Repaint(hwnd);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: s.passwordChar = static_cast<WCHAR>(wParam); Repaint(hwnd); return 0;
    case EM_GETPASSWORDCHAR: return s.passwordChar;
    case EM_SETMARGINS:
      if (wParam & EC_LEFTMARGIN) s.leftMargin = LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) s.rightMargin = HIWORD(lParam);
      return 0;
    case EM_GETMARGINS: return MAKELRESULT(s.leftMargin, s.rightMargin);
    case EM_GETLINECOUNT: return LineCount(e);
    case EM_LINEINDEX: {
      auto lines = e.Lines();
      int line = static_cast<int>(wParam) == -1 ? e.LineOf(s.caret) : static_cast<int>(wParam);
      return line >= 0 && line < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINELENGTH: {
      auto lines = e.Lines();
      size_t index = static_cast<int>(wParam) == -1 ? s.caret : static_cast<size_t>(wParam);
      return static_cast<LRESULT>(lines[static_cast<size_t>(e.LineOf(index))].length);
    }
    case EM_LINEFROMCHAR: return e.LineOf(static_cast<int>(wParam) == -1 ? e.Start() : static_cast<size_t>(wParam));
    case EM_GETLINE: return CopyLine(e, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return s.firstLine;
    case EM_LINESCROLL:
      s.firstLine = std::clamp(s.firstLine + static_cast<int>(lParam), 0, static_cast<int>(LineCount(e)) - 1);
      Repaint(hwnd);
      return TRUE;
    case EM_SCROLLCARET: {
      int line = e.LineOf(s.caret);
      int visible = std::max(1, static_cast<int>(ClientArea(hwnd).bottom) / std::max(LineHeight(s.font), 1));
      if (line < s.firstLine) s.firstLine = line;
      else if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
      Repaint(hwnd);
      return TRUE;
    }
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (msg == EM_GETRECT && lParam) {
        RECT rc = ClientArea(hwnd);
        rc.left += s.leftMargin;
        rc.right -= s.rightMargin;
        *reinterpret_cast<RECT*>(lParam) = rc;
      }
      return 0;
    case EM_POSFROMCHAR: {
      if (wParam > e.Text().size()) return -1;
      POINT pt = e.PosOf(static_cast<size_t>(wParam));
      return MAKELRESULT(pt.x, pt.y);
    }
    case EM_CHARFROMPOS: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      size_t at = e.IndexAt(pt);
      return MAKELRESULT(at, e.LineOf(at));
    }
    case EM_SETTABSTOPS:
    case EM_FMTLINES: return TRUE;
    case WM_ENABLE: Repaint(hwnd); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return EditProcFor(hwnd, msg, wParam, lParam, false);
}

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return EditProcFor(hwnd, msg, wParam, lParam, true);
}

}  // namespace folio::win::detail
