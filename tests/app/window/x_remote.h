#pragma once
// XRemote: acts on another process's window on an X display the way a user and a window
// manager would: moves the mouse and presses its left button or a key (XTest), resizes the window,
// and asks it to close (WM_DELETE_WINDOW). libX11 and libXtst are opened at run time, so the
// tests build without their development files; Error() says what is missing.
#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace RacerTesting {

class XRemote {
 public:
  using XWindow = unsigned long;

  explicit XRemote(const std::string& display) {
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11_ || !xtst_) {
      error_ = "libX11.so.6 or libXtst.so.6 cannot be loaded";
      return;
    }
    if (!Bind(openDisplay_, x11_, "XOpenDisplay") || !Bind(closeDisplay_, x11_, "XCloseDisplay") ||
        !Bind(defaultRoot_, x11_, "XDefaultRootWindow") || !Bind(queryTree_, x11_, "XQueryTree") ||
        !Bind(fetchName_, x11_, "XFetchName") || !Bind(free_, x11_, "XFree") || !Bind(resize_, x11_, "XResizeWindow") ||
        !Bind(sync_, x11_, "XSync") || !Bind(internAtom_, x11_, "XInternAtom") ||
        !Bind(sendEvent_, x11_, "XSendEvent") || !Bind(translate_, x11_, "XTranslateCoordinates") ||
        !Bind(motion_, xtst_, "XTestFakeMotionEvent") || !Bind(button_, xtst_, "XTestFakeButtonEvent") ||
        !Bind(keysym_, x11_, "XStringToKeysym") || !Bind(keycode_, x11_, "XKeysymToKeycode") ||
        !Bind(key_, xtst_, "XTestFakeKeyEvent")) {
      error_ = "an Xlib or XTest function is missing";
      return;
    }
    display_ = openDisplay_(display.c_str());
    if (!display_) error_ = "cannot connect to the X display " + display;
  }
  ~XRemote() {
    if (display_) closeDisplay_(display_);
    if (xtst_) ::dlclose(xtst_);
    if (x11_) ::dlclose(x11_);
  }
  XRemote(const XRemote&) = delete;
  XRemote& operator=(const XRemote&) = delete;

  bool Ready() const { return display_ != nullptr; }
  const std::string& Error() const { return error_; }

  // The top-level window of that title, waiting up to timeout for it to appear; 0 if none.
  XWindow WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      if (XWindow found = FindBelow(defaultRoot_(display_), title, 0)) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
  }

  // Moves the mouse to a point of the window (from its top left) and presses or releases the
  // left button there.
  void LeftButton(XWindow window, int x, int y, bool down) {
    int rootX = 0, rootY = 0;
    XWindow child = 0;
    translate_(display_, window, defaultRoot_(display_), x, y, &rootX, &rootY, &child);
    motion_(display_, -1, rootX, rootY, 0);
    button_(display_, 1, down ? 1 : 0, 0);
    sync_(display_, 0);
  }

  // Presses and releases a key (an X keysym name such as "F9") with the mouse over the
  // window, which then has the keyboard focus.
  void TapKey(XWindow window, const char* keysymName) {
    int rootX = 0, rootY = 0;
    XWindow child = 0;
    translate_(display_, window, defaultRoot_(display_), 10, 10, &rootX, &rootY, &child);
    motion_(display_, -1, rootX, rootY, 0);
    const unsigned code = keycode_(display_, keysym_(keysymName));
    key_(display_, code, 1, 0);
    key_(display_, code, 0, 0);
    sync_(display_, 0);
  }

  void Resize(XWindow window, unsigned width, unsigned height) {
    resize_(display_, window, width, height);
    sync_(display_, 0);
  }

  // What a window manager sends when the user closes the window.
  void RequestClose(XWindow window) {
    ClientMessage message{};
    message.type = kClientMessage;
    message.window = window;
    message.messageType = internAtom_(display_, "WM_PROTOCOLS", 0);
    message.format = 32;
    message.data[0] = static_cast<long>(internAtom_(display_, "WM_DELETE_WINDOW", 0));
    message.data[1] = 0;  // CurrentTime
    Event event{};
    std::memcpy(&event, &message, sizeof message);
    sendEvent_(display_, window, 0, 0, &event);
    sync_(display_, 0);
  }

 private:
  struct Display;
  static constexpr int kClientMessage = 33;
  // Xlib's XClientMessageEvent and XEvent, laid out as Xlib lays them out.
  struct ClientMessage {
    int type;
    unsigned long serial;
    int sendEvent;
    Display* display;
    XWindow window;
    unsigned long messageType;
    int format;
    long data[5];
  };
  union Event {
    int type;
    long pad[24];
  };
  static_assert(sizeof(ClientMessage) <= sizeof(Event));

  template <class F>
  static bool Bind(F& function, void* library, const char* name) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
  }

  XWindow FindBelow(XWindow window, const std::string& title, int depth) {
    char* name = nullptr;
    if (fetchName_(display_, window, &name) && name) {
      const bool match = title == name;
      free_(name);
      if (match) return window;
    }
    if (depth > 3) return 0;
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!queryTree_(display_, window, &root, &parent, &children, &count)) return 0;
    XWindow found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = FindBelow(children[i], title, depth + 1);
    if (children) free_(children);
    return found;
  }

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  Display* display_ = nullptr;
  std::string error_;
  Display* (*openDisplay_)(const char*) = nullptr;
  int (*closeDisplay_)(Display*) = nullptr;
  XWindow (*defaultRoot_)(Display*) = nullptr;
  unsigned long (*keysym_)(const char*) = nullptr;
  unsigned char (*keycode_)(Display*, unsigned long) = nullptr;
  int (*key_)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*queryTree_)(Display*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*) = nullptr;
  int (*fetchName_)(Display*, XWindow, char**) = nullptr;
  int (*free_)(void*) = nullptr;
  int (*resize_)(Display*, XWindow, unsigned, unsigned) = nullptr;
  int (*sync_)(Display*, int) = nullptr;
  unsigned long (*internAtom_)(Display*, const char*, int) = nullptr;
  int (*sendEvent_)(Display*, XWindow, int, long, Event*) = nullptr;
  int (*translate_)(Display*, XWindow, XWindow, int, int, int*, int*, XWindow*) = nullptr;
  int (*motion_)(Display*, int, int, int, unsigned long) = nullptr;
  int (*button_)(Display*, unsigned, int, unsigned long) = nullptr;
};

}  // namespace RacerTesting
