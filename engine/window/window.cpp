#include "engine/window/window.h"

#include <cstdio>

#include "engine/console/debug_console.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#endif

#include "engine/core/world.h"
#include "engine/render/gl/gl_api.h"

namespace Engine {
namespace {

int g_glfwUsers = 0;  // windows open; GLFW is shut down with the last one

void OnGlfwError(int code, const char* text) { std::fprintf(stderr, "[WARN] Window: GLFW error %d: %s\n", code, text); }

GLFWwindow* TryCreate(const WindowOptions& o, bool es) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, o.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
#ifdef __EMSCRIPTEN__
  // An opaque canvas: the blend leaves alpha below one where transparent things were drawn,
  // and the page would show through there.
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
#endif
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  if (es) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  } else {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  }
  return glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
}

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {

constexpr const char* kCanvas = "#canvas";
// The longer side of the canvas in pixels at most: a large high-density screen would
// otherwise ask the GPU for several times the pixels a phone draws.
constexpr double kMaxCanvasSide = 2560.0;

}  // namespace

// The page's pointer events, turned into the one finger.
struct WebEvents {
  static EM_BOOL MouseDown(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<Window*>(user);
    if (e->button != 0) return EM_FALSE;
    self->SetFinger(true, self->FromPage(e->targetX, e->targetY));
    return EM_TRUE;  // no text selection or focus change from a press on the game
  }
  static EM_BOOL MouseMove(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<Window*>(user);
    if (self->touchId_ >= 0) return EM_FALSE;
    self->fingerAt_ = self->FromPage(e->targetX, e->targetY);
    if (self->world_) self->world_->GetInput().MovePointer(self->fingerAt_);
    return EM_FALSE;
  }
  static EM_BOOL MouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<Window*>(user);
    if (e->button == 0 && self->touchId_ < 0) self->SetFinger(false, self->FromPage(e->targetX, e->targetY));
    return EM_FALSE;
  }
  // A release outside the canvas reaches only the page: lift the finger where it was last.
  static EM_BOOL PageMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<Window*>(user);
    if (e->button == 0 && self->touchId_ < 0) self->SetFinger(false, self->fingerAt_);
    return EM_FALSE;
  }
  static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* user) {
    auto* self = static_cast<Window*>(user);
    self->touchId_ = -1;
    self->SetFinger(false, self->fingerAt_);
    return EM_FALSE;
  }
  // The first touch on the canvas is the finger; while it lasts, others are ignored. When it
  // ends with another still down, that one carries on as the finger without a release.
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<Window*>(user);
    const EmscriptenTouchPoint* finger = nullptr;
    const EmscriptenTouchPoint* other = nullptr;  // a touch still down, for a hand-over
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (t.identifier == self->touchId_ || (self->touchId_ < 0 && t.isChanged && type == EMSCRIPTEN_EVENT_TOUCHSTART))
        finger = finger ? finger : &t;
      else if (!t.isChanged && t.onTarget)
        other = other ? other : &t;
    }
    if (!finger) return EM_TRUE;
    const glm::vec2 at = self->FromPage(finger->targetX, finger->targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        if (self->touchId_ < 0) {
          self->touchId_ = finger->identifier;
          self->SetFinger(true, at);
        }
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        self->fingerAt_ = at;
        if (self->world_) self->world_->GetInput().MovePointer(at);
        break;
      default:  // end or cancel
        if (!finger->isChanged) break;
        if (other) {
          self->touchId_ = other->identifier;
          self->fingerAt_ = self->FromPage(other->targetX, other->targetY);
          if (self->world_) self->world_->GetInput().MovePointer(self->fingerAt_);
        } else {
          self->touchId_ = -1;
          self->SetFinger(false, at);
        }
        break;
    }
    return EM_TRUE;  // no scrolling or zooming, and no mouse events made up from the touch
  }
};

void Window::SyncCanvasSize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  if (cssWidth < 1 || cssHeight < 1) return;  // hidden or not laid out yet: keep the last size
  double scale = emscripten_get_device_pixel_ratio();
  if (!(scale > 0)) scale = 1;
  scale = std::min(scale, kMaxCanvasSide / std::max(cssWidth, cssHeight));
  const glm::ivec2 wanted{std::max(1, int(std::lround(cssWidth * scale))),
                          std::max(1, int(std::lround(cssHeight * scale)))};
  if (wanted == canvasSize_) return;
  canvasSize_ = wanted;
  emscripten_set_canvas_element_size(kCanvas, wanted.x, wanted.y);
  if (world_) world_->GetInput().SetScreenSize(glm::vec2(wanted));
  glViewport(0, 0, wanted.x, wanted.y);
}

glm::vec2 Window::FromPage(double x, double y) const {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const glm::vec2 fb(canvasSize_);
  const float sx = cssWidth > 0 ? float(fb.x / cssWidth) : 1.f, sy = cssHeight > 0 ? float(fb.y / cssHeight) : 1.f;
  return {float(x) * sx, fb.y - float(y) * sy};
}

void Window::SetFinger(bool down, glm::vec2 position) {
  fingerAt_ = position;
  if (down == fingerDown_) return;
  fingerDown_ = down;
  if (world_) world_->GetInput().PushPointer(down, position);
}
#endif

