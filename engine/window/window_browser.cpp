// The browser back-end of Window: WebGL 2 on the page's canvas (#canvas), laid out by the
// page. The canvas gets as many pixels as its CSS box shows times the device pixel ratio;
// the mouse and touches on it are read from the page's own events and become the one finger;
// while the page is hidden the game's time stands still.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/render/gl/gl_api.h"
#include "engine/ui/layout_report.h"
#include "engine/window/window.h"

namespace Engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// The reason the game's time is paused while the page is hidden (Time::HoldPause).
constexpr const char* kHiddenPagePause = "hidden page";
// The longer side of the canvas in pixels at most: a large high-density screen would
// otherwise ask the GPU for several times the pixels a phone draws.
constexpr double kMaxCanvasSide = 2560.0;

// The page's safe area as insets of the canvas in CSS pixels (left, right, bottom, top): the
// page's #safe-area probe is padded by env(safe-area-inset-*), which is how a page learns
// where a phone's camera cut-out and home bar are; the parts of them the canvas does not
// reach are left out. Zero without the probe.
// clang-format off
EM_JS(void, TessarinSafeAreaInsets, (float* out), {
  var probe = document.getElementById("safe-area");
  var canvas = document.getElementById("canvas");
  var insets = [0, 0, 0, 0];
  if (probe && canvas) {
    var style = getComputedStyle(probe);
    var box = canvas.getBoundingClientRect();
    var px = function(value) { var v = parseFloat(value); return v > 0 ? v : 0; };
    insets = [Math.max(0, px(style.paddingLeft) - box.left),
              Math.max(0, px(style.paddingRight) - (window.innerWidth - box.right)),
              Math.max(0, px(style.paddingBottom) - (window.innerHeight - box.bottom)),
              Math.max(0, px(style.paddingTop) - box.top)];
  }
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets[i];
});

// Module.racerLayout(): the laid-out UI's boxes and what is wrong with them, for the page's
// tests (Engine::Ui::LayoutReport of the window's world).
EM_JS(void, TessarinExposeLayout, (), {
  Module["racerLayout"] = function() { return JSON.parse(UTF8ToString(Module["_racer_layout_json"]())); };
});
// clang-format on

World* gLayoutWorld = nullptr;  // the world of the open window, for racer_layout_json

}  // namespace

// Exported to the page (C linkage: the name Module._racer_layout_json calls).
extern "C" EMSCRIPTEN_KEEPALIVE const char* racer_layout_json() {
  static std::string text;
  text = gLayoutWorld ? Ui::LayoutReport(*gLayoutWorld).dump() : std::string("null");
  return text.c_str();
}

struct Window::Backend {
  explicit Backend(Window& w) : window(w) {}

  Window& window;
  bool fingerDown = false;
  glm::vec2 fingerAt{0.f};
  long touchId = -1;  // the touch that is the finger; -1: none
  glm::ivec2 canvasSize{0};
  float pixelRatio = 1.f;  // canvas pixels per CSS pixel
  bool hidden = false;
  bool resumed = false;          // shown again since the last TakeResumed
  bool contextLost = false;      // the WebGL context is gone until restored
  bool contextRestored = false;  // came back since the last TakeContextRestored

  Input* GameInput() const { return window.world_ ? &window.world_->GetInput() : nullptr; }

