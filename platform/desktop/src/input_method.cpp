// Compiled on its own (never in a unity batch with desktop_window.cpp):
// both keep Xlib's names to themselves. The window layer's headers come
// before its own, which brings Xlib's.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "win/imm.h"
#include "win/input.h"

// Xlib last: its macros (None, Status, Bool...) are not ours.
#include "input_method.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_calls.h"

namespace folio::desktop {

std::u16string Utf16Of(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

void SendKey(BYTE vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

namespace {

// Said once for the process, whichever window finds it first.
void SayOnce(bool& said, const std::string& why) {
  if (said) return;
  said = true;
  std::fprintf(stderr, "folio: %s\n", why.c_str());
}
bool g_saidLocale = false, g_saidServer = false, g_saidStyle = false;

// The server XMODIFIERS names ("@im=uim" names uim), empty for none: the
// X library's own input method then, which composes nothing here.
std::string ServerNamed(const char* modifiers) {
  const std::string all = modifiers ? modifiers : "";
  const size_t at = all.find("@im=");
  if (at == std::string::npos) return {};
  std::string name = all.substr(at + 4, all.find('@', at + 4) - (at + 4));
  return name == "none" || name == "local" ? std::string() : name;
}

// The units of `text` before its character `index` (an input method counts
// characters).
size_t UnitsBefore(std::u16string_view text, size_t index) {
  size_t unit = 0;
  for (size_t i = 0; i < index && unit < text.size(); ++i)
    unit += (text[unit] >= 0xD800 && text[unit] < 0xDC00 && unit + 1 < text.size()) ? 2 : 1;
  return unit;
}

std::u32string CharactersOf(std::u16string_view units) {
  std::u32string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
    out += c;
  }
  return out;
}

std::u16string UnitsOf(std::u32string_view characters) {
  std::u16string out;
  for (char32_t c : characters) out += Utf16Of(c);
  return out;
}

std::u16string TextOf(const XIMText* text) {
  if (!text) return {};
  if (text->encoding_is_wchar) {
    std::u16string out;
    for (const wchar_t* c = text->string.wide_char; c && *c; ++c) out += Utf16Of(static_cast<char32_t>(*c));
    return out;
  }
  return text->string.multi_byte ? core::Utf8ToUtf16(text->string.multi_byte) : std::u16string();
}

// A press of no key for the window: text the server committed.
Bool IsCommit(Display*, XEvent* event, XPointer window) {
  return event->type == KeyPress && event->xkey.keycode == 0 &&
         event->xkey.window == static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window));
}

bool SamePress(const XKeyEvent& a, const XKeyEvent& b) { return a.keycode == b.keycode && a.time == b.time; }

}  // namespace

unsigned long InputMethod::ChooseStyle(const unsigned long* offered, size_t count) {
  // On the spot first: the composition is the window's own; then over the
  // spot (the server's window at the caret), then at the root.
  const unsigned long preedits[] = {XIMPreeditCallbacks, XIMPreeditPosition, XIMPreeditNothing, XIMPreeditNone};
  const unsigned long statuses[] = {XIMStatusNothing, XIMStatusNone};
  for (unsigned long preedit : preedits)
    for (unsigned long status : statuses)
      for (size_t i = 0; i < count; ++i)
        if (offered[i] == (preedit | status)) return offered[i];
  return 0;
}

std::unique_ptr<InputMethod> InputMethod::Take(Display* display, ::Window window, long events, KeyDelivery deliver) {
  // The process's locale, as the user's session sets it, is the one the
  // input method composes in.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  const std::string server = ServerNamed(XSetLocaleModifiers(""));
  if (server.empty()) return nullptr;
  if (!XSupportsLocale()) {
    SayOnce(g_saidLocale, std::string("the X library does not support the locale \"") + (locale ? locale : "") +
                              "\": text composed with the input method \"" + server + "\" is off");
    return nullptr;
  }
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") != 0) {
    SayOnce(g_saidLocale, std::string("the locale \"") + (locale ? locale : "") +
                              "\" is not a UTF-8 one: text composed with the input method \"" + server +
                              "\" is off (set LANG to a UTF-8 locale, such as ko_KR.UTF-8 or ja_JP.UTF-8)");
    return nullptr;
  }
  auto method = std::unique_ptr<InputMethod>(new InputMethod(display, window, events, std::move(deliver), server));
  method->Open();
  if (!method->m_im)
    SayOnce(g_saidServer, "the input method \"" + server + "\" is not running: keys are typed as they are until it starts");
  return method;
}

