// The platform side of Haptics: the browser's vibration API in the web build, nothing
// elsewhere (desktop windows have no vibration motor to drive).
#include "engine/haptics/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// navigator.vibrate is missing on some browsers (desktop Safari, iOS) and may throw; both
// simply mean no pulse. Browsers refuse it until the page has been tapped, and a tap grants
// that only as the finger lifts (touchend), while the game pulses as it goes down: a pulse
// asked for before the first lift is held and given at that lift when it comes within
// kHeldPulseMs (a tap), and dropped otherwise (a long first hold would buzz late).
// The JavaScript below is not C++: the formatter would split its "===".
// clang-format off
EM_JS(void, TessarinVibrate, (int milliseconds), {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
  var kHeldPulseMs = 400;
  var activation = navigator.userActivation;
  if (activation && !activation.hasBeenActive) {
    Module["racerHeldPulse"] = { milliseconds: milliseconds, at: performance.now() };
    if (Module["racerPulseWaits"]) return;
    Module["racerPulseWaits"] = true;
    var events = ["touchend", "pointerup", "click", "keydown"];
    var deliver = function() {
      if (!navigator.userActivation.hasBeenActive) return;
      events.forEach(function(name) { document.removeEventListener(name, deliver, true); });
      var held = Module["racerHeldPulse"];
      Module["racerHeldPulse"] = null;
      if (held && performance.now() - held.at <= kHeldPulseMs) {
        try { navigator.vibrate(held.milliseconds); } catch (e) {}
      }
    };
    events.forEach(function(name) { document.addEventListener(name, deliver, { capture: true, passive: true }); });
    return;
  }
  try { navigator.vibrate(milliseconds); } catch (e) {}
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
