#pragma once
// Window: the desktop (and browser) front end, a GLFW window with a GL context.
//
// The left mouse button is the finger: presses, releases and moves are fed to the World's
// Input in pixels with the origin at the bottom left of the frame buffer. The frame
// buffer's size is the World's screen size (updated on every resize). Closing the window
// ends the run; the caller then destroys the World.
//
// In the browser the page lays the canvas out; every PollEvents gives the canvas as many
// pixels as its CSS box shows (times the device pixel ratio). The mouse and touches on the
// canvas are read from the page's events directly, since the GLFW port reports a touch at
// the last mouse position.
#include <functional>
#include <glm/glm.hpp>
#include <string>

struct GLFWwindow;

namespace Engine {

class World;

struct WindowOptions {
  int width = 540;  // window size in screen coordinates (portrait phone)
  int height = 960;
  std::string title = "Tessarin Racer";
  bool resizable = true;
  bool vsync = true;     // swap interval 1
  bool visible = true;   // false: an off-screen window (benchmarks, tools)
  bool forceEs = false;  // OpenGL ES 3.0 even where GL 3.3 is offered (checks the web's shaders)
};

// Keys the run reacts to; every other key is Other.
enum class WindowKey { ConsoleToggle, SaveReplay, Other };

class Window {
 public:
  using KeyListener = std::function<void(WindowKey)>;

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
  // Told of every key press (the backquote still toggles the debug console on its own).
  void SetKeyListener(KeyListener listener) { keyListener_ = std::move(listener); }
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
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnCursorPos(GLFWwindow* w, double x, double y);
  static void OnFramebufferSize(GLFWwindow* w, int width, int height);
  glm::vec2 ToScreen(double x, double y) const;

  GLFWwindow* window_ = nullptr;
  World* world_ = nullptr;
  KeyListener keyListener_;
  bool es_ = false;

#ifdef __EMSCRIPTEN__
  friend struct WebEvents;
  // Gives the canvas the pixels its CSS box shows; tells the World when that changed.
  void SyncCanvasSize();
  // A page position (CSS pixels from the canvas's top left) in frame-buffer pixels.
  glm::vec2 FromPage(double x, double y) const;
  // Feeds a press or release once per change (mouse and touch share the one finger).
  void SetFinger(bool down, glm::vec2 position);

  bool fingerDown_ = false;
  glm::vec2 fingerAt_{0.f};
  long touchId_ = -1;  // the touch that is the finger; -1: none
  glm::ivec2 canvasSize_{0};
#endif
};

}  // namespace Engine
