#pragma once
// PreparationGameService: the start-up pipeline, an ordered list of steps run one at a time.
//
// Before each step it fires PreparationStatusSignal (step index x 100 / step count, the
// step's message), waits one frame so the loading screen can show it, then starts the
// step. The step's success starts the next one; its failure fires a status with the
// error and PreparationFailedSignal and stops the run. After the last step it fires a
// 100 % completed status and PreparationCompletedSignal.
//
// The list only grows: a finished run leaves the steps in place, Run starts again from
// the first, and steps added during a run are run too. A step that never calls back
// leaves the pipeline waiting; there is no time-out.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "framework/modules/preparation_game/i_preparation_item.h"

namespace Engine::Di {
class SignalBus;
}

namespace TessarinFramework::Modules::PreparationGame {

class PreparationRoutineHost;

class PreparationGameService {
 public:
  // The host must live as long as the service (both are whole-run objects).
  PreparationGameService(Engine::Di::SignalBus& signalBus, PreparationRoutineHost& routineHost);

  // Appends a step; an absent one is ignored.
  void Add(std::shared_ptr<IPreparationItem> item);
  // Runs every step from the first; the first status is fired inside this call.
  void Run();

  // The callbacks handed to each step.
  void PreparationItemSuccessHandler();
  void PreparationItemFailedHandler(const std::string& failedMessage);

  // The steps in the order added.
  const std::vector<std::shared_ptr<IPreparationItem>>& Items() const { return actionsList_; }
  // Index of the step being run (-1 right after Run began).
  int CurrentActionIndex() const { return currentActionIndex_; }

 private:
  Engine::Routine Stepping();
  float PercentOf(int index) const;

  std::vector<std::shared_ptr<IPreparationItem>> actionsList_;
  int currentActionIndex_ = 0;
  Engine::Di::SignalBus& signalBus_;
  PreparationRoutineHost& routineHost_;
};

}  // namespace TessarinFramework::Modules::PreparationGame
