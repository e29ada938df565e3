#include "desktop/desktop_window.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "com/message_queue.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "desktop/question_window.h"
#include "gdi/gdi.h"
#include "win/caret.h"
#include "win/cursor.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

// Xlib last: its macros (None, Status, Bool, KeyPress...) are not ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "input_method.h"
#include "x11_calls.h"

namespace folio::desktop {

struct DesktopDisplay {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  Atom deleteWindow = 0;
  Atom clipboard = 0, utf8 = 0, targets = 0, text = 0, incoming = 0;
  std::map<unsigned int, ::Cursor> cursors;  // by font cursor shape
  std::unique_ptr<InputMethod> input;         // the session's, when it has one
  // The display said the window is no more (another program destroyed
  // it): set by the error handler, on the thread that made the call.
  bool windowGone = false;
  // The window once it is gone: what was sent to it before is still
  // answered with errors that are no fault of the program's.
  ::Window goneWindow = 0;
  // Another program's window the display refused a request to: the input
  // method's server, which went away while the program talked to it.
  bool otherWindowGone = false;

  ~DesktopDisplay();
};

namespace {

// The program's windows shown on the desktop, on their one thread. One of
// them is the desktop's clipboard for the program: the first shown, and
// when it goes the next.
std::vector<DesktopWindow*> g_shown;
DesktopWindow* g_clipboardWindow = nullptr;

// What the program's controls ask of the input method reaches the input
// method of the desktop window whose page asks.
class InputMethodRouter final : public win::DesktopInputMethod {
 public:
  InputMethodRouter(std::function<InputMethod*(HWND)> find) : m_find(std::move(find)) {}
  void CompositionEnded(HWND window) override {
    if (InputMethod* method = m_find(window)) method->Reset();
  }
  void NativeInput(HWND window, bool native) override {
    if (InputMethod* method = m_find(window)) method->NativeInput(native);
  }

 private:
  std::function<InputMethod*(HWND)> m_find;
};

void StartShowing(DesktopWindow* window) {
  static InputMethodRouter router([](HWND asking) { return DesktopWindow::InputMethodOf(asking); });
  if (g_shown.empty()) win::SetDesktopInputMethod(&router);
  g_shown.push_back(window);
  if (g_clipboardWindow) return;
  g_clipboardWindow = window;
  win::SetDesktopClipboard(window);
}

void StopShowing(DesktopWindow* window) {
  std::erase(g_shown, window);
  if (g_shown.empty()) win::SetDesktopInputMethod(nullptr);
  if (g_clipboardWindow != window) return;
  g_clipboardWindow = g_shown.empty() ? nullptr : g_shown.front();
  win::SetDesktopClipboard(g_clipboardWindow);
}

// Whether `window` is `root`'s, or in a window `root` owns (its dialogs,
// menus and message boxes), at any depth.
bool OwnedBy(HWND window, HWND root) {
  for (HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr; top; top = GetWindow(top, GW_OWNER))
    if (top == root) return true;
  return false;
}

// The top-level window of the page a desktop window shows (null: none now).
HWND RootOf(HWND page) { return IsWindow(page) ? GetAncestor(page, GA_ROOT) : nullptr; }

// Another program may destroy the window (a session's cleanup, a tool that
// closes windows by force) rather than ask to close it. What is sent to the
// window until its destruction is read fails on the display: Xlib's own
// handler would end the program for it. Those failures are told to the
// window's display instead; any other goes to the handler there was.
std::mutex g_displaysLock;
std::vector<DesktopDisplay*> g_displays;
XErrorHandler g_otherErrors = nullptr;
bool g_watchingErrors = false;  // (set once: the handler stays for the program's life)

int OnDisplayError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    std::lock_guard<std::mutex> guard(g_displaysLock);
    for (DesktopDisplay* known : g_displays)
      if (known->display == display && error->resourceid != 0 &&
          (error->resourceid == known->window || error->resourceid == known->goneWindow)) {
        known->windowGone = true;
        return 0;
      }
    // The input method's server's window, gone with the server while the
    // input method wrote to it: no fault of the program's.
    // (the protocol's ChangeProperty and SendEvent: X11/Xproto.h's names
    // clash with the window layer's)
    constexpr unsigned char kChangeProperty = 18, kSendEvent = 25;
    if (error->error_code == BadWindow &&
        (error->request_code == kChangeProperty || error->request_code == kSendEvent))
      for (DesktopDisplay* known : g_displays)
        if (known->display == display && known->input) {
          known->otherWindowGone = true;
          return 0;
        }
  }
  return g_otherErrors ? g_otherErrors(display, error) : 0;
}

