#pragma once
// The page's side of sound in the browser build; nothing elsewhere (browser_audio.cpp).
namespace Engine::Audio {

// Suspends the page's audio context while the tab is hidden and resumes it when it shows
// again (the audio context itself starts at the first touch or click, as browsers demand).
void WatchPageVisibility();

}  // namespace Engine::Audio
