// Dialogs: creation from templates, the dialog procedure's default
// handling, the dialog manager's keys, modal loops and the item helpers.
#include "win/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "com/message_queue.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "dialog_internal.h"
#include "dialog_template.h"
#include "resources_internal.h"
#include "user.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/responder.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

struct DialogState final : ControlState {
  HFONT font = nullptr;
  bool ownFont = false;
  SIZE baseUnits{8, 16};
  WORD defaultId = IDOK;
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  bool activeAtEnd = false;  // the active window when it was ended
  INT_PTR result = 0;
  int templateId = 0;
};

std::shared_ptr<DialogState> StateOf(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  return w ? std::dynamic_pointer_cast<DialogState>(w->control) : nullptr;
}

SIZE FallbackBaseUnits(int pointSize) {
  return {std::max(1, (pointSize * 6 + 4) / 8), std::max(1, (pointSize * 13 + 4) / 8)};
}

DWORD ButtonType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPushButton(HWND hwnd) {
  WCHAR cls[16];
  if (!GetClassNameW(hwnd, cls, 16) || !core::WcsIEqualAscii(cls, u"Button")) return false;
  DWORD type = ButtonType(hwnd);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX || type == BS_OWNERDRAW;
}

bool IsPlainOrDefaultPushButton(HWND hwnd) {
  const DWORD type = ButtonType(hwnd);
  return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && IsPushButton(hwnd);
}

// Controls of a dialog in tab order: its children front to back, going into
// children that are control parents themselves.
void Controls(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    out.push_back(child);
    if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) Controls(child, out);
  }
}

// By their own styles: a dialog's controls count before the dialog shows.
bool Usable(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(HWND dialog) {
  std::vector<HWND> all;
  Controls(dialog, all);
  for (HWND h : all)
    if ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) return h;
  return nullptr;
}

void FocusControl(HWND dialog, HWND control) {
  if (!control) return;
  // An edit taking the focus from the keyboard shows its whole text chosen.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  if (auto state = StateOf(dialog)) state->savedFocus = control;
}

}  // namespace

