// The desktop back-end of Window: a GLFW window with GL 3.3 core (or OpenGL ES 3.0), whose
// left mouse button is the finger.
#include <cstdio>

#include "engine/window/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/world.h"
#include "engine/render/gl/gl_api.h"

namespace Engine {

struct Window::Backend {
  static Window* Of(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

  // Cursor positions come in window coordinates from the top left; the game reads
  // frame-buffer pixels from the bottom left (the two differ on high-density screens).
  static glm::vec2 ToScreen(GLFWwindow* w, double x, double y) {
    int ww = 1, wh = 1, fw = 0, fh = 0;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    const float sx = ww > 0 ? float(fw) / ww : 1.f, sy = wh > 0 ? float(fh) / wh : 1.f;
    return {float(x) * sx, float(fh) - float(y) * sy};
  }

  static void OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    Window* self = Of(w);
    if (!self || !self->world_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    if (action == GLFW_PRESS) self->world_->GetInput().PushPointer(true, ToScreen(w, x, y));
    if (action == GLFW_RELEASE) self->world_->GetInput().PushPointer(false, ToScreen(w, x, y));
  }

  static void OnCursorPos(GLFWwindow* w, double x, double y) {
    Window* self = Of(w);
    if (self && self->world_) self->world_->GetInput().MovePointer(ToScreen(w, x, y));
  }

  static void OnFramebufferSize(GLFWwindow* w, int width, int height) {
    Window* self = Of(w);
    if (!self) return;
    // A minimised window reports zero; keep the last real size so cameras stay sane.
    if (width <= 0 || height <= 0) return;
    if (self->world_) self->world_->GetInput().SetScreenSize(glm::vec2(width, height));
    glViewport(0, 0, width, height);
  }
};

// Here, where Backend is complete, so the unique_ptr can delete it.
Window::Window() = default;
Window::~Window() { Close(); }

GLFWwindow* Window::CreateBackendWindow(const WindowOptions& options) {
  GLFWwindow* made = options.forceEs ? nullptr : CreateGlfwWindow(options, false, true);
  es_ = false;
  if (!made) {
    if (!options.forceEs) std::fprintf(stderr, "[INFO] Window: no GL 3.3 core context; trying OpenGL ES 3.0\n");
    made = CreateGlfwWindow(options, true, true);
    es_ = true;
  }
  return made;
}

void Window::ConnectBackend() {
  glfwSetMouseButtonCallback(window_, Backend::OnMouseButton);
  glfwSetCursorPosCallback(window_, Backend::OnCursorPos);
  glfwSetFramebufferSizeCallback(window_, Backend::OnFramebufferSize);
}

void Window::DisconnectBackend() {}

void Window::PollBackend() {}

bool Window::TakeResumed() { return false; }
bool Window::ContextLost() const { return false; }
bool Window::TakeContextRestored() { return false; }

float Window::PixelRatio() const {
  int points = 0, height = 0;
  if (window_) glfwGetWindowSize(window_, &points, &height);
  const int pixels = FramebufferSize().x;
  return points > 0 && pixels > 0 ? float(pixels) / float(points) : 1.f;
}

glm::ivec2 Window::FramebufferSize() const {
  int w = 0, h = 0;
  if (window_) glfwGetFramebufferSize(window_, &w, &h);
  return {w, h};
}

}  // namespace Engine
