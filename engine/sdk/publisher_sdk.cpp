/*
 * Records each publisher call and stands in for the interstitial and the rating prompt with
 * placeholder canvases. Every call goes through Record, which writes to the debug log, to the
 * analytics file when one is open, and to the world's trace. Configure chooses the file, and
 * without a data folder there is none. Frame has to run regularly, since it closes the
 * placeholders once their time is up. Closing an interstitial also releases its pause and runs the
 * caller's callback.
 */
#include "engine/sdk/publisher_sdk.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/trace/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine::Sdk {

namespace {

constexpr const char* kSdkTag = "Sdk";
// Above every canvas the game makes.
constexpr int kPlaceholderSortingOrder = 30000;

// A full-window canvas in the whole-run scene with a panel and a centred text.
GameObject& MakePlaceholder(World& world, const char* name, glm::vec2 panelSize, glm::vec4 panelColor,
                            const std::string& text, int fontSize) {
  GameObject& root = world.Scenes().PersistentScene().CreateObject(name);
  auto& canvas = root.AddComponent<Ui::Canvas>();
  canvas.sortingOrder = kPlaceholderSortingOrder;

  GameObject& panel = world.Scenes().PersistentScene().CreateObject("Panel", &root);
  auto& panelRect = panel.AddComponent<Ui::RectTransform>();
  // A width of zero or less asks for a panel that covers the whole parent; otherwise the panel has
  // a fixed size and sits at the centre.
  if (panelSize.x <= 0.f) {
    panelRect.StretchToParent();
  } else {
    panelRect.Place({0.5f, 0.5f}, {0.f, 0.f}, panelSize);
  }
  auto& image = panel.AddComponent<Ui::Image>();
  image.color = panelColor;  // a raycast target: taps meant for the game stop here

  GameObject& label = world.Scenes().PersistentScene().CreateObject("Text", &panel);
  label.AddComponent<Ui::RectTransform>().StretchToParent();
  auto& caption = label.AddComponent<Ui::Text>();
  caption.text = text;
  caption.fontSize = fontSize;
  caption.alignment = Ui::TextAnchor::MiddleCenter;
  caption.bold = true;
  caption.color = glm::vec4(0.92f, 0.92f, 0.95f, 1.f);
  return root;
}

}  // namespace

PublisherSdk::PublisherSdk(World& world) : world_(world) {}

PublisherSdk::~PublisherSdk() {
  // The check is needed because fclose must not be given a null pointer.
  if (analytics_) std::fclose(analytics_);
}

// May be called again: the old log is closed first and one new warning is allowed. An empty data
// folder counts as success and leaves only the debug log and the trace.
bool PublisherSdk::Configure(const PublisherSdkOptions& options) {
  if (analytics_) std::fclose(analytics_);
  analytics_ = nullptr;
  analyticsPath_.clear();
  warned_ = false;
  if (options.dataDir.empty()) return true;
  analyticsPath_ = options.dataDir / kAnalyticsFileName;
  std::error_code error;
  // The error is not looked at here, because a folder that could not be made shows up as a failed
  // open, which warns and returns false.
  std::filesystem::create_directories(options.dataDir, error);
  return OpenAnalytics();
}

bool PublisherSdk::OpenAnalytics() {
  analytics_ = std::fopen(analyticsPath_.string().c_str(), "a");
  if (!analytics_) {
    WarnOnce("cannot open the analytics log '" + analyticsPath_.string() +
             "' for appending; calls are recorded in the trace only. Check that the data folder is writable.");
    return false;
  }
  std::error_code error;
  // Appending keeps the lines of earlier runs, so counting starts at the present size and the
  // rotation limit covers them too.
  analyticsBytes_ = std::filesystem::file_size(analyticsPath_, error);
  // On failure file_size returns the largest possible value, which would set off a rotation at the
  // next line.
  if (error) analyticsBytes_ = 0;
  return true;
}

// Needs an open log. The file is closed before the rename, since some platforms refuse to rename
// an open one. The rename replaces an earlier ".1", so one older file is kept at most.
void PublisherSdk::RotateAnalytics() {
  std::fclose(analytics_);
  analytics_ = nullptr;
  std::filesystem::path older = analyticsPath_;
  older += ".1";
  std::error_code error;
  std::filesystem::rename(analyticsPath_, older, error);
  if (error) {
    WarnOnce("cannot rotate the analytics log '" + analyticsPath_.string() + "': " + error.message() +
             "; it goes on growing");
    rotateBytes_ = UINTMAX_MAX;  // not tried again on every line
  }
  // Starts a new file after a rename, or goes on appending to the old one if the rename failed.
  OpenAnalytics();
}

// Opening, rotating and writing share the one flag, so after the first warning the others stay
// silent until Configure runs again.
void PublisherSdk::WarnOnce(const std::string& message) {
  if (warned_) return;
  warned_ = true;
  world_.GetLog().Warning(kSdkTag, message);
}

void PublisherSdk::Record(std::string_view operation, nlohmann::json args) {
  nlohmann::json record = {{"sdk", std::string(operation)}, {"args", std::move(args)}};
  world_.GetLog().Debug(kSdkTag, std::string(operation) + " " + record["args"].dump());
  if (analytics_) {
    // Frame and time go into a copy, so the trace gets the record without them.
    nlohmann::json line = record;
    line["frame"] = world_.GetTime().FrameCount();
    line["time"] = world_.GetTime().TimeSinceStart();
    const std::string text = TraceSink::Line(line) + "\n";
    // Flushed line by line, so a run that is killed leaves only whole lines behind.
    if (std::fputs(text.c_str(), analytics_) < 0 || std::fflush(analytics_) != 0) {
      WarnOnce("cannot write to the analytics log '" + analyticsPath_.string() + "'; later calls may be missing");
    } else {
      // Counted only after a successful write and flush.
      analyticsBytes_ += text.size();
      // Between whole lines, so neither file ever holds half a record.
      if (analyticsBytes_ >= rotateBytes_) RotateAnalytics();
    }
  }
  world_.Trace(std::move(record));
}

