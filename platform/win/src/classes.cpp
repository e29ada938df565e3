// Window classes: RegisterClass(Ex), lookup by name or atom and module, the
// class values, and the built-in classes.
#include "classes.h"

#include <cstring>

#include "builtin_classes.h"
#include "remote_windows.h"
#include "core/hresult.h"
#include "core/wtext.h"

namespace folio::win::detail {

ATOM AddAtomLocked(User& user, std::u16string_view name) {
  // "#123" names the integer atom 123, as the class "#32770" of dialogs.
  if (name.size() > 1 && name[0] == u'#') {
    if (auto number = core::ParseInt64(name.substr(1)); number && *number > 0 && *number < 0xC000)
      return static_cast<ATOM>(*number);
  }
  std::u16string key = UpperName(name);
  auto it = user.atomsByName.find(key);
  if (it != user.atomsByName.end()) return it->second;
  if (user.nextAtom == 0) return 0;  // the table is full
  ATOM atom = user.nextAtom++;
  user.atomsByName.emplace(key, atom);
  user.atomNames.emplace(atom, std::u16string(name));
  return atom;
}

namespace {

bool SameClass(const WindowClass& cls, const std::u16string& name, ATOM atom) {
  if (atom && cls.atom == atom) return true;
  return !name.empty() && core::WcsIEqualAscii(cls.name, name);
}

std::shared_ptr<WindowClass> Lookup(User& user, const std::u16string& name, ATOM atom, HINSTANCE instance,
                                    bool anyLocal) {
  for (auto& cls : user.classes)
    if (!cls->system && !(cls->style & CS_GLOBALCLASS) && SameClass(*cls, name, atom) &&
        (anyLocal || cls->instance == instance))
      return cls;
  return nullptr;
}

}  // namespace

std::shared_ptr<WindowClass> FindClassLocked(User& user, LPCWSTR nameOrAtom, HINSTANCE instance) {
  std::u16string name;
  ATOM atom = 0;
  if (!nameOrAtom) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(nameOrAtom) >> 16 == 0) {
    atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom));
  } else {
    name = nameOrAtom;
    if (name.size() > 1 && name[0] == u'#') atom = AddAtomLocked(user, name);
  }
  if (auto cls = Lookup(user, name, atom, instance, false)) return cls;
  for (auto& cls : user.classes)
    if (!cls->system && (cls->style & CS_GLOBALCLASS) && SameClass(*cls, name, atom)) return cls;
  for (auto& cls : user.classes)
    if (cls->system && SameClass(*cls, name, atom)) return cls;
  if (!instance) return Lookup(user, name, atom, instance, true);
  return nullptr;
}

