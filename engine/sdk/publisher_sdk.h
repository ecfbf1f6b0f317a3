#pragma once
// PublisherSdk: the ads and analytics part of the publisher SDK stand-in.
//
// The real SDK would send progression analytics to the publisher and show paid
// advertisements. Ours records every call, in the order made:
//   - in the run's trace, as {"frame":F,"time":T,"sdk":"<Operation>","args":[...]};
//   - in `analytics.jsonl` in the data folder, the same object as one JSON line,
//     appended, so the file gathers the calls of every run that used that folder.
//     Once it holds kAnalyticsRotateBytes (1 MiB) it is renamed to `analytics.jsonl.1`,
//     replacing the one before, and a new file is begun: the two stay under twice that
//     however long the game is played.
// Without a data folder (the default) nothing is written to disk. A file that cannot be
// opened or written is reported once as a warning (tag "Sdk"); the run goes on.
//
// The interstitial shows a placeholder: a full-screen dark panel reading
// "Advertisement" above every other canvas. As real SDKs do, it sets the game's time
// scale to 0 while it shows; after 2 s of real time (at once in a headless run) it
// closes, puts the time scale back to what it was, and runs the close callback. One
// interstitial shows at a time: a request while one is showing is recorded and refused.
// The rate-app prompt is a placeholder panel too; it does not pause the game and closes
// after 2 s of real time (at once headless). Both placeholders live in the whole-run
// scene, so a scene change does not cut them short.
//
// Everything runs on the main thread; callbacks run from a Frame hook (or, headless,
// inside the call that showed the advertisement).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"

namespace Engine::Sdk {

// File name of the analytics log inside the data folder.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
// Size at which the analytics log is moved to "analytics.jsonl.1" and begun anew.
inline constexpr std::uintmax_t kAnalyticsRotateBytes = 1 << 20;
// Real seconds a placeholder stays on the screen in a windowed run.
inline constexpr double kPlaceholderSeconds = 2.0;
// Text of the interstitial placeholder.
inline constexpr const char* kAdvertisementText = "Advertisement";
// Names of the placeholder objects (in the whole-run scene).
inline constexpr const char* kInterstitialObjectName = "SdkInterstitial";
// The reason the game's time is paused while an interstitial shows (Time::HoldPause).
inline constexpr const char* kInterstitialPause = "interstitial";
inline constexpr const char* kRatePromptObjectName = "SdkRateAppPrompt";

// What the executable hands to the SDK at start-up.
struct PublisherSdkOptions {
  std::filesystem::path dataDir;  // = none: no analytics file
};

class PublisherSdk : public WorldSystem {
 public:
  explicit PublisherSdk(World& world);
  ~PublisherSdk() override;
  PublisherSdk(const PublisherSdk&) = delete;
  PublisherSdk& operator=(const PublisherSdk&) = delete;

  // Sets where the analytics log goes (an empty folder: nowhere). The folder is created
  // when missing. Returns false, with a warning, when the file cannot be opened.
  bool Configure(const PublisherSdkOptions& options);
  // The analytics file in use, or empty.
  const std::filesystem::path& AnalyticsFile() const { return analyticsPath_; }
  // Rotates the analytics file at this size instead (tests).
  void SetAnalyticsRotateBytes(std::uintmax_t bytes) { rotateBytes_ = bytes; }

  // Progression analytics.
  void ReportLevelStarted(int levelNumber);
  void ReportLevelCompleted(int levelNumber, int score);
  void ReportLevelFailed(int levelNumber, int score);
  void ReportChunkStarted(std::string_view chunkName, int sequenceNumber);
  void ReportChunkCompleted();
  void ReportCustomEvent(std::string_view eventName, std::string_view parameter);

  // Shows an interstitial at a placement; onClosed runs once it has closed. False (and
  // onClosed never runs) when one is already showing.
  bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed);
  // Shows the rate-app prompt; false when it is already showing.
  bool ShowRateAppPrompt();

  // Whether a placeholder is on the screen now.
  bool IsInterstitialShowing() const { return interstitial_.showing; }
  bool IsRatePromptShowing() const { return ratePrompt_.showing; }
  // Closes the interstitial now (what the timer does); nothing when none shows.
  void CloseInterstitial();

  void Frame() override;

 private:
  struct Placeholder {
    bool showing = false;
    double shownAt = 0.0;  // real time
    Weak<GameObject> object;
  };

  // Writes one call to the trace and the analytics file.
  void Record(std::string_view operation, nlohmann::json args);
  void CloseRatePrompt();
  void WarnOnce(const std::string& message);
  // Opens the analytics file for appending and notes its size; false (warned) when it cannot.
  bool OpenAnalytics();
  // Moves the full analytics file to "<file>.1" and begins a new one.
  void RotateAnalytics();

  World& world_;
  std::filesystem::path analyticsPath_;
  std::FILE* analytics_ = nullptr;
  std::uintmax_t analyticsBytes_ = 0;  // = the file's size, kept as lines are appended
  std::uintmax_t rotateBytes_ = kAnalyticsRotateBytes;
  bool warned_ = false;
  Placeholder interstitial_;
  Placeholder ratePrompt_;
  std::string placement_;
  std::function<void()> onInterstitialClosed_;
};

// The run's SDK (made on first use), configured with the data folder. Call before the
// first scene loads; the CLI passes the resolved data folder.
PublisherSdk& InstallPublisherSdk(World& world, const PublisherSdkOptions& options);

}  // namespace Engine::Sdk
