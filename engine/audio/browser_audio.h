#pragma once
// The page's side of sound in the browser build; nothing elsewhere (browser_audio.cpp).
namespace Engine::Audio {

// Connects the page's audio context to the page: browsers let it start only from a tap, a
// click or a key (touchend, pointerup, click, keydown grant that, touchstart does not), so it
// is resumed from every one of those until it runs; it is suspended while the tab is hidden
// and resumed when it shows again.
void ConnectPageAudio();

// False while the page's audio context is not running (before the first tap, while hidden).
// A one-shot started then would wait in the context and sound with all the others at once
// when it runs; loops may start, they play from that moment. Always true natively.
bool PageAudioRunning();

// Tells the page how many of the mix's voices play now, looping and not (read by
// Module.racerAudioVoices()). Nothing natively.
void ReportPageVoices(int loops, int oneShots);

}  // namespace Engine::Audio