void RegisterSystemClasses(User& user) {
  for (const SystemClass& sc : BuiltinClasses()) {
    auto cls = std::make_shared<WindowClass>();
    cls->name = sc.name;
    cls->atom = AddAtomLocked(user, sc.name);
    cls->style = sc.style | CS_GLOBALCLASS;
    cls->proc = sc.proc;
    cls->wndExtra = sc.wndExtra;
    cls->cursor = sc.cursor;
    cls->background = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(sc.background));
    cls->system = true;
    user.classes.push_back(std::move(cls));
  }
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0 || wc->cbClsExtra > 40 * 1024 || wc->cbWndExtra > 40 * 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = LockUser();
  User& user = U();
  std::u16string name;
  ATOM atom = 0;
  if (reinterpret_cast<std::uintptr_t>(wc->lpszClassName) >> 16 == 0) {
    atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(wc->lpszClassName));
    auto it = user.atomNames.find(atom);
    if (it == user.atomNames.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    name = it->second;
  } else {
    name = wc->lpszClassName;
    if (name.empty() || name.size() > 255) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  const bool global = wc->style & CS_GLOBALCLASS;
  for (auto& cls : user.classes) {
    if (cls->system || !folio::core::WcsIEqualAscii(cls->name, name)) continue;
    if ((global && (cls->style & CS_GLOBALCLASS)) || (!global && !(cls->style & CS_GLOBALCLASS) && cls->instance == wc->hInstance)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->atom = atom ? atom : AddAtomLocked(user, name);
  if (!cls->atom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    if (reinterpret_cast<std::uintptr_t>(wc->lpszMenuName) >> 16 == 0) cls->menuNameId = wc->lpszMenuName;
    else cls->menuName = wc->lpszMenuName;
  }
  cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  ATOM result = cls->atom;
  user.classes.push_back(std::move(cls));
  return result;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,  wc->lpfnWndProc,  wc->cbClsExtra, wc->cbWndExtra,   wc->hInstance,
                 wc->hIcon,           wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  auto lock = LockUser();
  User& user = U();
  std::u16string name;
  ATOM atom = 0;
  if (!AtomOrName(lpClassName, name, atom)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto it = user.classes.begin(); it != user.classes.end(); ++it) {
    auto& cls = **it;
    if (cls.system || !SameClass(cls, name, atom)) continue;
    if (!(cls.style & CS_GLOBALCLASS) && cls.instance != hInstance) continue;
    if (cls.windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    user.classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx) {
  if (!lpwcx) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = LockUser();
  auto cls = FindClassLocked(U(), lpszClass, hInstance);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  lpwcx->cbSize = sizeof(WNDCLASSEXW);
  lpwcx->style = cls->style;
  lpwcx->lpfnWndProc = cls->proc;
  lpwcx->cbClsExtra = cls->clsExtra;
  lpwcx->cbWndExtra = cls->wndExtra;
  lpwcx->hInstance = cls->instance;
  lpwcx->hIcon = cls->icon;
  lpwcx->hCursor = cls->cursor;
  lpwcx->hbrBackground = cls->background;
  lpwcx->lpszMenuName = cls->menuNameId ? cls->menuNameId : (cls->menuName.empty() ? nullptr : cls->menuName.c_str());
  lpwcx->lpszClassName = cls->name.c_str();  // the class outlives the caller's look, as on Windows
  lpwcx->hIconSm = cls->iconSmall;
  return cls->atom ? cls->atom : TRUE;
}

BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, WNDCLASSW* lpWndClass) {
  WNDCLASSEXW ex{};
  if (!lpWndClass || !GetClassInfoExW(hInstance, lpClassName, &ex)) return FALSE;
  *lpWndClass = WNDCLASSW{ex.style,   ex.lpfnWndProc,   ex.cbClsExtra,    ex.cbWndExtra,    ex.hInstance,
                          ex.hIcon,   ex.hCursor,       ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  if (IsForeignHandle(hWnd)) {
    auto remote = QueryRemoteWindow(hWnd);
    if (!remote) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (nMaxCount <= 0) return 0;
    return static_cast<int>(CopyOut(remote->className, lpClassName, nMaxCount));
  }
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (nMaxCount <= 0) return 0;
  return static_cast<int>(CopyOut(w->cls->name, lpClassName, nMaxCount));
}

namespace {

bool ClassValue(WindowClass& cls, int index, LONG_PTR& scratch) {
  switch (index) {
    case GCLP_HBRBACKGROUND: scratch = reinterpret_cast<LONG_PTR>(cls.background); return true;
    case GCLP_HCURSOR: scratch = reinterpret_cast<LONG_PTR>(cls.cursor); return true;
    case GCLP_HICON: scratch = reinterpret_cast<LONG_PTR>(cls.icon); return true;
    case GCLP_HICONSM: scratch = reinterpret_cast<LONG_PTR>(cls.iconSmall); return true;
    case GCLP_HMODULE: scratch = reinterpret_cast<LONG_PTR>(cls.instance); return true;
    case GCL_CBWNDEXTRA: scratch = cls.wndExtra; return true;
    case GCL_CBCLSEXTRA: scratch = cls.clsExtra; return true;
    case GCLP_WNDPROC: scratch = reinterpret_cast<LONG_PTR>(cls.proc); return true;
    case GCL_STYLE: scratch = cls.style; return true;
    case GCW_ATOM: scratch = cls.atom; return true;
    case GCLP_MENUNAME:
      scratch = reinterpret_cast<LONG_PTR>(cls.menuNameId ? cls.menuNameId
                                                          : (cls.menuName.empty() ? nullptr : cls.menuName.c_str()));
      return true;
    default: return false;
  }
}

}  // namespace

ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowClass& cls = *w->cls;
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > cls.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR value;
    std::memcpy(&value, cls.extra.data() + nIndex, sizeof value);
    return static_cast<ULONG_PTR>(value);
  }
  LONG_PTR value = 0;
  if (!ClassValue(cls, nIndex, value)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<ULONG_PTR>(value);
}

ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowClass& cls = *w->cls;
  LONG_PTR old = 0;
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > cls.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(&old, cls.extra.data() + nIndex, sizeof old);
    std::memcpy(cls.extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return static_cast<ULONG_PTR>(old);
  }
  if (!ClassValue(cls, nIndex, old)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  switch (nIndex) {
    case GCLP_HBRBACKGROUND: cls.background = reinterpret_cast<HBRUSH>(dwNewLong); break;
    case GCLP_HCURSOR: cls.cursor = reinterpret_cast<HCURSOR>(dwNewLong); break;
    case GCLP_HICON: cls.icon = reinterpret_cast<HICON>(dwNewLong); break;
    case GCLP_HICONSM: cls.iconSmall = reinterpret_cast<HICON>(dwNewLong); break;
    case GCLP_WNDPROC:
      if (!dwNewLong) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      cls.proc = reinterpret_cast<WNDPROC>(dwNewLong);
      break;
    case GCL_STYLE: cls.style = static_cast<UINT>(dwNewLong); break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;  // sizes, module, atom and menu name stay
  }
  return static_cast<ULONG_PTR>(old);
}