void ShowDefaultButton(HWND button, HWND focus) {
  // The dialog the button is a control of; a dialog that is itself a
  // control of another (a property page in its frame) hands it on.
  HWND dialog = nullptr;
  std::shared_ptr<DialogState> state;
  for (HWND w = GetParent(button); w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    auto found = StateOf(w);
    if (!found) break;
    dialog = w;
    state = std::move(found);
  }
  if (!dialog) return;
  const bool focusIsButton = focus && IsChild(dialog, focus) && IsPlainOrDefaultPushButton(focus);
  HWND chosen = focusIsButton ? focus : GetDlgItem(dialog, state->defaultId);
  std::vector<HWND> all;
  Controls(dialog, all);
  for (HWND control : all)
    if (control != chosen && IsPlainOrDefaultPushButton(control) && ButtonType(control) == BS_DEFPUSHBUTTON)
      SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (chosen && IsPlainOrDefaultPushButton(chosen) && ButtonType(chosen) == BS_PUSHBUTTON)
    SendMessageW(chosen, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

POINT OntoWorkArea(POINT at, SIZE size) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {std::max(work.left, std::min(at.x, work.right - size.cx)),
          std::max(work.top, std::min(at.y, work.bottom - size.cy))};
}

namespace {

LRESULT DefaultHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf(hwnd);
  switch (msg) {
    case WM_ERASEBKGND: {
      if (auto bridge = GetGdiBridge(); bridge && wParam) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        bridge->FillBackground(reinterpret_cast<HDC>(wParam),
                               reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_3DFACE + 1)), rc);
      }
      return 1;
    }
    case WM_ACTIVATE:
      if (!state) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) state->savedFocus = focus;
      } else {
        HWND target = state->savedFocus && IsWindow(state->savedFocus) ? state->savedFocus : FirstTabStop(hwnd);
        if (target) SetFocus(target);
        else SetFocus(hwnd);
      }
      return 0;
    case WM_CANCELMODE:
      // Sent as the dialog is disabled, before its control gives up the
      // focus: that control is the one to have it again on reactivation.
      if (state) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) state->savedFocus = focus;
      }
      break;
    case WM_SETFOCUS: {
      if (!state) break;
      HWND target = state->savedFocus && IsWindow(state->savedFocus) ? state->savedFocus : FirstTabStop(hwnd);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_CLOSE:
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case DM_GETDEFID: return state ? MAKELRESULT(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
      if (!state) return FALSE;
      HWND old = GetDlgItem(hwnd, state->defaultId);
      HWND fresh = GetDlgItem(hwnd, static_cast<int>(wParam));
      if (old && IsPushButton(old)) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (fresh && IsPushButton(fresh)) SendMessageW(fresh, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      state->defaultId = static_cast<WORD>(wParam);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      FocusControl(hwnd, target);
      return 0;
    }
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETFONT:
      if (state) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_NCDESTROY:
      if (state && state->ownFont && state->font)
        if (auto bridge = GetGdiBridge()) bridge->DeleteFont(state->font);
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The base units of a template's font; the font itself goes to *font (null:
// the caller does not keep it, or there is none).
SIZE TemplateFont(const DialogTemplate& t, HFONT* font) {
  if (font) *font = nullptr;
  if (!t.hasFont) return DialogState{}.baseUnits;
  auto bridge = GetGdiBridge();
  HFONT made = nullptr;
  if (bridge) {
    DialogFontRequest request{t.face, t.pointSize, t.weight ? t.weight : 400, t.italic, t.charset};
    made = bridge->CreateDialogFont(request);
  }
  SIZE units = made && bridge ? bridge->FontBaseUnits(made) : FallbackBaseUnits(t.pointSize);
  if (font) *font = made;
  else if (made) bridge->DeleteFont(made);
  return units;
}


HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal, int templateId) {
  auto state = std::make_shared<DialogState>();
  state->modal = modal;
  state->templateId = templateId;
  auto bridge = GetGdiBridge();
  state->baseUnits = TemplateFont(t, &state->font);
  state->ownFont = state->font != nullptr;
  auto pixels = [&](int x, int y) { return POINT{x * state->baseUnits.cx / 4, y * state->baseUnits.cy / 8}; };
  DWORD style = t.style;
  DWORD exStyle = t.exStyle | WS_EX_CONTROLPARENT;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  if (modal) style &= ~WS_CHILD;
  RECT client{0, 0, pixels(t.cx, 0).x, pixels(0, t.cy).y};
  RECT frame = client;
  AdjustWindowRectEx(&frame, style & ~WS_VISIBLE, FALSE, exStyle);
  POINT pos = pixels(t.x, t.y);
  HWND owner = parent;
  if (!(style & WS_CHILD)) {
    if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &pos);
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      RECT area;
      if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
      else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
      pos = {area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2,
             area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2};
    } else {
      pos.x += frame.left;
      pos.y += frame.top;
    }
    pos = OntoWorkArea(pos, {frame.right - frame.left, frame.bottom - frame.top});
  }
  LPCWSTR cls = WC_DIALOG;
  std::u16string clsName;
  if (t.cls.isId) cls = MAKEINTATOM(t.cls.id);
  else if (!t.cls.name.empty()) clsName = t.cls.name, cls = clsName.c_str();
  HMENU menu = nullptr;
  // The dialog procedure sees WM_SETFONT and WM_INITDIALOG, not creation.
  HWND hwnd = CreateWindowExW(exStyle, cls, t.title.c_str(), style & ~WS_VISIBLE, pos.x, pos.y,
                              frame.right - frame.left, frame.bottom - frame.top, parent, menu, instance, nullptr);
  if (!hwnd) {
    if (state->ownFont && bridge) bridge->DeleteFont(state->font);
    return nullptr;
  }
  {
    auto lock = LockUser();
    if (Window* w = FindWindowLocked(hwnd)) w->control = state;
  }
  SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (state->font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  for (const DialogItem& item : t.items) {
    std::u16string itemClass;
    if (item.cls.isId) {
      const char16_t* known = PredefinedClass(item.cls.id);
      itemClass = known ? known : std::u16string();
    } else {
      itemClass = item.cls.name;
    }
    std::u16string title = item.title.isId ? std::u16string() : item.title.name;
    POINT at = pixels(item.x, item.y), size = pixels(item.cx, item.cy);
    LPVOID creation = item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data());
    // Dialogs have the three-dimensional look: a control's plain border
    // becomes the sunken client edge.
    DWORD itemStyle = item.style, itemExStyle = item.exStyle;
    if (itemStyle & WS_BORDER) {
      itemStyle &= ~WS_BORDER;
      itemExStyle |= WS_EX_CLIENTEDGE;
    }
    HWND control = CreateWindowExW(itemExStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), title.c_str(),
                                   itemStyle | WS_CHILD, at.x, at.y, size.x, size.y, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, creation);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(hwnd);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (state->font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    // A picture static names its icon or bitmap by resource id.
    if (item.title.isId && core::WcsIEqualAscii(itemClass, u"Static")) {
      const LPCWSTR picture = MAKEINTRESOURCEW(item.title.id);
      if ((item.style & SS_TYPEMASK) == SS_ICON)
        SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(instance, picture)), 0);
      else if ((item.style & SS_TYPEMASK) == SS_BITMAP)
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(LoadBitmapW(instance, picture)));
    }
    if (IsPushButton(control) && ButtonType(control) == BS_DEFPUSHBUTTON) state->defaultId = static_cast<WORD>(item.id);
  }
  HWND first = FirstTabStop(hwnd);
  if (SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(first))
    FocusControl(hwnd, first);
  if (!IsWindow(hwnd)) return nullptr;
  if (style & DS_SETFOREGROUND) SetForegroundWindow(hwnd);
  if ((t.style & WS_VISIBLE) && !modal) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