  // Gives the canvas the pixels its CSS box shows; tells the World when that changed.
  void SyncCanvasSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    if (cssWidth < 1 || cssHeight < 1) return;  // hidden or not laid out yet: keep the last size
    double scale = emscripten_get_device_pixel_ratio();
    if (!(scale > 0)) scale = 1;
    scale = std::min(scale, kMaxCanvasSide / std::max(cssWidth, cssHeight));
    const glm::ivec2 wanted{std::max(1, int(std::lround(cssWidth * scale))),
                            std::max(1, int(std::lround(cssHeight * scale)))};
    pixelRatio = float(wanted.x / cssWidth);
    SyncSafeArea(glm::vec2(wanted) / glm::vec2(float(cssWidth), float(cssHeight)));
    if (wanted == canvasSize) return;
    canvasSize = wanted;
    emscripten_set_canvas_element_size(kCanvas, wanted.x, wanted.y);
    if (Input* input = GameInput()) input->SetScreenSize(glm::vec2(wanted));
    glViewport(0, 0, wanted.x, wanted.y);
  }

  // Tells the game the safe area in frame-buffer pixels (pixelsPerCss of the canvas).
  void SyncSafeArea(glm::vec2 pixelsPerCss) {
    float css[4] = {0, 0, 0, 0};
    TessarinSafeAreaInsets(css);
    const Input::Insets insets{css[0] * pixelsPerCss.x, css[1] * pixelsPerCss.x, css[2] * pixelsPerCss.y,
                               css[3] * pixelsPerCss.y};
    if (Input* input = GameInput()) input->SetSafeAreaInsets(insets);
  }

  // A page position (CSS pixels from the canvas's top left) in frame-buffer pixels.
  glm::vec2 FromPage(double x, double y) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const glm::vec2 fb(canvasSize);
    const float sx = cssWidth > 0 ? float(fb.x / cssWidth) : 1.f, sy = cssHeight > 0 ? float(fb.y / cssHeight) : 1.f;
    return {float(x) * sx, fb.y - float(y) * sy};
  }

  // Feeds a press or release once per change (mouse and touch share the one finger).
  void SetFinger(bool down, glm::vec2 position) {
    fingerAt = position;
    if (down == fingerDown) return;
    fingerDown = down;
    if (Input* input = GameInput()) input->PushPointer(down, position);
  }

  void MoveFinger(glm::vec2 position) {
    fingerAt = position;
    if (Input* input = GameInput()) input->MovePointer(position);
  }

  // Hidden: the game's time stands still (a reason to pause of its own, so a pause the game
  // holds stays when the page is shown again) and a
  // held finger is lifted, as the page gets no release while hidden. Shown: the time scale
  // comes back, and the next frame steps a nominal time instead of the whole time away.
  void SetHidden(bool nowHidden) {
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    World* world = window.world_;
    if (hidden) {
      touchId = -1;
      SetFinger(false, fingerAt);
      if (world) {
        world->GetTime().HoldPause(kHiddenPagePause);
        if (world->Tracing()) world->Trace({{"page", "hidden"}});
      }
    } else {
      resumed = true;
      if (world) world->GetTime().ReleasePause(kHiddenPagePause);
    }
  }

  static Backend& Of(void* user) { return *static_cast<Window*>(user)->backend_; }

  // The page keeps the canvas and the game goes on from where it stood once the context is
  // back: its time stands still meanwhile (the lift of a held finger included), and the
  // frame after it steps a nominal time. Returning true keeps the browser's default from
  // running, which is what lets it restore the context.
  static EM_BOOL ContextLostEvent(int, const void*, void* user) {
    Backend& self = Of(user);
    self.contextLost = true;
    self.touchId = -1;
    self.SetFinger(false, self.fingerAt);
    return EM_TRUE;
  }
  static EM_BOOL ContextRestoredEvent(int, const void*, void* user) {
    Backend& self = Of(user);
    self.contextLost = false;
    self.contextRestored = true;
    self.resumed = true;
    self.canvasSize = glm::ivec2(0);  // the viewport is set again on the next poll
    return EM_TRUE;
  }

  static EM_BOOL MouseDown(int, const EmscriptenMouseEvent* e, void* user) {
    Backend& self = Of(user);
    if (e->button != 0) return EM_FALSE;
    self.SetFinger(true, self.FromPage(e->targetX, e->targetY));
    return EM_TRUE;  // no text selection or focus change from a press on the game
  }
  static EM_BOOL MouseMove(int, const EmscriptenMouseEvent* e, void* user) {
    Backend& self = Of(user);
    if (self.touchId < 0) self.MoveFinger(self.FromPage(e->targetX, e->targetY));
    return EM_FALSE;
  }
  static EM_BOOL MouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    Backend& self = Of(user);
    if (e->button == 0 && self.touchId < 0) self.SetFinger(false, self.FromPage(e->targetX, e->targetY));
    return EM_FALSE;
  }
  // A release outside the canvas reaches only the page: lift the finger where it was last.
  static EM_BOOL PageMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    Backend& self = Of(user);
    if (e->button == 0 && self.touchId < 0) self.SetFinger(false, self.fingerAt);
    return EM_FALSE;
  }
  static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* user) {
    Backend& self = Of(user);
    self.touchId = -1;
    self.SetFinger(false, self.fingerAt);
    return EM_FALSE;
  }
  static EM_BOOL VisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    Of(user).SetHidden(e->hidden);
    return EM_FALSE;
  }
  // The first touch on the canvas is the finger; while it lasts, others are ignored. When it
  // ends with another still down, that one carries on as the finger without a release.
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
    Backend& self = Of(user);
    const EmscriptenTouchPoint* finger = nullptr;
    const EmscriptenTouchPoint* other = nullptr;  // a touch still down, for a hand-over
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (t.identifier == self.touchId || (self.touchId < 0 && t.isChanged && type == EMSCRIPTEN_EVENT_TOUCHSTART))
        finger = finger ? finger : &t;
      else if (!t.isChanged && t.onTarget)
        other = other ? other : &t;
    }
    if (!finger) return EM_TRUE;
    const glm::vec2 at = self.FromPage(finger->targetX, finger->targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        if (self.touchId < 0) {
          self.touchId = finger->identifier;
          self.SetFinger(true, at);
        }
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        self.MoveFinger(at);
        break;
      default:  // end or cancel
        if (!finger->isChanged) break;
        if (other) {
          self.touchId = other->identifier;
          self.MoveFinger(self.FromPage(other->targetX, other->targetY));
        } else {
          self.touchId = -1;
          self.SetFinger(false, at);
        }
        break;
    }
    return EM_TRUE;  // no scrolling or zooming, and no mouse events made up from the touch
  }
};

