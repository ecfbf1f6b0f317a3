#pragma once
// Window: the desktop (and browser) front end, a GLFW window with a GL context.
//
// The left mouse button is the finger: presses, releases and moves are fed to the World's
// Input in pixels with the origin at the bottom left of the frame buffer. The frame
// buffer's size is the World's screen size (updated on every resize). Closing the window
// ends the run; the caller then destroys the World.
#include <string>

#include <glm/glm.hpp>

struct GLFWwindow;

namespace Engine {

class World;

struct WindowOptions {
  int width = 540;                      // window size in screen coordinates (portrait phone)
  int height = 960;
  std::string title = "Tessarin Racer";
  bool resizable = true;
  bool vsync = true;                    // swap interval 1
  bool visible = true;                  // false: an off-screen window (benchmarks, tools)
  bool forceEs = false;                 // OpenGL ES 3.0 even where GL 3.3 is offered (checks the web's shaders)
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current: GL 3.3 core, or OpenGL ES 3.0 when
  // that fails (WebGL 2 in the browser). false with the reason logged to stderr.
  bool Open(const WindowOptions& options);
  // Closes the window and its context (also done by the destructor).
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // True once the user asked to close it (or RequestClose was called).
  bool ShouldClose() const;
  void RequestClose();

  // Feeds the pointer and the screen size into this World from now on (nullptr: none).
  void Attach(World* world);
  // Handles pending window events (input, resizes).
  void PollEvents();
  // Shows the frame just drawn.
  void SwapBuffers();

  // Size of the frame buffer in pixels.
  glm::ivec2 FramebufferSize() const;
  // True when the context is OpenGL ES / WebGL.
  bool IsEs() const { return es_; }
  GLFWwindow* Handle() const { return window_; }

 private:
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursorPos(GLFWwindow* w, double x, double y);
  static void OnFramebufferSize(GLFWwindow* w, int width, int height);
  glm::vec2 ToScreen(double x, double y) const;

  GLFWwindow* window_ = nullptr;
  World* world_ = nullptr;
  bool es_ = false;
};

}  // namespace Engine
