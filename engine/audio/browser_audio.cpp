#include "engine/audio/browser_audio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// AL is the web compiler's OpenAL state; each context keeps its page audio context in
// audioCtx. Module.racerAudioState() and Module.racerAudioVoices() let the page (and its test)
// read how it stands.
// clang-format off
EM_JS(void, TessarinConnectPageAudio, (), {
  var contexts = function() {
    var list = [];
    if (typeof AL !== "undefined" && AL.contexts)
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
    return list;
  };
  Module["racerAudioState"] = function() { var c = contexts(); return c.length ? c[0].state : "none"; };
  // The voices of the game's mix playing now, looping and not (the mix reaches the page
  // through one streaming source).
  Module["racerAudioVoices"] = function() {
    if (Module["racerMixVoices"]) return Module["racerMixVoices"];
    var voices = { loops: 0, oneShots: 0 };
    if (typeof AL === "undefined" || !AL.contexts) return voices;
    for (var id in AL.contexts) {
      var sources = (AL.contexts[id] && AL.contexts[id].sources) || {};
      for (var s in sources)
        if (sources[s] && sources[s].state === 0x1012) { if (sources[s].looping) ++voices.loops; else ++voices.oneShots; }
    }
    return voices;
  };
  if (Module["racerAudioWatched"]) return;
  Module["racerAudioWatched"] = true;
  // The events that carry the browser's permission to play sound. A refused resume (the
  // first touchstart of a hold, say) leaves the listeners in place for the next one.
  var unlockEvents = ["touchend", "pointerup", "click", "keydown"];
  var listening = false;
  var resumeAll = function() {
    if (document.hidden) return;
    var waiting = 0;
    contexts().forEach(function(ctx) {
      if (ctx.state === "running") return;
      ++waiting;
      try {
        var resumed = ctx.resume();
        if (resumed && resumed.then) resumed.then(stopWhenRunning, function() {});
      } catch (e) {}
    });
    if (!waiting) stopWhenRunning();
  };
  var stopWhenRunning = function() {
    var list = contexts();
    if (!listening || !list.length || list.some(function(ctx) { return ctx.state !== "running"; })) return;
    listening = false;
    unlockEvents.forEach(function(name) { document.removeEventListener(name, resumeAll, true); });
  };
  var listen = function() {
    if (listening) return;
    listening = true;
    unlockEvents.forEach(function(name) { document.addEventListener(name, resumeAll, { capture: true, passive: true }); });
  };
  listen();
  document.addEventListener("visibilitychange", function() {
    contexts().forEach(function(ctx) {
      try { if (document.hidden) ctx.suspend(); else ctx.resume(); } catch (e) {}
    });
    // A context the browser would not resume here waits for the next tap again.
    if (!document.hidden) listen();
  });
});

EM_JS(int, TessarinPageAudioRunning, (), {
  if (typeof AL === "undefined" || !AL.contexts) return 1;
  for (var id in AL.contexts) {
    var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
    if (ctx && ctx.state !== "running") return 0;
  }
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, TessarinReportPageVoices, (int loops, int oneShots), {
  Module["racerMixVoices"] = { loops: loops, oneShots: oneShots };
});
// clang-format on

namespace Engine::Audio {
void ConnectPageAudio() { TessarinConnectPageAudio(); }
bool PageAudioRunning() { return TessarinPageAudioRunning() != 0; }
void ReportPageVoices(int loops, int oneShots) { TessarinReportPageVoices(loops, oneShots); }
}  // namespace Engine::Audio

#else

namespace Engine::Audio {
void ConnectPageAudio() {}
bool PageAudioRunning() { return true; }
void ReportPageVoices(int, int) {}
}  // namespace Engine::Audio

#endif