std::optional<DialogTemplate> TemplateFromResource(HINSTANCE instance, LPCWSTR name) {
  auto bytes = ResourceBytes(instance, name, RT_DIALOG);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return std::nullopt;
  }
  auto t = ParseDialogTemplate(bytes->data(), bytes->size());
  if (!t) SetLastError(ERROR_INVALID_DATA);
  return t;
}

// Templates in memory carry no size; they are read within this bound.
constexpr size_t kMemoryTemplateLimit = 64 * 1024;

Question DialogQuestion(HWND dialog) {
  Question q;
  q.kind = QuestionKind::Dialog;
  q.dialog = dialog;
  q.owner = GetWindow(dialog, GW_OWNER);
  WCHAR text[256];
  GetWindowTextW(dialog, text, 256);
  q.caption = text;
  if (auto state = StateOf(dialog)) q.templateId = state->templateId;
  std::vector<HWND> all;
  Controls(dialog, all);
  bool hasCancel = false;
  for (HWND h : all) {
    if (!IsPushButton(h) || !Usable(h)) continue;
    int id = GetDlgCtrlID(h);
    GetWindowTextW(h, text, 256);
    q.choices.push_back({id, text});
    hasCancel |= id == IDCANCEL;
  }
  // Escape closes a dialog even without a Cancel button.
  if (!hasCancel) q.choices.push_back({IDCANCEL, u"(Escape)"});
  q.defaultAnswer = IDCANCEL;
  return q;
}

void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && IsPushButton(button)) SendMessageW(button, BM_CLICK, 0, 0);
  else SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

INT_PTR RunModal(HWND dialog) {
  auto queue = com::MessageQueue::Current();
  auto state = StateOf(dialog);
  // Cancel answered again and again without the dialog closing: headless,
  // nobody else will close it.
  int cancels = 0;
  while (state && !state->ended && IsWindow(dialog)) {
    MSG msg;
    if (queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit belongs to the loop outside: it ends this one and is
        // posted again for the next.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    if (!queue->IsIdle()) {
      queue->Wait();
      continue;
    }
    // Nothing left to do but wait for the user: the owner hears it, then
    // the responder answers for the user.
    if (HWND owner = GetWindow(dialog, GW_OWNER)) SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
    if (state->ended || !queue->IsIdle()) continue;
    Question q = DialogQuestion(dialog);
    int answer = GetResponder()->Answer(q);
    if (answer == kActedOnDialog) {
      cancels = 0;
      continue;
    }
    cancels = answer == q.defaultAnswer ? cancels + 1 : 0;
    if (cancels > 3) {
      std::fprintf(stderr, "folio: a dialog stayed open after being cancelled three times; it is closed\n");
      EndDialog(dialog, IDCANCEL);
      break;
    }
    Press(dialog, answer);
  }
  return state ? state->result : -1;
}

