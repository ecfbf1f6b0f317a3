#pragma once
// Window: the desktop and browser front end, a GLFW window with a GL context.
//
// The left mouse button (a finger in the browser) is the game's finger: presses, releases
// and moves are fed to the World's Input in pixels with the origin at the bottom left of
// the frame buffer. The frame buffer's size is the World's screen size (updated on every
// resize). Closing the window ends the run; the caller then destroys the World.
//
// One interface, one file per platform back-end:
//   window.cpp          what both share: GLFW's lifetime, the context hints, keys, close, swap
//   window_glfw.cpp     the desktop: GL 3.3 core or OpenGL ES 3.0, GLFW's mouse and resize events
//   window_browser.cpp  the page: WebGL 2 on the page's canvas, sized from its CSS box times the
//                       device pixel ratio on every PollEvents; mouse and touches read from the
//                       page's own events (the GLFW port reports a touch at the last mouse
//                       position); the game paused while the page is hidden
// The build compiles exactly one of the two back-end files.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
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

  Window();   // defined by the back-end, where its state is a complete type
  ~Window();  // closes the window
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
  // True once after the window was shown again after being hidden (a page in a background
  // tab): the real time since the last frame was not play, so the next frame must not step
  // it. Always false on the desktop.
  bool TakeResumed();
  // True while the GL context is lost (a phone drops a page's WebGL context under memory
  // pressure or on a tab switch): nothing can be drawn, and the game's time stands still.
  // Always false on the desktop.
  bool ContextLost() const;
  // True once after a lost context came back: every GPU resource must be made again.
  bool TakeContextRestored();

  // Size of the frame buffer in pixels.
  glm::ivec2 FramebufferSize() const;
  // Frame-buffer pixels per CSS pixel (the browser) or per window point (the desktop): the
  // screen's density as the window uses it. 1 while unknown.
  float PixelRatio() const;
  // True when the context is OpenGL ES / WebGL.
  bool IsEs() const { return es_; }
  GLFWwindow* Handle() const { return window_; }

 private:
  // The back-end's own state and event handlers (window_glfw.cpp or window_browser.cpp).
  struct Backend;

  // Shared (window.cpp): a GLFW window with the depth, stencil and context hints.
  static GLFWwindow* CreateGlfwWindow(const WindowOptions& options, bool es, bool alpha);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);

  // Per back-end: makes the GLFW window (and sets es_; nullptr when none can be made); once
  // its context is current, connects the back-end's events; takes them off again; handles
  // what the back-end does on every PollEvents.
  GLFWwindow* CreateBackendWindow(const WindowOptions& options);
  void ConnectBackend();
  void DisconnectBackend();
  void PollBackend();

  GLFWwindow* window_ = nullptr;
  World* world_ = nullptr;
  KeyListener keyListener_;
  bool es_ = false;
  std::unique_ptr<Backend> backend_;  // the back-end's state, where it has any
};

}  // namespace Engine
