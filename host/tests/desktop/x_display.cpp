#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>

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

}  // namespace folio::host::testing