Window::Window() = default;
Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
  if (window_) return true;
  glfwSetErrorCallback(OnGlfwError);
  if (g_glfwUsers == 0 && !glfwInit()) {
    std::fprintf(stderr, "[ERROR] Window: GLFW cannot start (is there a display? set DISPLAY or run under Xvfb)\n");
    return false;
  }
  ++g_glfwUsers;
#ifdef __EMSCRIPTEN__
  // The browser offers WebGL 2, which is OpenGL ES 3.0.
  window_ = TryCreate(options, true);
  es_ = true;
#else
  window_ = options.forceEs ? nullptr : TryCreate(options, false);
  es_ = false;
  if (!window_) {
    if (!options.forceEs) std::fprintf(stderr, "[INFO] Window: no GL 3.3 core context; trying OpenGL ES 3.0\n");
    window_ = TryCreate(options, true);
    es_ = true;
  }
#endif
  if (!window_) {
    std::fprintf(stderr, "[ERROR] Window: no window with a GL 3.3 or GLES 3.0 context could be made\n");
    if (--g_glfwUsers == 0) glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(options.vsync ? 1 : 0);
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, OnKey);
#ifdef __EMSCRIPTEN__
  emscripten_set_mousedown_callback(kCanvas, this, false, WebEvents::MouseDown);
  emscripten_set_mousemove_callback(kCanvas, this, false, WebEvents::MouseMove);
  emscripten_set_mouseup_callback(kCanvas, this, false, WebEvents::MouseUp);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, WebEvents::PageMouseUp);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, WebEvents::Blur);
  emscripten_set_touchstart_callback(kCanvas, this, false, WebEvents::Touch);
  emscripten_set_touchmove_callback(kCanvas, this, false, WebEvents::Touch);
  emscripten_set_touchend_callback(kCanvas, this, false, WebEvents::Touch);
  emscripten_set_touchcancel_callback(kCanvas, this, false, WebEvents::Touch);
  SyncCanvasSize();
#else
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursorPos);
  glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
#endif
  return true;
}

void Window::Close() {
  if (!window_) return;
#ifdef __EMSCRIPTEN__
  // A null callback takes this window's listener off again.
  emscripten_set_mousedown_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_mouseup_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_touchstart_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, false, nullptr);
#endif
  glfwDestroyWindow(window_);
  window_ = nullptr;
  if (--g_glfwUsers == 0) glfwTerminate();
}

bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }

void Window::RequestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::Attach(World* world) {
  world_ = world;
  if (world_ && window_) {
    glm::ivec2 fb = FramebufferSize();
    world_->GetInput().SetScreenSize(glm::vec2(fb));
  }
}

void Window::PollEvents() {
  glfwPollEvents();
#ifdef __EMSCRIPTEN__
  SyncCanvasSize();
#endif
}

void Window::SwapBuffers() {
  if (window_) glfwSwapBuffers(window_);
}

glm::ivec2 Window::FramebufferSize() const {
#ifdef __EMSCRIPTEN__
  if (window_) return canvasSize_;
#endif
  int w = 0, h = 0;
  if (window_) glfwGetFramebufferSize(window_, &w, &h);
  return {w, h};
}

glm::vec2 Window::ToScreen(double x, double y) const {
  // Cursor positions come in window coordinates from the top left; the game reads
  // frame-buffer pixels from the bottom left (the two differ on high-density screens).
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  glm::ivec2 fb = FramebufferSize();
  float sx = ww > 0 ? float(fb.x) / ww : 1.f, sy = wh > 0 ? float(fb.y) / wh : 1.f;
  return {float(x) * sx, float(fb.y) - float(y) * sy};
}

// The backquote key opens and closes the debug console, where the run has one; the key
// listener hears every press first.
void Window::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  if (!self || !self->world_ || action != GLFW_PRESS) return;
  const WindowKey which = key == GLFW_KEY_GRAVE_ACCENT ? WindowKey::ConsoleToggle
                          : key == GLFW_KEY_F9         ? WindowKey::SaveReplay
                                                       : WindowKey::Other;
  if (self->keyListener_) self->keyListener_(which);
  if (which != WindowKey::ConsoleToggle) return;
  if (auto* console = self->world_->FindSystem<Console::DebugConsole>()) console->ToggleVisible();
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  if (!self || !self->world_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  if (action == GLFW_PRESS) self->world_->GetInput().PushPointer(true, self->ToScreen(x, y));
  if (action == GLFW_RELEASE) self->world_->GetInput().PushPointer(false, self->ToScreen(x, y));
}

void Window::OnCursorPos(GLFWwindow* w, double x, double y) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  if (self && self->world_) self->world_->GetInput().MovePointer(self->ToScreen(x, y));
}

void Window::OnFramebufferSize(GLFWwindow* w, int width, int height) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  // A minimised window reports zero; keep the last real size so cameras stay sane.
  if (width <= 0 || height <= 0) return;
  if (self->world_) self->world_->GetInput().SetScreenSize(glm::vec2(width, height));
  glViewport(0, 0, width, height);
}

}  // namespace Engine
