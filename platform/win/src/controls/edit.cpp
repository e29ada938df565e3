// The edit control's window procedure, shared by the rich edit control:
// text, selection, typing and keys, the clipboard, undo, lines, limits and
// the notifications to the parent.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "core/hresult.h"
#include "edit_model.h"
#include "win/caret.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/scrollbar.h"
#include "win/msgbox.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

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
      s.madeWithBar = e.Multiline() && (StyleOf(hwnd) & WS_VSCROLL);
      s.madeWithHBar = e.Multiline() && (StyleOf(hwnd) & WS_HSCROLL);
      if (rich) s.limit = 32767;
      break;
    case WM_CREATE:
      // Bars it was made with are as its text wants them from the start: a
      // rich edit's come once there is something to scroll, an edit's are
      // greyed until then.
      e.UpdateScrollBar();
      break;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      e.TextSet();
      s.anchor = s.caret = 0;
      s.firstLine = s.scrollX = 0;
      s.modified = false;
      s.canUndo = false;
      e.PlaceCaret();
      e.UpdateScrollBar();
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
      // A selection hidden while the focus was elsewhere shows again.
      if (e.Start() < e.End() && !(e.Style() & ES_NOHIDESEL)) Repaint(hwnd);
      Command(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.EndComposition();
      DestroyCaret();
      if (e.Start() < e.End() && !(e.Style() & ES_NOHIDESEL)) Repaint(hwnd);
      Command(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      if (GetKeyState(VK_MENU) < 0) break;
      e.Char(static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (e.KeyDown(wParam)) return 0;
      break;
    case WM_IME_STARTCOMPOSITION: e.EndComposition(); return 0;
    case WM_IME_COMPOSITION:
      e.TakeComposition(lParam);
      break;  // a result becomes characters
    case WM_IME_ENDCOMPOSITION: e.EndComposition(); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      size_t at = e.IndexAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      e.Move(at, (wParam & MK_SHIFT) != 0);
      s.selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting && GetCapture() == hwnd) e.DragTo({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_TIMER:
      if (wParam != kDragScrollTimer) break;
      // The pointer held past an edge, moved or not: a step further.
      if (s.selecting && GetCapture() == hwnd) e.DragTo(PointerIn(hwnd));
      else e.EndDrag();
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        e.EndDrag();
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
    case WM_CAPTURECHANGED: e.EndDrag(); return 0;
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
      size_t length = e.TextLength();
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
      e.PlaceCaret();
      e.UpdateScrollBar();
      Repaint(hwnd);
      return TRUE;
    case WM_VSCROLL: {
      // Lines and pages up and down; a page is the lines the window shows;
      // the thumb's drag puts its line at the top.
      const int visible = e.VisibleLines();
      int line = s.firstLine;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: line -= 1; break;
        case SB_LINEDOWN: line += 1; break;
        case SB_PAGEUP: line -= visible; break;
        case SB_PAGEDOWN: line += visible; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: line = ThumbPosition(hwnd, SB_VERT, wParam); break;
        default: return 0;
      }
      s.firstLine = std::clamp(line, 0, std::max(static_cast<int>(LineCount(e)) - 1, 0));
      e.PlaceCaret();
      e.UpdateScrollBar();
      Repaint(hwnd);
      return 0;
    }
    case WM_HSCROLL: e.ScrollSideways(wParam); return 0;
    case EM_SCROLLCARET:
      e.ScrollToCaret();
      e.PlaceCaret();
      return TRUE;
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
      if (wParam > e.TextLength()) return -1;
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
    case WM_PAINT: e.Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the background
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
