#pragma once

namespace TessarinFramework::Game::Signals {

// The player tapped to go on from a screen.
class ContinueSignal {
 public:
  // All properties at their zero values.
  ContinueSignal() = default;
  // Sets every property, in the order they are listed below.
  ContinueSignal(bool isFinish, bool isCollectProgress)
      : isFinish_(isFinish), isCollectProgress_(isCollectProgress) {}

  // Sent from the finish screen.
  bool IsFinish() const { return isFinish_; }
  void SetIsFinish(bool value) { isFinish_ = value; }
  // The next level may be loaded.
  bool IsCollectProgress() const { return isCollectProgress_; }
  void SetIsCollectProgress(bool value) { isCollectProgress_ = value; }

 private:
  bool isFinish_ = false;
  bool isCollectProgress_ = false;
};

}  // namespace TessarinFramework::Game::Signals