InputMethod::InputMethod(Display* display, ::Window window, long events, KeyDelivery deliver, std::string server)
    : m_display(display), m_window(window), m_server(std::move(server)), m_events(events), m_deliver(std::move(deliver)) {}

void InputMethod::CheckServer() {
  if (!m_im) return;
  // A server holds the selection its name makes while it serves.
  const Atom serving = XInternAtom(m_display, ("@server=" + m_server).c_str(), False);
  if (XGetSelectionOwner(m_display, serving) != None) return;
  ServerGone();
}

void InputMethod::ServerGone() {
  // Gone without a word to the library, which would wait for its answer
  // to anything it is asked of it, for ever: nothing more goes to it, and
  // the window's keys are typed as they are from now on.
  m_dead = true;
  Gone();
}

InputMethod::~InputMethod() {
  if (m_dead) {
    // (what the library holds of a server gone is left to it)
    if (m_fontSet) XFreeFontSet(m_display, m_fontSet);
    return;
  }
  if (m_waiting) XUnregisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, &OnInstantiate, reinterpret_cast<XPointer>(this));
  if (m_ic) XDestroyIC(m_ic);
  if (m_im) XCloseIM(m_im);
  if (m_fontSet) XFreeFontSet(m_display, m_fontSet);
}

void InputMethod::Open() {
  m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
  if (!m_im) {
    // Taken when it comes (and again after it went).
    if (!m_waiting)
      m_waiting = XRegisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, &OnInstantiate,
                                                 reinterpret_cast<XPointer>(this));
    return;
  }
  XIMCallback destroy{reinterpret_cast<XPointer>(this), reinterpret_cast<XIMProc>(&OnDestroy)};
  XSetIMValues(m_im, XNDestroyCallback, &destroy, nullptr);
  // The library hears of a server that went away only when it next waits
  // for its answer, and then waits for ever: the window watches the
  // server's own window, whose going comes before any key typed after it.
  m_serverWindow = XGetSelectionOwner(m_display, XInternAtom(m_display, ("@server=" + m_server).c_str(), False));
  if (m_serverWindow) XSelectInput(m_display, m_serverWindow, StructureNotifyMask);
  XIMStyles* styles = nullptr;
  if (XGetIMValues(m_im, XNQueryInputStyle, &styles, nullptr) == nullptr && styles)
    m_style = ChooseStyle(styles->supported_styles, styles->count_styles);
  if (styles) XFree(styles);
  if (!m_style) {
    SayOnce(g_saidStyle, "the input method offers no way of composing this program takes: keys are typed as they are");
    XCloseIM(m_im);
    m_im = nullptr;
    return;
  }
  XIMCallback start{reinterpret_cast<XPointer>(this), reinterpret_cast<XIMProc>(&OnPreeditStart)};
  XIMCallback done{reinterpret_cast<XPointer>(this), reinterpret_cast<XIMProc>(&OnPreeditDone)};
  XIMCallback draw{reinterpret_cast<XPointer>(this), reinterpret_cast<XIMProc>(&OnPreeditDraw)};
  XIMCallback caret{reinterpret_cast<XPointer>(this), reinterpret_cast<XIMProc>(&OnPreeditCaret)};
  XPoint spot{0, 0};
  XVaNestedList preedit = nullptr;
  if (m_style & XIMPreeditCallbacks) {
    preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                  XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
  } else if (m_style & XIMPreeditPosition) {
    // The server draws the composition in its own window at the spot, in
    // a font set of the display's fonts.
    if (!m_fontSet) {
      char** missing = nullptr;
      int missingCount = 0;
      char* drawn = nullptr;
      m_fontSet = XCreateFontSet(m_display, "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,-*-*-*-*-*--16-*-*-*-*-*-*-*,*",
                                 &missing, &missingCount, &drawn);
      if (missing) XFreeStringList(missing);
    }
    preedit = m_fontSet ? XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, m_fontSet, nullptr)
                        : XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  }
  m_ic = preedit ? XCreateIC(m_im, XNInputStyle, m_style, XNClientWindow, m_window, XNFocusWindow, m_window,
                             XNPreeditAttributes, preedit, nullptr)
                 : XCreateIC(m_im, XNInputStyle, m_style, XNClientWindow, m_window, XNFocusWindow, m_window, nullptr);
  if (preedit) XFree(preedit);
  if (!m_ic) {
    SayOnce(g_saidStyle, "the input method refused an input context: keys are typed as they are");
    XCloseIM(m_im);
    m_im = nullptr;
    return;
  }
  long filtered = 0;
  if (XGetICValues(m_ic, XNFilterEvents, &filtered, nullptr) == nullptr) XSelectInput(m_display, m_window, m_events | filtered);
  m_spot = POINT{-1, -1};
  m_stateTold = true;
  m_focused = false;
  if (m_keyboard && m_composes) {
    XSetICFocus(m_ic);
    m_focused = true;
  }
}

