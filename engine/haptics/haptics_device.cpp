// The platform side of Haptics: the browser's vibration API in the web build, nothing
// elsewhere (desktop windows have no vibration motor to drive).
#include "engine/haptics/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// navigator.vibrate is missing on some browsers (desktop Safari, iOS) and may throw when
// the page has not yet been touched; both simply mean no pulse.
// The JavaScript below is not C++: the formatter would split its "===".
// clang-format off
EM_JS(void, TessarinVibrate, (int milliseconds), {
  try {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
// clang-format on

namespace Engine {
void VibrateDevice(int milliseconds) { TessarinVibrate(milliseconds); }
}  // namespace Engine

#else

namespace Engine {
void VibrateDevice(int /*milliseconds*/) {}
}  // namespace Engine

#endif
