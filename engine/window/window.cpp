#include "engine/window/window.h"

#include <cstdio>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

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
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursorPos);
  glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
  return true;
}

void Window::Close() {
  if (!window_) return;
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

void Window::PollEvents() { glfwPollEvents(); }

void Window::SwapBuffers() {
  if (window_) glfwSwapBuffers(window_);
}

glm::ivec2 Window::FramebufferSize() const {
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