void InputMethod::OnInstantiate(Display*, XPointer self, XPointer) {
  auto* method = reinterpret_cast<InputMethod*>(self);
  if (method->m_im) return;
  method->Open();
  if (method->m_im && method->m_waiting) {
    XUnregisterIMInstantiateCallback(method->m_display, nullptr, nullptr, nullptr, &OnInstantiate, self);
    method->m_waiting = false;
  }
}

// The server went away: its input method and context are no more (the
// library freed them). The keys it held are the window's again.
void InputMethod::OnDestroy(XIM, XPointer self, XPointer) { reinterpret_cast<InputMethod*>(self)->Gone(); }

void InputMethod::Gone() {
  m_im = nullptr;
  m_serverWindow = 0;
  m_ic = nullptr;
  m_focused = false;
  // What it was composing is kept, as typed so far.
  if (m_composing) win::ComposeInTurn(UnitsOf(m_preedit), true);
  m_preedit.clear();
  m_caret = 0;
  m_composing = m_endPending = false;
  // What it took and never answered is typed as it was.
  PassHeldBack();
  std::deque<WithServer> held;
  held.swap(m_withServer);
  for (WithServer& key : held) {
    if (key.answered) {
      if (!key.released) SendKey(VK_PROCESSKEY, true);
      continue;
    }
    m_deliver(key.press);
    if (key.release) m_deliver(*key.release);
  }
  if (!m_waiting && !m_dead)
    m_waiting = XRegisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, &OnInstantiate,
                                               reinterpret_cast<XPointer>(this));
}

bool InputMethod::Filter(XEvent& event) {
  if (m_dead) return false;
  const bool press = event.type == KeyPress && event.xkey.keycode != 0;
  if (event.type == DestroyNotify && m_im && m_serverWindow && event.xdestroywindow.window == m_serverWindow) {
    ServerGone();
    return true;
  }
  // A press is the server's before the library forwards it: the library
  // may read the server's answer to it before it returns.
  const bool forwarding = press && m_ic;
  if (forwarding) {
    m_withServer.push_back(WithServer{event.xkey, false, false, std::nullopt});
    // A server that never answers keeps no more than a few.
    if (m_withServer.size() > 64) m_withServer.pop_front();
  }
  // (the library's own events too: a server coming, its messages)
  const bool filtered = XFilterEvent(&event, None);
  // Not taken (a press the server gave back, or one the context does not
  // take): the window's own, and the record made above goes.
  if (forwarding && !filtered && !m_withServer.empty() && SamePress(m_withServer.back().press, event.xkey) &&
      !m_withServer.back().answered)
    m_withServer.pop_back();
  return filtered;
}