void WatchErrorsOf(DesktopDisplay* display) {
  std::lock_guard<std::mutex> guard(g_displaysLock);
  if (!g_watchingErrors) {
    g_otherErrors = XSetErrorHandler(OnDisplayError);
    g_watchingErrors = true;
  }
  g_displays.push_back(display);
}

}  // namespace

DesktopDisplay::~DesktopDisplay() {
  input.reset();
  if (display) {
    for (auto& [shape, cursor] : cursors) XFreeCursor(display, cursor);
    if (gc) XFreeGC(display, gc);
    if (window) XDestroyWindow(display, window);
    // (the errors its closing reads, of a window destroyed meanwhile by
    // another program, are still told apart)
    XCloseDisplay(display);
  }
  std::lock_guard<std::mutex> guard(g_displaysLock);
  std::erase(g_displays, this);
}

namespace {

// The window layer's virtual key of an X key, 0 for keys that only make
// characters (punctuation then comes by the layer's key for it, any other
// character as itself).
BYTE VirtualKeyOf(KeySym key) {
  if (key >= XK_a && key <= XK_z) return static_cast<BYTE>('A' + (key - XK_a));
  if (key >= XK_A && key <= XK_Z) return static_cast<BYTE>('A' + (key - XK_A));
  if (key >= XK_0 && key <= XK_9) return static_cast<BYTE>('0' + (key - XK_0));
  if (key >= XK_F1 && key <= XK_F12) return static_cast<BYTE>(VK_F1 + (key - XK_F1));
  if (key >= XK_KP_0 && key <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (key - XK_KP_0));
  switch (key) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_MENU;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Pause: return VK_PAUSE;
    case XK_Menu: return VK_APPS;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_Hangul: return VK_HANGUL;
    case XK_Hangul_Hanja: return VK_HANJA;
    default: return 0;
  }
}

// The character an X key makes, 0 for none: Latin-1 keys are their code,
// Unicode keys carry theirs.
char32_t CharacterOf(KeySym key) {
  if ((key >= 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xFF)) return static_cast<char32_t>(key);
  if ((key & 0xFF000000) == 0x01000000) return static_cast<char32_t>(key & 0x00FFFFFF);
  return 0;
}

// The window layer's key that makes an X key's punctuation (as VkKeyScanW
// answers it: the key, and 1 in the high byte when it takes Shift), -1
// for none.
SHORT PunctuationKey(KeySym key) {
  const char32_t c = CharacterOf(key);
  return c > 0x20 && c < 0x7F ? VkKeyScanW(static_cast<WCHAR>(c)) : -1;
}

// A key whose character the display made with Shift (`shifted`): a shift
// the window layer has not seen pressed (a program typing for the user) is
// pressed around its press.
void SendShiftedKey(BYTE vk, bool up, bool shifted) {
  const bool shift = shifted && !up && GetKeyState(VK_SHIFT) >= 0;
  if (shift) SendKey(VK_SHIFT, false);
  SendKey(vk, up);
  if (shift) SendKey(VK_SHIFT, true);
}

