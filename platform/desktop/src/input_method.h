// The X input method of the user's session (XIM) for a window on the
// desktop: the server that XMODIFIERS names (uim, fcitx, ibus...), in the
// process's locale, with an input context for the window, focused while the
// window has the keyboard.
//
// What the server composes reaches the window layer's focus window as an
// input method's messages (win::ComposeInTurn, in turn with the keys):
// composed on the spot where the server offers it (its preedit becomes the
// composition, which edits show underlined), over the spot or at the
// bottom of the screen where it offers only those (its window at the
// caret); committed text is the composition's result. A key the server
// takes reaches the program as the input method's key (VK_PROCESSKEY)
// before what it composed, as a grid's editor opens on it; the keys it lets
// through come in the order they were typed, each release after its press.
// A server that is not there, or goes away, leaves the keys as they are
// (and is taken when it comes).
//
// Used on the window's thread, from desktop_window.cpp; Xlib's names are
// kept out of the window layer's headers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/windef.h"

// Xlib last: its macros (None, Status, Bool...) are not ours.
#include <X11/Xlib.h>

namespace folio::desktop {

// A character as UTF-16 (a surrogate pair past the basic plane).
std::u16string Utf16Of(char32_t c);
// A key of the window layer pressed or released, as from the keyboard.
void SendKey(BYTE vk, bool up);

class InputMethod {
 public:
  // A key event the window hands to the window layer as it always did.
  using KeyDelivery = std::function<void(const XKeyEvent& key)>;

  // The session's input method for `window` on `display`, whose events
  // the window asks for with `events` (the input method adds those it
  // needs); null when there is none to take: XMODIFIERS names no server,
  // or the locale cannot compose (why is said once on standard error).
  static std::unique_ptr<InputMethod> Take(Display* display, ::Window window, long events, KeyDelivery deliver);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // Each event of the display, first: true when it was the input method's
  // (a key the server takes, its own messages), and the window does
  // nothing more with it.
  bool Filter(XEvent& event);
  // A key event the server did not take, or gave back: delivered in turn
  // (a press it gave back, a release after its press), or the text it
  // committed (a press of no key).
  void Key(const XKeyEvent& key);
  // The events waiting were taken: a composition the server emptied and
  // ended with nothing committed ends in the window.
  void Settle();
  // The window took the keyboard or lost it; `composes`: whether the
  // window layer's focus window takes an input method at all (one with no
  // input context, a password's, types its keys as they are).
  void Focus(bool keyboard, bool composes);
  // Where the caret is in the window: the server's own preedit window
  // (over the spot) shows there. `baseline` in the window's pixels.
  void SpotAt(POINT baseline);
  // Whether the server draws the composition in a window of its own at
  // the spot.
  bool OverTheSpot() const { return m_ic && (m_style & XIMPreeditPosition); }
  // The display refused a request to another program's window: when the
  // server is no longer there, the input method is let go as it went.
  void CheckServer();
  // A control completed or cancelled the composition itself: what the
  // server composed is dropped.
  void Reset();
  // A control switched native input on or off: told to the server where
  // it takes that (XNPreeditState); otherwise the control's own state.
  void NativeInput(bool native);

  // The styles a server offers, the one taken: on the spot, over the spot,
  // at the root; with the status shown nowhere or by the server. 0: none
  // of them.
  static unsigned long ChooseStyle(const unsigned long* offered, size_t count);

 private:
  InputMethod(Display* display, ::Window window, long events, KeyDelivery deliver, std::string server);
  void Open();
  void Gone();
  void ServerGone();
  void Answered();
  void Commit(std::u16string_view text);
  void EndIfEmptied();
  void DeliverHeld();
  // A key event for the window, after those held back before it.
  void Pass(const XKeyEvent& key, bool heldWhileComposing);
  void PassHeldBack();

  static void OnInstantiate(Display* display, XPointer self, XPointer);
  static void OnDestroy(XIM im, XPointer self, XPointer);
  static int OnPreeditStart(XIC ic, XPointer self, XPointer);
  static void OnPreeditDone(XIC ic, XPointer self, XPointer);
  static void OnPreeditDraw(XIC ic, XPointer self, XPointer data);
  static void OnPreeditCaret(XIC ic, XPointer self, XPointer data);

  Display* m_display;
  ::Window m_window;
  std::string m_server;  // as XMODIFIERS names it
  long m_events;
  KeyDelivery m_deliver;
  XIM m_im = nullptr;
  ::Window m_serverWindow = 0;  // the server's, watched for its going
  XIC m_ic = nullptr;
  XFontSet m_fontSet = nullptr;
  unsigned long m_style = 0;
  bool m_dead = false;        // the server went away unseen by the library: nothing more goes to it
  bool m_waiting = false;     // for a server to come (XRegisterIMInstantiateCallback)
  bool m_keyboard = false;    // the window has the keyboard
  bool m_composes = true;     // the focus window takes an input method
  bool m_focused = false;     // the input context is focused
  bool m_resetting = false;   // what the server says while it is reset is not the window's
  bool m_stateTold = true;    // the server takes XNPreeditState (until it refuses it)
  POINT m_spot{-1, -1};

  // What the server composes (in characters, as it counts), and whether
  // the window layer has a composition of ours under way.
  std::u32string m_preedit;
  size_t m_caret = 0;
  bool m_composing = false;
  bool m_endPending = false;  // emptied: ends unless a commit comes

  // Presses the server took and has not given back, oldest first: each is
  // answered (composed: VK_PROCESSKEY went down), given back, or passed
  // over by an answer to a later one (taken silently). A release whose
  // press is still there waits with it.
  struct WithServer {
    XKeyEvent press;
    bool answered = false;
    bool released = false;  // VK_PROCESSKEY went up
    std::optional<XKeyEvent> release;
  };
  std::deque<WithServer> m_withServer;
  // A key the server gave back while it still composed (a space, Tab,
  // Enter) commits what it composed, and the server may send that text
  // after the key: the key, and the key events after it, wait for the text
  // (or the next answer, at most kHeldBack).
  static constexpr std::chrono::milliseconds kHeldBack{500};
  std::deque<XKeyEvent> m_heldBack;
  std::chrono::steady_clock::time_point m_heldSince;
};

}  // namespace folio::desktop