// Here, where Backend is complete, so the unique_ptr can delete it.
Window::Window() = default;
Window::~Window() { Close(); }

GLFWwindow* Window::CreateBackendWindow(const WindowOptions& options) {
  // The browser offers WebGL 2, which is OpenGL ES 3.0. An opaque canvas: the blend leaves
  // alpha below one where transparent things were drawn, and the page would show through.
  es_ = true;
  return CreateGlfwWindow(options, true, false);
}

void Window::ConnectBackend() {
  backend_ = std::make_unique<Backend>(*this);
  emscripten_set_mousedown_callback(kCanvas, this, false, Backend::MouseDown);
  emscripten_set_mousemove_callback(kCanvas, this, false, Backend::MouseMove);
  emscripten_set_mouseup_callback(kCanvas, this, false, Backend::MouseUp);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Backend::PageMouseUp);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, Backend::Blur);
  emscripten_set_touchstart_callback(kCanvas, this, false, Backend::Touch);
  emscripten_set_touchmove_callback(kCanvas, this, false, Backend::Touch);
  emscripten_set_touchend_callback(kCanvas, this, false, Backend::Touch);
  emscripten_set_touchcancel_callback(kCanvas, this, false, Backend::Touch);
  emscripten_set_visibilitychange_callback(this, false, Backend::VisibilityChange);
  emscripten_set_webglcontextlost_callback(kCanvas, this, false, Backend::ContextLostEvent);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, false, Backend::ContextRestoredEvent);
  backend_->SyncCanvasSize();
  TessarinExposeLayout();
}

void Window::DisconnectBackend() {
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
  emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, false, nullptr);
  gLayoutWorld = nullptr;
  backend_.reset();
}

void Window::PollBackend() {
  if (!backend_) return;
  gLayoutWorld = world_;
  backend_->SyncCanvasSize();
}

bool Window::ContextLost() const { return backend_ && backend_->contextLost; }

bool Window::TakeContextRestored() {
  if (!backend_ || !backend_->contextRestored) return false;
  backend_->contextRestored = false;
  return true;
}

bool Window::TakeResumed() {
  if (!backend_ || !backend_->resumed) return false;
  backend_->resumed = false;
  return true;
}

glm::ivec2 Window::FramebufferSize() const { return backend_ ? backend_->canvasSize : glm::ivec2(0); }

float Window::PixelRatio() const { return backend_ ? backend_->pixelRatio : 1.f; }

}  // namespace Engine