// The X cursor shape closest to a cursor of the window layer.
unsigned int CursorShapeOf(HCURSOR cursor) {
  struct Pair {
    LPCWSTR id;
    unsigned int shape;
  };
  static const Pair kPairs[] = {
      {IDC_IBEAM, XC_xterm},         {IDC_WAIT, XC_watch},          {IDC_CROSS, XC_crosshair},
      {IDC_UPARROW, XC_center_ptr},  {IDC_SIZENWSE, XC_bottom_right_corner}, {IDC_SIZENESW, XC_bottom_left_corner},
      {IDC_SIZEWE, XC_sb_h_double_arrow}, {IDC_SIZENS, XC_sb_v_double_arrow}, {IDC_SIZEALL, XC_fleur},
      {IDC_SIZE, XC_fleur},          {IDC_NO, XC_X_cursor},         {IDC_HAND, XC_hand2},
      {IDC_APPSTARTING, XC_watch},   {IDC_HELP, XC_question_arrow},
  };
  for (const Pair& pair : kPairs)
    if (cursor == LoadCursorW(nullptr, pair.id)) return pair.shape;
  return XC_left_ptr;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Connect(const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "there is no display to open a window on (DISPLAY is not set)";
    return nullptr;
  }
  if (!::folio::desktop::X11()) {
    error = "the desktop's library (libX11.so.6) cannot be loaded";
    return nullptr;
  }
  // The characters of the user's session (its input method composes in
  // them), once for the process.
  static const bool localeTaken = std::setlocale(LC_CTYPE, "") != nullptr;
  (void)localeTaken;
  auto display = std::make_unique<DesktopDisplay>();
  display->display = XOpenDisplay(name.c_str());
  if (!display->display) {
    error = std::string("the display \"") + name + "\" cannot be opened";
    return nullptr;
  }
  const int depth = DefaultDepth(display->display, DefaultScreen(display->display));
  Visual* visual = DefaultVisual(display->display, DefaultScreen(display->display));
  if (depth < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    error = std::string("the display \"") + name + "\" shows no 24-bit true colour";
    return nullptr;
  }
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(display)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<DesktopDisplay> display) : m_display(std::move(display)) {}

DesktopWindow::~DesktopWindow() {
  StopShowing(this);
  StopWatching();
  *m_alive = false;
  if (m_wake[0] >= 0) close(m_wake[0]);
  if (m_wake[1] >= 0) close(m_wake[1]);
}

unsigned long DesktopWindow::XWindow() const { return m_display->window; }

bool DesktopWindow::Show(PageSource page, std::string& error) {
  m_source = std::move(page);
  m_page = m_source.window();
  m_queue = com::MessageQueue::Current();
  // The window shows the page window whole: its scroll bars are its own.
  RECT whole{};
  GetWindowRect(m_page, &whole);
  m_width = std::max<int>(1, whole.right - whole.left);
  m_height = std::max<int>(1, whole.bottom - whole.top);

  Display* d = m_display->display;
  const int screen = DefaultScreen(d);
  m_display->window = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(m_width),
                                          static_cast<unsigned>(m_height), 0, BlackPixel(d, screen),
                                          WhitePixel(d, screen));
  if (!m_display->window) {
    error = "the display refused a window";
    return false;
  }
  WatchErrorsOf(m_display.get());
  m_display->clipboard = XInternAtom(d, "CLIPBOARD", False);
  m_display->utf8 = XInternAtom(d, "UTF8_STRING", False);
  m_display->targets = XInternAtom(d, "TARGETS", False);
  m_display->text = XInternAtom(d, "TEXT", False);
  m_display->incoming = XInternAtom(d, "FOLIO_CLIPBOARD", False);
  m_display->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, m_display->window, &m_display->deleteWindow, 1);
  // The window's events are asked for before it has a title: another
  // program that finds it by its title and resizes it at once must not
  // resize it unseen.
  constexpr long kEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
  XSelectInput(d, m_display->window, kEvents);
  FollowTitle();
  m_display->gc = XCreateGC(d, m_display->window, 0, nullptr);
  StartShowing(this);
  m_display->input = InputMethod::Take(d, m_display->window, kEvents,
                                       [this](const XKeyEvent& key) { DeliverKey(&key); });
  XMapWindow(d, m_display->window);
  XFlush(d);
  FitWorkArea();
  SetActiveWindow(m_page);

  if (pipe(m_wake) != 0) {
    error = "no pipe for the window's watcher";
    return false;
  }
  m_watcher = std::thread([this] { Watch(); });
  return true;
}

HWND DesktopWindow::Page() {
  FollowPage();
  // None between the old page's window going and the new one's coming.
  return IsWindow(m_page) ? m_page : nullptr;
}

