#include "engine/audio/browser_audio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// AL is the web compiler's OpenAL state; each context keeps its page audio context in
// audioCtx. Module.racerAudioState() lets the page (and its test) read how it stands.
// clang-format off
EM_JS(void, TessarinWatchPageVisibility, (), {
  var contexts = function() {
    var list = [];
    if (typeof AL !== "undefined" && AL.contexts)
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
    return list;
  };
  Module["racerAudioState"] = function() { var c = contexts(); return c.length ? c[0].state : "none"; };
  if (Module["racerAudioWatched"]) return;
  Module["racerAudioWatched"] = true;
  document.addEventListener("visibilitychange", function() {
    contexts().forEach(function(ctx) {
      try { if (document.hidden) ctx.suspend(); else ctx.resume(); } catch (e) {}
    });
  });
});
// clang-format on

namespace Engine::Audio {
void WatchPageVisibility() { TessarinWatchPageVisibility(); }
}  // namespace Engine::Audio

#else

namespace Engine::Audio {
void WatchPageVisibility() {}
}  // namespace Engine::Audio

#endif
