#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstddef>
#include <thread>

namespace folio::host::testing {

namespace {
Display* D(void* display) { return static_cast<Display*>(display); }
// Reading a window that went away is an error the test sees as a failed read.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::unique_ptr<XDisplay> XDisplay::Open(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return nullptr;
  XSetErrorHandler(&IgnoreErrors);
  return std::unique_ptr<XDisplay>(new XDisplay(display));
}

XDisplay::~XDisplay() { XCloseDisplay(D(m_display)); }

unsigned long XDisplay::FindWindow(const std::string& title) {
  Display* d = D(m_display);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  unsigned long found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool XDisplay::Capture(unsigned long window, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  Display* d = D(m_display);
  XSync(d, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, window, &attributes)) return false;
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  width = attributes.width;
  height = attributes.height;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    const char* line = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < width; ++x) {
      std::uint32_t value = 0;
      if (direct) {
        const auto* p = reinterpret_cast<const unsigned char*>(line) + static_cast<size_t>(x) * 4;
        value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16;
      } else {
        value = static_cast<std::uint32_t>(XGetPixel(image, x, y));
      }
      row[x] = value & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

void XDisplay::Resize(unsigned long window, int width, int height) {
  XResizeWindow(D(m_display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(D(m_display));
}

unsigned long XDisplay::MakeWindow() {
  Display* d = D(m_display);
  const int screen = DefaultScreen(d);
  ::Window window = XCreateSimpleWindow(d, RootWindow(d, screen), DisplayWidth(d, screen) - 100,
                                        DisplayHeight(d, screen) - 100, 100, 100, 0, BlackPixel(d, screen),
                                        WhitePixel(d, screen));
  XMapWindow(d, window);
  XSync(d, False);
  return window;
}

bool XDisplay::Focus(unsigned long window, std::chrono::milliseconds patience) {
  Display* d = D(m_display);
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Focus on a window not yet viewable is refused (BadMatch), and the
    // program would never hear of the keyboard coming or going.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable) {
      XSetInputFocus(d, window, RevertToParent, CurrentTime);
      XSync(d, False);
      ::Window focused = 0;
      int revert = 0;
      XGetInputFocus(d, &focused, &revert);
      if (focused == window) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool XDisplay::ServesInputMethod(const std::string& name) {
  Display* d = D(m_display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool serves = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "XIM_SERVERS", False), 0, 1024, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* servers = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !serves; ++i) {
      char* atom = XGetAtomName(d, servers[i]);
      serves = atom && std::string(atom) == "@server=" + name;
      if (atom) XFree(atom);
    }
  }
  if (data) XFree(data);
  return serves;
}

void XDisplay::AskToClose(unsigned long window) {
  Display* d = D(m_display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &event);
  XFlush(d);
}

void XDisplay::Destroy(unsigned long window) {
  XDestroyWindow(D(m_display), window);
  XFlush(D(m_display));
}

std::optional<std::string> XDisplay::ReadClipboard() {
  Display* d = D(m_display);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False),
             into = XInternAtom(d, "FOLIO_TEST_CLIPBOARD", False);
  const ::Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(d, clipboard, utf8, into, window, CurrentTime);
  XFlush(d);
  std::optional<std::string> text;
  XEvent event;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < until) {
    if (XCheckTypedWindowEvent(d, window, SelectionNotify, &event)) {
      answered = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (answered && event.xselection.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data)
      text = std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
  }
  XDestroyWindow(d, window);
  return text;
}

std::unique_ptr<ClipboardHolder> ClipboardHolder::Hold(const std::string& display, const std::string& text) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return nullptr;
  std::unique_ptr<ClipboardHolder> holder(new ClipboardHolder);
  holder->m_display = d;
  holder->m_text = text;
  holder->m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  XSetSelectionOwner(d, clipboard, holder->m_window, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != holder->m_window) return nullptr;
  XFlush(d);
  holder->m_thread = std::thread([h = holder.get()] { h->Serve(); });
  return holder;
}

ClipboardHolder::~ClipboardHolder() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_display) {
    XDestroyWindow(D(m_display), m_window);
    XCloseDisplay(D(m_display));
  }
}

void ClipboardHolder::Serve() {
  Display* d = D(m_display);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  while (!m_stop) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& r = event.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.display = d;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      reply.property = None;
      if (r.target == utf8) {
        XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
        reply.property = r.property;
        ++m_requests;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      XFlush(d);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace folio::host::testing
