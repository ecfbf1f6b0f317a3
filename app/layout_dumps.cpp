/*
 * After each frame, writes the UI layout as JSON for the marks whose time has come. SetMarks
 * starts all marks as pending.
 */
#include "app/layout_dumps.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/ui/layout_report.h"

namespace Racer {

void LayoutDumps::SetMarks(std::vector<ScreenshotRequest> marks) {
  marks_ = std::move(marks);
  done_.assign(marks_.size(), false);
}

void LayoutDumps::AfterFrame() {
  const double now = world_.GetTime().RunTimeSinceStart();
  for (size_t i = 0; i < marks_.size(); ++i) {
    // The 1e-9 lets a mark fire on its own frame when the summed time falls just short.
    if (done_[i] || now + 1e-9 < marks_[i].seconds) continue;
    // Set before the write, so a bad path counts as one failure and is not retried each frame.
    done_[i] = true;
    nlohmann::json report = Engine::Ui::LayoutReport(world_);
    report["time"] = now;
    report["frame"] = world_.GetTime().FrameCount();
    nlohmann::json scenes = nlohmann::json::array();
    for (const Engine::Scene* scene : world_.Scenes().LoadedScenes()) scenes.push_back(scene->Name());
    report["scenes"] = std::move(scenes);
    std::ofstream out(marks_[i].path, std::ios::binary);
    out << report.dump() << "\n";
    if (!out) {
      ++failed_;
      world_.GetLog().Warning("Layout", "the layout could not be written to " + marks_[i].path);
    }
  }
}

}  // namespace Racer