void DesktopWindow::FollowPage() {
  if (!m_display->window || m_closed) return;
  HWND now = m_source.window();
  if (now && now == m_page) {
    // The program sized its window (a dialog that shows more of itself):
    // the X window follows.
    RECT whole{};
    GetWindowRect(m_page, &whole);
    const int width = std::max<int>(1, whole.right - whole.left);
    const int height = std::max<int>(1, whole.bottom - whole.top);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    XResizeWindow(m_display->display, m_display->window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    FitWorkArea();
    m_exposed = true;
    return;
  }
  if (now) {
    m_page = now;
    // The new page takes the window's size, which the user may have
    // changed while there was no page window to give it to.
    RECT whole{};
    GetWindowRect(m_page, &whole);
    if (whole.right - whole.left != m_width || whole.bottom - whole.top != m_height) {
      SetWindowPos(m_page, nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      FitWorkArea();
    }
    m_exposed = true;
    FollowTitle();
  }
}

// The title is read when the page changes and, for a script that sets it,
// once a second: a page without one is searched for it each time.
void DesktopWindow::FollowTitle() {
  m_titleRead = std::chrono::steady_clock::now();
  if (std::u16string title = m_source.title(); title != m_title) SetTitle(title);
}

void DesktopWindow::SetTitle(std::u16string_view title) {
  Display* d = m_display->display;
  if (!m_display->window) return;
  m_title = title;
  const std::string name = core::Utf16ToUtf8(title);
  XStoreName(d, m_display->window, name.c_str());
  XChangeProperty(d, m_display->window, XInternAtom(d, "_NET_WM_NAME", False), m_display->utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
  XFlush(d);
}

void DesktopWindow::Watch() {
  const int connection = ConnectionNumber(m_display->display);
  std::shared_ptr<bool> alive = m_alive;
  for (;;) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    poll(fds, 2, static_cast<int>(kDesktopFrame.count()));
    if (fds[1].revents) return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_stopping) return;
    m_posted = true;
    lock.unlock();
    const bool posted = m_queue->PostWork([this, alive] {
      if (!*alive) return;
      Update();
      std::lock_guard<std::mutex> guard(m_lock);
      m_posted = false;
      m_updated.notify_all();
    });
    lock.lock();
    if (!posted) return;
    // Until the page's thread has taken what came: the connection stays
    // readable until then.
    m_updated.wait(lock, [this] { return !m_posted || m_stopping; });
    if (m_stopping) return;
  }
}

void DesktopWindow::StopWatching() {
  if (!m_watcher.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
  }
  m_updated.notify_all();
  const char byte = 0;
  [[maybe_unused]] ssize_t written = write(m_wake[1], &byte, 1);
  m_watcher.join();
}

void DesktopWindow::Update() {
  if (!m_display->window) return;
  do {
    if (m_display->windowGone) {
      Gone();
      return;
    }
    if (m_display->otherWindowGone) {
      m_display->otherWindowGone = false;
      if (m_display->input) m_display->input->CheckServer();
    }
    FollowPage();
    if (std::chrono::steady_clock::now() - m_titleRead >= std::chrono::seconds(1)) FollowTitle();
    TakeEvents();
    if (!m_closed) FollowInputMethod();
    if (!m_closed) Present();
    if (!m_closed) FollowCursor();
    XFlush(m_display->display);
  } while (!m_closed && XPending(m_display->display) > 0);
}

// The window was destroyed by another program: there is no one left to
// ask, so the page ends as when the user closes it, nothing asking first.
// Nothing is sent to the window any more.
void DesktopWindow::Gone() {
  // What was sent to the window before is answered now, while it is known.
  XSync(m_display->display, False);
  StopShowing(this);
  m_ownsClipboard = false;
  m_display->goneWindow = m_display->window;
  m_display->window = 0;
  m_closed = true;
  if (m_source.close) {
    // The program closes as it closes (its question answered without the
    // window, which is closed).
    m_source.close();
  } else {
    PostQuitMessage(0);
  }
}

// A point of the X window on the window layer's screen: the X window shows
// the page window's whole rectangle (a dialog's frame and caption too).
POINT DesktopWindow::ScreenPoint(int x, int y) const {
  RECT whole{};
  GetWindowRect(m_page, &whole);
  return POINT{whole.left + x, whole.top + y};
}

// The user sees the page window's area and nothing around it: that is the
// screen's work area, where windows are maximised and menus kept.
void DesktopWindow::FitWorkArea() {
  RECT area{};
  if (GetWindowRect(m_page, &area)) SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
}

bool DesktopWindow::OfAnotherWindow(HWND window) const {
  for (const DesktopWindow* other : g_shown)
    if (other != this && OwnedBy(window, RootOf(other->m_page))) return true;
  return false;
}

void DesktopWindow::ComeToFront(bool activate) {
  const HWND root = RootOf(m_page);
  if (!root || g_shown.size() < 2) return;
  // This one's windows, and whether one of them lies behind one of
  // another desktop window's.
  std::vector<HWND> ours;
  bool behind = false, covered = false;
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
    if (!IsWindowVisible(top)) continue;
    if (OwnedBy(top, root)) {
      ours.push_back(top);
      covered = covered || behind;
    } else if (OfAnotherWindow(top)) {
      behind = true;
    }
  }
  if (covered) {
    // Raised from the back, so that they keep their order among themselves.
    for (auto it = ours.rbegin(); it != ours.rend(); ++it)
      SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FitWorkArea();
  }
  if (activate && OfAnotherWindow(GetActiveWindow())) SetActiveWindow(m_page);
}