void InputMethod::Key(const XKeyEvent& key) {
  if (key.type == KeyPress && key.keycode == 0) {
    // A press of no key: the text the server committed.
    if (!m_ic) return;
    XKeyEvent event = key;
    std::vector<char> buffer(64);
    KeySym symbol = NoSymbol;
    Status status = 0;
    int length = Xutf8LookupString(m_ic, &event, buffer.data(), static_cast<int>(buffer.size()), &symbol, &status);
    if (status == XBufferOverflow) {
      buffer.resize(static_cast<size_t>(length) + 1);
      length = Xutf8LookupString(m_ic, &event, buffer.data(), static_cast<int>(buffer.size()), &symbol, &status);
    }
    if ((status == XLookupChars || status == XLookupBoth) && length > 0)
      Commit(core::Utf8ToUtf16(std::string_view(buffer.data(), static_cast<size_t>(length))));
    return;
  }
  // Keys come after what was composed before them. The library puts what
  // the server sends back at the front of the queue, each in turn: a key
  // it gave back after committing text stands before that text there.
  if (m_composing || m_endPending) {
    XEvent commit;
    if (XCheckIfEvent(m_display, &commit, &IsCommit, reinterpret_cast<XPointer>(m_window))) Key(commit.xkey);
  }
  if (m_endPending && m_heldBack.empty()) EndIfEmptied();
  if (key.type == KeyPress) {
    auto given = std::find_if(m_withServer.begin(), m_withServer.end(),
                              [&](const WithServer& w) { return SamePress(w.press, key); });
    if (given == m_withServer.end()) {
      Pass(key, false);
      return;
    }
    // Given back: the presses before it the server took silently (their
    // releases with them), or answered.
    for (auto it = m_withServer.begin(); it != given; ++it)
      if (it->answered && !it->released) SendKey(VK_PROCESSKEY, true);
    WithServer back = *given;
    m_withServer.erase(m_withServer.begin(), given + 1);
    if (back.answered && !back.released) SendKey(VK_PROCESSKEY, true);
    Pass(key, m_composing);
    // Its release came while it was with the server, or went up as the
    // input method's key: the key goes up now.
    if (back.release) Pass(*back.release, false);
    else if (back.released) {
      XKeyEvent up = key;
      up.type = KeyRelease;
      Pass(up, false);
    }
    return;
  }
  // A release: after its press, wherever that is.
  for (auto it = m_withServer.rbegin(); it != m_withServer.rend(); ++it) {
    if (it->press.keycode != key.keycode || it->released || it->release) continue;
    if (it->answered) {
      SendKey(VK_PROCESSKEY, true);
      it->released = true;
    } else {
      it->release = key;
    }
    return;
  }
  Pass(key, false);
}

void InputMethod::Pass(const XKeyEvent& key, bool heldWhileComposing) {
  if (m_heldBack.empty() && !heldWhileComposing) {
    m_deliver(key);
    return;
  }
  if (m_heldBack.empty()) m_heldSince = std::chrono::steady_clock::now();
  m_heldBack.push_back(key);
}

void InputMethod::PassHeldBack() {
  std::deque<XKeyEvent> held;
  held.swap(m_heldBack);
  for (const XKeyEvent& key : held) m_deliver(key);
}

// The server answered a press it took: it composed. The program hears the
// input method's key before what it composed (a grid opens its editor on
// it), and its release once the key is up. The answer is the newest
// press's the server holds (it answers in turn, and a press it takes with
// no answer, such as its own switch to Hangul, would otherwise take the
// answer of the next); the unanswered presses before it were taken
// silently.
void InputMethod::Answered() {
  auto newest = std::find_if(m_withServer.rbegin(), m_withServer.rend(), [](const WithServer& w) { return !w.answered; });
  if (newest == m_withServer.rend()) return;
  const size_t at = static_cast<size_t>(m_withServer.rend() - newest) - 1;
  std::deque<WithServer> kept;
  for (size_t i = 0; i < m_withServer.size(); ++i)
    if (i >= at || m_withServer[i].answered) kept.push_back(m_withServer[i]);
  m_withServer.swap(kept);
  for (WithServer& key : m_withServer)
    if (!key.answered) {
      key.answered = true;
      break;
    }
  SendKey(VK_PROCESSKEY, false);
}

void InputMethod::Commit(std::u16string_view text) {
  Answered();
  m_endPending = false;
  win::ComposeInTurn(text, true);
  m_composing = false;
  // A release that came while the key was with the server goes up after,
  // and the keys that waited for the text.
  DeliverHeld();
  PassHeldBack();
  // What the server still composes after its commit (the next syllable's
  // first jamo) is a composition of its own.
  if (!m_preedit.empty()) {
    const std::u16string composing = UnitsOf(m_preedit);
    win::ComposeInTurn(composing, false, UnitsBefore(composing, m_caret));
    m_composing = true;
  }
}

void InputMethod::DeliverHeld() {
  for (WithServer& key : m_withServer)
    if (key.answered && !key.released && key.release) {
      SendKey(VK_PROCESSKEY, true);
      key.released = true;
      key.release.reset();
    }
}

