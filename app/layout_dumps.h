#pragma once
// LayoutDumps: writes the laid-out UI's boxes (Engine::Ui::LayoutReport) to a JSON file once
// game time has reached each mark (--layout PATH@SECONDS), headless or in a window; the
// layout checks and the screen galleries read them.
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/world.h"

namespace Racer {

class LayoutDumps : public Engine::WorldSystem {
 public:
  explicit LayoutDumps(Engine::World& world) : world_(world) {}

  void SetMarks(std::vector<ScreenshotRequest> marks);
  // Marks that could not be written (a bad path), counted for the run's exit.
  int Failed() const { return failed_; }

  void AfterFrame() override;

 private:
  Engine::World& world_;
  std::vector<ScreenshotRequest> marks_;
  std::vector<bool> done_;
  int failed_ = 0;
};

}  // namespace Racer