void DesktopWindow::TakeEvents() {
  Display* d = m_display->display;
  while (!m_closed && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (m_display->input && m_display->input->Filter(event)) continue;
    switch (event.type) {
      case Expose:
        m_exposed = true;
        break;
      case ConfigureNotify: {
        const int width = std::max(1, event.xconfigure.width);
        const int height = std::max(1, event.xconfigure.height);
        if (width == m_width && height == m_height) break;
        m_width = width;
        m_height = height;
        // The page window takes the window's size and is drawn again whole
        // (while there is none, the next one takes it when it comes).
        if (!IsWindow(m_page)) break;
        SetWindowPos(m_page, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(m_page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        FitWorkArea();
        m_exposed = true;
        break;
      }
      case DestroyNotify:
        if (event.xdestroywindow.window == m_display->window) Gone();
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) != m_display->deleteWindow) break;
        if (m_source.close) {
          // The program decides (it may ask first) and lets the window go.
          m_source.close();
        } else {
          m_closed = true;
          // Ends the page's loop, and a modal loop that runs inside it.
          PostQuitMessage(0);
        }
        break;
      case MotionNotify: {
        ComeToFront(false);
        win::MouseMoveTo(ScreenPoint(event.xmotion.x, event.xmotion.y));
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        ComeToFront(false);
        const POINT at = ScreenPoint(event.xbutton.x, event.xbutton.y);
        const bool press = event.type == ButtonPress;
        switch (event.xbutton.button) {
          case Button1:
          case Button2:
          case Button3: {
            const auto button = event.xbutton.button == Button1   ? win::MouseButton::Left
                                : event.xbutton.button == Button3 ? win::MouseButton::Right
                                                                  : win::MouseButton::Middle;
            if (press) win::MouseDown(button, at);
            else win::MouseUp(button, at);
            break;
          }
          case Button4:
          case Button5:
            if (press) win::MouseWheel(event.xbutton.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, at);
            break;
          default: break;
        }
        break;
      }
      case KeyPress:
      case KeyRelease: {
        const bool up = event.type == KeyRelease;
        // X repeats a held key as release and press at once: one more press.
        if (up && XPending(d) > 0) {
          XEvent next;
          XPeekEvent(d, &next);
          if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time)
            break;
        }
        if (m_display->input) m_display->input->Key(event.xkey);
        else DeliverKey(&event.xkey);
        break;
      }
      case FocusIn:
      case FocusOut:
        // The pointer's comings and goings under a pointer-root focus, and
        // moves inside the window, are not the desktop's activation.
        if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) break;
        m_keyboard = event.type == FocusIn;
        FollowInputMethod();
        if (event.type == FocusOut)
          win::SetApplicationActive(false);
        else if (!GetActiveWindow())
          SetActiveWindow(m_page);
        else if (OfAnotherWindow(GetActiveWindow()))
          ComeToFront(true);
        else
          win::SetApplicationActive(true);
        break;
      case SelectionRequest:
        AnswerSelectionRequest(&event.xselectionrequest);
        break;
      case SelectionClear:
        if (event.xselectionclear.selection == m_display->clipboard) {
          m_ownsClipboard = false;
          m_clipboardText.clear();
        }
        break;
      default: break;
    }
  }
  if (m_display->input && !m_closed) m_display->input->Settle();
}