void InputMethod::EndIfEmptied() {
  m_endPending = false;
  if (!m_composing || !m_preedit.empty()) return;
  win::ComposeInTurn(u"", true);
  m_composing = false;
}

void InputMethod::Settle() {
  if (!m_heldBack.empty()) {
    // No text came for the keys held back: they go as they are.
    if (std::chrono::steady_clock::now() - m_heldSince < kHeldBack) return;
    EndIfEmptied();
    PassHeldBack();
  }
  if (m_endPending) EndIfEmptied();
}

void InputMethod::Focus(bool keyboard, bool composes) {
  m_keyboard = keyboard;
  m_composes = composes;
  if (!m_ic) return;
  const bool focus = keyboard && composes;
  if (focus == m_focused) return;
  m_focused = focus;
  if (focus) XSetICFocus(m_ic);
  else XUnsetICFocus(m_ic);
}

void InputMethod::SpotAt(POINT baseline) {
  if (!m_ic || !(m_style & XIMPreeditPosition)) return;
  if (baseline.x == m_spot.x && baseline.y == m_spot.y) return;
  m_spot = baseline;
  XPoint spot{static_cast<short>(baseline.x), static_cast<short>(baseline.y)};
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(m_ic, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

void InputMethod::Reset() {
  if (!m_ic) return;
  m_resetting = true;
  if (char* dropped = Xutf8ResetIC(m_ic)) XFree(dropped);
  m_resetting = false;
  m_preedit.clear();
  m_caret = 0;
  m_composing = m_endPending = false;
}

void InputMethod::NativeInput(bool native) {
  if (!m_ic || !m_stateTold) return;
  XVaNestedList preedit = XVaCreateNestedList(
      0, XNPreeditState, static_cast<XIMPreeditState>(native ? XIMPreeditEnable : XIMPreeditDisable), nullptr);
  // A server that does not take it keeps its own state; the control keeps
  // the one it asked for.
  m_stateTold = XSetICValues(m_ic, XNPreeditAttributes, preedit, nullptr) == nullptr;
  XFree(preedit);
}

int InputMethod::OnPreeditStart(XIC, XPointer, XPointer) {
  return -1;  // no limit on the composition's length
}

void InputMethod::OnPreeditDone(XIC, XPointer self, XPointer) {
  auto* method = reinterpret_cast<InputMethod*>(self);
  if (method->m_resetting) return;
  method->m_preedit.clear();
  method->m_caret = 0;
  if (method->m_composing) method->m_endPending = true;
}

void InputMethod::OnPreeditDraw(XIC, XPointer self, XPointer data) {
  auto* method = reinterpret_cast<InputMethod*>(self);
  const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
  if (method->m_resetting || !draw) return;
  std::u32string& preedit = method->m_preedit;
  const size_t first = std::min<size_t>(static_cast<size_t>(std::max(draw->chg_first, 0)), preedit.size());
  const size_t length = std::min<size_t>(static_cast<size_t>(std::max(draw->chg_length, 0)), preedit.size() - first);
  preedit.replace(first, length, CharactersOf(TextOf(draw->text)));
  method->m_caret = std::min<size_t>(static_cast<size_t>(std::max(draw->caret, 0)), preedit.size());
  if (preedit.empty()) {
    // Emptied: a commit may follow (it ends the composition with its
    // text), or nothing (the last jamo taken back).
    if (method->m_composing) method->m_endPending = true;
    return;
  }
  method->Answered();
  method->m_endPending = false;
  const std::u16string text = UnitsOf(preedit);
  win::ComposeInTurn(text, false, UnitsBefore(text, method->m_caret));
  method->m_composing = true;
  method->DeliverHeld();
}

void InputMethod::OnPreeditCaret(XIC, XPointer self, XPointer data) {
  auto* method = reinterpret_cast<InputMethod*>(self);
  auto* caret = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(data);
  if (method->m_resetting || !caret) return;
  // Only the caret's moves to a place are followed (the server says
  // where it put it).
  if (caret->direction == XIMAbsolutePosition)
    method->m_caret = std::min<size_t>(static_cast<size_t>(std::max(caret->position, 0)), method->m_preedit.size());
  caret->position = static_cast<int>(method->m_caret);
}

}  // namespace folio::desktop
