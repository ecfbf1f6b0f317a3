#include "engine/window/window.h"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#endif

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/console/debug_console.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

int g_glfwUsers = 0;  // windows open; GLFW is shut down with the last one

void OnGlfwError(int code, const char* text) { std::fprintf(stderr, "[WARN] Window: GLFW error %d: %s\n", code, text); }

// The GL driver is a shared library that the windowing library loads and unloads again
// when it shuts down. Its allocations that are still referenced from its own globals then
// look leaked to the sanitizer build's leak check, which runs at exit, after the unloading,
// and can no longer even name the library. In that build every library loaded at this
// point stays mapped until exit, so the check sees what the driver still holds and names
// the driver for anything it really loses (tests/support/lsan.supp).
void KeepLibrariesMappedForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

bool Window::Open(const WindowOptions& options) {
  // A second Open keeps the existing window and ignores the new options.
  if (window_) return true;
  // GLFW accepts this before glfwInit, so errors during start-up are reported too.
  glfwSetErrorCallback(OnGlfwError);
  if (g_glfwUsers == 0 && !glfwInit()) {
    std::fprintf(stderr, "[ERROR] Window: GLFW cannot start (is there a display? set DISPLAY or run under Xvfb)\n");
    return false;
  }
  ++g_glfwUsers;
  window_ = CreateBackendWindow(options);
  if (!window_) {
    std::fprintf(stderr, "[ERROR] Window: no window with a GL 3.3 or GLES 3.0 context could be made\n");
    // Gives back the count taken above, leaving GLFW running if another window still uses it.
    if (--g_glfwUsers == 0) glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(window_);
  // The swap interval applies to the current context, so this must follow glfwMakeContextCurrent.
  glfwSwapInterval(options.vsync ? 1 : 0);
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, OnKey);
  ConnectBackend();
  return true;
}

void Window::Close() {
  if (!window_) return;
  DisconnectBackend();
  glfwDestroyWindow(window_);
  window_ = nullptr;
  if (--g_glfwUsers == 0) {
    KeepLibrariesMappedForTheLeakCheck();
    glfwTerminate();
  }
}

GLFWwindow* Window::CreateGlfwWindow(const WindowOptions& o, bool es, bool alpha) {
  // Hints persist between windows; without the reset, those of an earlier attempt would leak into
  // this one.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, o.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  if (!alpha) glfwWindowHint(GLFW_ALPHA_BITS, 0);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  if (es) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  } else {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants core contexts only when they are forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  }
  return glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
}

// A window that is not open counts as closing, which ends a frame loop.
bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }

void Window::RequestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::Attach(World* world) {
  world_ = world;
  if (world_ && window_) world_->GetInput().SetScreenSize(glm::vec2(FramebufferSize()));
}

void Window::PollEvents() {
  glfwPollEvents();
  PollBackend();
}

void Window::SwapBuffers() {
  if (window_) glfwSwapBuffers(window_);
}

// The backquote key opens and closes the debug console, where the run has one; the key
// listener hears every press first.
void Window::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  // Key repeats are dropped as well as releases, so holding the backquote toggles once. Without an
  // attached World the listener is not called either.
  if (!self || !self->world_ || action != GLFW_PRESS) return;
  const WindowKey which = key == GLFW_KEY_GRAVE_ACCENT ? WindowKey::ConsoleToggle
                          : key == GLFW_KEY_F9         ? WindowKey::SaveReplay
                                                       : WindowKey::Other;
  if (self->keyListener_) self->keyListener_(which);
  if (which != WindowKey::ConsoleToggle) return;
  if (auto* console = self->world_->FindSystem<Console::DebugConsole>()) console->ToggleVisible();
}

}  // namespace Engine