void DesktopWindow::DeliverKey(const void* pressed) {
  XKeyEvent event = *static_cast<const XKeyEvent*>(pressed);
  const bool up = event.type == KeyRelease;
  ComeToFront(true);
  char text[16];
  KeySym key = NoSymbol;
  XLookupString(&event, text, sizeof text, &key, nullptr);
  if (const BYTE vk = VirtualKeyOf(key)) {
    SendShiftedKey(vk, up, key >= XK_A && key <= XK_Z && (GetKeyState(VK_CAPITAL) & 1) == 0);
  } else if (const SHORT typed = PunctuationKey(key); typed != -1) {
    // As from a keyboard: a component hears the key's code.
    SendShiftedKey(LOBYTE(typed), up, HIBYTE(typed) & 1);
  } else if (!up) {
    if (const char32_t c = CharacterOf(key)) win::TypeText(Utf16Of(c));
  }
}

InputMethod* DesktopWindow::InputMethodOf(HWND window) {
  for (DesktopWindow* shown : g_shown)
    if (OwnedBy(window, RootOf(shown->m_page))) return shown->m_display->input.get();
  return nullptr;
}

void DesktopWindow::FollowInputMethod() {
  InputMethod* input = m_display->input.get();
  if (!input) return;
  // The focus window of this window's page, when it has the keys: one
  // with no input context (a password's) types its keys as they are.
  HWND focus = GetFocus();
  if (focus && !OwnedBy(focus, RootOf(m_page))) focus = nullptr;
  HIMC context = focus ? ImmGetContext(focus) : nullptr;
  if (context) ImmReleaseContext(focus, context);
  input->Focus(m_keyboard, !focus || context);
  // The server's own composition window, where it draws one, shows at the
  // caret: on its baseline, in the window's pixels.
  POINT caret{};
  if (!input->OverTheSpot() || !focus || !GetCaretPos(&caret)) return;
  ClientToScreen(focus, &caret);
  const POINT origin = ScreenPoint(0, 0);
  int ascent = 0;
  if (HDC dc = GetDC(focus)) {
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(focus, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) ascent = metrics.tmAscent;
    SelectObject(dc, old);
    ReleaseDC(focus, dc);
  }
  input->SpotAt(POINT{caret.x - origin.x, caret.y - origin.y + ascent});
}

void DesktopWindow::Present() {
  if (!m_source.repaint || !m_source.picture) return;
  // The picture is read again only when something may have been drawn (and
  // once a second, for drawing through a DC held since before).
  const std::uint64_t version = m_source.repaint();
  const bool checkDue = ++m_framesUnchecked >= std::chrono::seconds(1) / kDesktopFrame;
  if (!m_exposed && version == m_version && !checkDue) return;
  m_version = version;
  m_framesUnchecked = 0;
  std::shared_ptr<gdi::DrawingSurface> picture = m_source.picture();
  if (!picture) return;
  std::vector<std::uint32_t> pixels;
  picture->ReadPixels(pixels);
  const int width = picture->Width();
  const int height = picture->Height();
  if (static_cast<size_t>(width) * static_cast<size_t>(height) != m_shown.size()) m_exposed = true;

  // The rows and columns that changed since the last frame.
  int top = 0, bottom = height, left = 0, right = width;
  if (!m_exposed) {
    top = height;
    bottom = 0;
    left = width;
    right = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* now = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      const std::uint32_t* was = m_shown.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      if (std::equal(now, now + width, was)) continue;
      top = std::min(top, y);
      bottom = y + 1;
      int x0 = 0;
      while (now[x0] == was[x0]) ++x0;
      int x1 = width;
      while (now[x1 - 1] == was[x1 - 1]) --x1;
      left = std::min(left, x0);
      right = std::max(right, x1);
    }
  }
  if (top < bottom && left < right) {
    Display* d = m_display->display;
    XImage* image = XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (image) {
      image->byte_order = LSBFirst;  // the pixels are 32-bit numbers of this machine
      XPutImage(d, m_display->window, m_display->gc, image, left, top, left, top, static_cast<unsigned>(right - left),
                static_cast<unsigned>(bottom - top));
      image->data = nullptr;  // ours
      XDestroyImage(image);
    }
  }
  m_shown = std::move(pixels);
  m_exposed = false;
}

void DesktopWindow::FollowCursor() {
  const auto cursor = reinterpret_cast<std::uintptr_t>(GetCursor());
  if (cursor == m_cursor) return;
  m_cursor = cursor;
  const unsigned int shape = CursorShapeOf(reinterpret_cast<HCURSOR>(cursor));
  ::Cursor& x = m_display->cursors[shape];
  if (!x) x = XCreateFontCursor(m_display->display, shape);
  XDefineCursor(m_display->display, m_display->window, x);
}

void DesktopWindow::Changed(const std::optional<std::u16string>& text) {
  Display* d = m_display->display;
  if (text) {
    m_clipboardText = core::Utf16ToUtf8(*text);
    XSetSelectionOwner(d, m_display->clipboard, m_display->window, CurrentTime);
    m_ownsClipboard = XGetSelectionOwner(d, m_display->clipboard) == m_display->window;
  } else if (m_ownsClipboard) {
    XSetSelectionOwner(d, m_display->clipboard, None, CurrentTime);
    m_ownsClipboard = false;
    m_clipboardText.clear();
  }
  XFlush(d);
}

std::optional<std::u16string> DesktopWindow::Take() {
  Display* d = m_display->display;
  const ::Window owner = XGetSelectionOwner(d, m_display->clipboard);
  if (owner == None || owner == m_display->window) return std::nullopt;
  XDeleteProperty(d, m_display->window, m_display->incoming);
  XConvertSelection(d, m_display->clipboard, m_display->utf8, m_display->incoming, m_display->window, CurrentTime);
  XFlush(d);
  // The owner answers with SelectionNotify; a second at most. The events
  // that come meanwhile wait in the display's queue for the next update.
  XEvent notify;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    if (XCheckTypedWindowEvent(d, m_display->window, SelectionNotify, &notify)) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
  if (notify.xselection.property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::u16string> text;
  if (XGetWindowProperty(d, m_display->window, m_display->incoming, 0, 16 * 1024 * 1024, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 8 && (type == m_display->utf8 || type == XA_STRING))
    text = type == XA_STRING ? std::u16string(data, data + count)  // Latin-1
                             : core::Utf8ToUtf16(std::string_view(reinterpret_cast<char*>(data), count));
  if (data) XFree(data);
  return text;
}

void DesktopWindow::AnswerSelectionRequest(const void* pending) {
  const auto& request = *static_cast<const XSelectionRequestEvent*>(pending);
  Display* d = m_display->display;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  const Atom property = request.property != None ? request.property : request.target;
  if (request.selection == m_display->clipboard && m_ownsClipboard) {
    if (request.target == m_display->targets) {
      const Atom offered[] = {m_display->targets, m_display->utf8, m_display->text};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
      reply.property = property;
    } else if (request.target == m_display->utf8 || request.target == m_display->text) {
      XChangeProperty(d, request.requestor, property, m_display->utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_clipboardText.data()),
                      static_cast<int>(m_clipboardText.size()));
      reply.property = property;
    }
  }
  XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

int DesktopResponder::Answer(const win::Question& question) {
  if (m_window.Closed()) return m_headless->Answer(question);
  if (question.kind == win::QuestionKind::MessageBox && m_answeredAhead && m_answeredAhead())
    return m_headless->Answer(question);
  HWND page = m_shown(question.owner);
  if (!page || m_window.Closed()) return m_headless->Answer(question);
  if (question.kind == win::QuestionKind::MessageBox)
    return AskInWindow(page, question, [this, page] { return m_window.Closed() || !IsWindow(page); });
  // The user answers at the window, on the dialog or on the menu's windows:
  // their loop serves what comes (the window's updates among it) and asks
  // again.
  com::MessageQueue::Current()->Wait(core::CurrentClock().Now() + kDesktopFrame);
  return win::kActedOnDialog;
}

}  // namespace folio::desktop