void PublisherSdk::ReportLevelStarted(int levelNumber) {
  Record("ReportLevelStarted", nlohmann::json::array({levelNumber}));
}

// The arguments are stored by position: level 3 with score 1200 is recorded with args [3, 1200].
void PublisherSdk::ReportLevelCompleted(int levelNumber, int score) {
  Record("ReportLevelCompleted", nlohmann::json::array({levelNumber, score}));
}

void PublisherSdk::ReportLevelFailed(int levelNumber, int score) {
  Record("ReportLevelFailed", nlohmann::json::array({levelNumber, score}));
}

void PublisherSdk::ReportChunkStarted(std::string_view chunkName, int sequenceNumber) {
  Record("ReportChunkStarted", nlohmann::json::array({std::string(chunkName), sequenceNumber}));
}

void PublisherSdk::ReportChunkCompleted() { Record("ReportChunkCompleted", nlohmann::json::array()); }

// Both views are copied into strings, so the record does not depend on the caller's memory.
void PublisherSdk::ReportCustomEvent(std::string_view eventName, std::string_view parameter) {
  Record("ReportCustomEvent", nlohmann::json::array({std::string(eventName), std::string(parameter)}));
}

// Recorded before the check, so refused requests appear in the records too. A refused call returns
// false and its callback is dropped without being run.
bool PublisherSdk::ShowInterstitial(std::string_view placement, std::function<void()> onClosed) {
  Record("ShowInterstitial", nlohmann::json::array({std::string(placement)}));
  if (interstitial_.showing) {
    world_.GetLog().Warning(
        kSdkTag, "ShowInterstitial '" + std::string(placement) + "' refused: an interstitial is already showing");
    return false;
  }
  interstitial_.showing = true;
  interstitial_.shownAt = world_.GetTime().RealTimeSinceStart();
  placement_ = std::string(placement);
  onInterstitialClosed_ = std::move(onClosed);
  // Held until CloseInterstitial releases it under the same name.
  world_.GetTime().HoldPause(kInterstitialPause);
  if (world_.IsHeadless()) {
    // Everything above must be set by now, as CloseInterstitial does nothing unless showing is
    // true. The callback therefore runs inside this call, before it returns.
    CloseInterstitial();
    return true;
  }
  interstitial_.object = &MakePlaceholder(world_, kInterstitialObjectName, {0.f, 0.f},
                                          glm::vec4(0.06f, 0.06f, 0.08f, 1.f), kAdvertisementText, 96);
  return true;
}

// The callback comes last because it may call ShowInterstitial, which needs showing to be false
// and overwrites the placement. The pause is released before it too, or the release would follow
// the new interstitial's hold.
void PublisherSdk::CloseInterstitial() {
  if (!interstitial_.showing) return;
  interstitial_.showing = false;
  // Null in a headless run, where no placeholder was made.
  if (GameObject* object = interstitial_.object.Get()) world_.Destroy(*object);
  interstitial_.object.Reset();
  world_.GetTime().ReleasePause(kInterstitialPause);
  Record("InterstitialClosed", nlohmann::json::array({placement_}));
  // Taken out first: the callback may show the next interstitial.
  std::function<void()> onClosed = std::move(onInterstitialClosed_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  onInterstitialClosed_ = nullptr;
  if (onClosed) onClosed();
}

// Unlike the interstitial it holds no pause and has no callback. A call while the prompt is up is
// recorded but returns false.
bool PublisherSdk::ShowRateAppPrompt() {
  Record("ShowRateAppPrompt", nlohmann::json::array());
  if (ratePrompt_.showing) return false;
  if (world_.IsHeadless()) return true;  // shown and closed at once: nobody can see it
  ratePrompt_.showing = true;
  ratePrompt_.shownAt = world_.GetTime().RealTimeSinceStart();
  ratePrompt_.object =
      &MakePlaceholder(world_, kRatePromptObjectName, {860.f, 360.f}, glm::vec4(0.12f, 0.16f, 0.28f, 0.95f),
                       "Enjoying the game?\nRate it in the store!", 56);
  return true;
}

void PublisherSdk::CloseRatePrompt() {
  if (!ratePrompt_.showing) return;
  ratePrompt_.showing = false;
  if (GameObject* object = ratePrompt_.object.Get()) world_.Destroy(*object);
  ratePrompt_.object.Reset();
}

void PublisherSdk::Frame() {
  // Real time, because the interstitial holds a pause on the game's time while it waits to be
  // closed.
  const double now = world_.GetTime().RealTimeSinceStart();
  if (ratePrompt_.showing && now - ratePrompt_.shownAt >= kPlaceholderSeconds) CloseRatePrompt();
  if (interstitial_.showing && now - interstitial_.shownAt >= kPlaceholderSeconds) CloseInterstitial();
}

PublisherSdk& InstallPublisherSdk(World& world, const PublisherSdkOptions& options) {
  PublisherSdk& sdk = world.System<PublisherSdk>();
  // The result is not passed on; a log that cannot be opened shows only as the warning, and the
  // returned object still records to the trace.
  sdk.Configure(options);
  return sdk;
}

}  // namespace Engine::Sdk