INT_PTR DialogBoxFrom(HINSTANCE instance, const std::optional<DialogTemplate>& t, HWND parent, DLGPROC proc,
                      LPARAM param, int templateId) {
  if (!t) return -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  HWND dialog = CreateFromTemplate(instance, *t, owner, proc, param, true, templateId);
  if (!dialog) {
    if (disabled) EnableWindow(owner, TRUE);
    return -1;
  }
  // A dialog that showed itself (maximised, say) is left as it is.
  if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  const std::shared_ptr<DialogState> state = StateOf(dialog);
  INT_PTR result = RunModal(dialog);
  // The owner is enabled again before the dialog goes, so that it gets the
  // activation back. It takes it also when it is not shown (a browser's
  // frame round the page whose control asked), which hiding the dialog
  // passed over: it puts the focus back where it was.
  if (disabled) EnableWindow(owner, TRUE);
  if (owner && state && state->activeAtEnd && IsWindow(owner) && GetActiveWindow() != owner) SetActiveWindow(owner);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace

bool AnswersDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
         msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

}  // namespace folio::win::detail

namespace folio::win {

BOOL DialogTemplateSize(HINSTANCE instance, LPCWSTR name, SIZE* size) {
  if (!size) return FALSE;
  auto t = detail::TemplateFromResource(instance, name);
  if (!t) return FALSE;
  SIZE units = detail::TemplateFont(*t, nullptr);
  *size = {t->cx * units.cx / 4, t->cy * units.cy / 8};
  return TRUE;
}

BOOL PropertyPageTemplateSize(HINSTANCE instance, LPCWSTR name, SIZE* size) {
  if (!size) return FALSE;
  auto t = detail::TemplateFromResource(instance, name);
  if (!t) return FALSE;
  HMODULE controls = GetModuleHandleW(u"comctl32.dll");
  auto sheet = controls ? detail::TemplateFromResource(controls, MAKEINTRESOURCEW(kPropertySheetTemplate)) : std::nullopt;
  SIZE units = detail::TemplateFont(sheet ? *sheet : *t, nullptr);
  *size = {t->cx * units.cx / 4, t->cy * units.cy / 8};
  return TRUE;
}

std::vector<WORD> EmptyDialogTemplate(std::u16string_view caption, short cx, short cy) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
  DLGTEMPLATE t{};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  std::memcpy(words.data(), &t, sizeof t);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (char16_t c : caption) words.push_back(c);
  words.push_back(0);
  words.push_back(8);
  for (char16_t c : std::u16string_view(u"MS Shell Dlg")) words.push_back(c);
  words.push_back(0);
  return words;
}

HWND AddDialogControl(HWND dialog, const char16_t* cls, const char16_t* text, DWORD style, RECT at, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                         at.bottom - at.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                         nullptr);
}

}  // namespace folio::win

using namespace folio::win::detail;

LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
    if (handled) return AnswersDirectly(Msg) ? handled : GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
    if (!IsWindow(hDlg)) return 0;
  }
  return DefaultHandling(hDlg, Msg, wParam, lParam);
}

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  auto t = TemplateFromResource(hInstance, lpTemplateName);
  if (!t) return nullptr;
  int id = IS_INTRESOURCE(lpTemplateName) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(lpTemplateName)) : 0;
  return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false, id);
}

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(lpTemplate), kMemoryTemplateLimit);
  if (!t) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false, 0);
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  int id = IS_INTRESOURCE(lpTemplateName) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(lpTemplateName)) : 0;
  return DialogBoxFrom(hInstance, TemplateFromResource(hInstance, lpTemplateName), hWndParent, lpDialogFunc,
                       dwInitParam, id);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(hDialogTemplate), kMemoryTemplateLimit);
  if (!t) SetLastError(ERROR_INVALID_DATA);
  return DialogBoxFrom(hInstance, t, hWndParent, lpDialogFunc, dwInitParam, 0);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  auto state = StateOf(hDlg);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = nResult;
  state->activeAtEnd = state->activeAtEnd || GetActiveWindow() == hDlg;
  ShowWindow(hDlg, SW_HIDE);
  // The modal loop looks again.
  PostMessageW(hDlg, WM_NULL, 0, 0);
  return TRUE;
}

BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !hDlg || !lpMsg->hwnd) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  if (lpMsg->message == WM_KEYDOWN) {
    LRESULT code = SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    if (!(code & DLGC_WANTMESSAGE)) {
      HWND focus = GetFocus();
      switch (lpMsg->wParam) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            HWND next = GetNextDlgTabItem(hDlg, focus, GetKeyState(VK_SHIFT) < 0);
            SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return TRUE;
          }
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (!(code & DLGC_WANTARROWS)) {
            HWND next = GetNextDlgGroupItem(hDlg, focus, lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP);
            if (next && next != focus) {
              FocusControl(hDlg, next);
              if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
            }
            return TRUE;
          }
          break;
        case VK_RETURN: {
          int id = focus && IsPushButton(focus) && IsChild(hDlg, focus)
                       ? GetDlgCtrlID(focus)
                       : LOWORD(SendMessageW(hDlg, DM_GETDEFID, 0, 0));
          HWND button = GetDlgItem(hDlg, id);
          if (!button || IsWindowEnabled(button))
            SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        case VK_ESCAPE:
          SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
          return TRUE;
        default: break;
      }
    }
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (static_cast<int>(GetWindowLongPtrW(child, GWLP_ID)) == nIDDlgItem) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_ID)); }

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  if (lpString && cchMax > 0) lpString[0] = 0;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? static_cast<UINT>(GetWindowTextW(item, lpString, cchMax)) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SetWindowTextA(item, lpString) : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  if (lpString && cchMax > 0) lpString[0] = 0;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? static_cast<UINT>(GetWindowTextA(item, lpString, cchMax)) : 0;
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  std::u16string text = bSigned ? folio::core::FormatInt(static_cast<int>(uValue)) : folio::core::FormatUInt(uValue);
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  int length = GetWindowTextLengthW(item);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  auto value = folio::core::ParseInt64(text);
  if (!value) return 0;
  if (bSigned ? (*value < INT32_MIN || *value > INT32_MAX) : (*value < 0 || *value > UINT32_MAX)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return static_cast<UINT>(*value);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND item = GetDlgItem(hDlg, id)) SendMessageW(item, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> all;
  Controls(hDlg, all);
  std::vector<HWND> stops;
  for (HWND h : all)
    if ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) stops.push_back(h);
  if (stops.empty()) return hCtl;
  auto it = std::find(stops.begin(), stops.end(), hCtl);
  if (it == stops.end()) {
    // A control that is no tab stop itself: go from its place among all.
    auto at = std::find(all.begin(), all.end(), hCtl);
    if (at == all.end()) return bPrevious ? stops.back() : stops.front();
    if (!bPrevious) {
      for (auto next = at + 1; next != all.end(); ++next)
        if (std::find(stops.begin(), stops.end(), *next) != stops.end()) return *next;
      return stops.front();
    }
    for (auto prev = at; prev != all.begin();)
      if (std::find(stops.begin(), stops.end(), *--prev) != stops.end()) return *prev;
    return stops.back();
  }
  size_t i = static_cast<size_t>(it - stops.begin());
  return bPrevious ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> all;
  Controls(hDlg, all);
  auto it = std::find(all.begin(), all.end(), hCtl);
  if (it == all.end()) return hCtl;
  // The group: from the control with WS_GROUP at or before it to the next.
  size_t i = static_cast<size_t>(it - all.begin());
  size_t start = i;
  while (start > 0 && !(GetWindowLongW(all[start], GWL_STYLE) & WS_GROUP)) --start;
  size_t end = i + 1;
  while (end < all.size() && !(GetWindowLongW(all[end], GWL_STYLE) & WS_GROUP)) ++end;
  size_t count = end - start;
  for (size_t step = 1; step < count; ++step) {
    size_t j = bPrevious ? start + (i - start + count - step) % count : start + (i - start + step) % count;
    if (Usable(all[j])) return all[j];
  }
  return hCtl;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  auto state = StateOf(hDlg);
  if (!state || !lpRect) return FALSE;
  SIZE u = state->baseUnits;
  lpRect->left = lpRect->left * u.cx / 4;
  lpRect->right = lpRect->right * u.cx / 4;
  lpRect->top = lpRect->top * u.cy / 8;
  lpRect->bottom = lpRect->bottom * u.cy / 8;
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }
