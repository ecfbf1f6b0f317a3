/*
 * Fills the preparation pipeline with timed steps around one that fails, then starts it. The
 * service has to be injected before creation, because creation is where the queue is built. Each
 * step gets this component as the host for its routine.
 */
#include "framework/modules/preparation_game_example/preparation_example.h"

#include <memory>
#include <string>

#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/preparation_game_example/custom_load.h"
#include "framework/modules/preparation_game_example/failure_load.h"

namespace TessarinFramework::Modules::PreparationGame::Example {

void PreparationExample::Constructor(PreparationGameService& preparationGame) { preparationGame_ = &preparationGame; }

void PreparationExample::OnCreated() {
  if (!preparationGame_) return;
  // Every call makes a fresh step, so no two queue entries share their seconds or message.
  auto custom = [this](int seconds, std::string message) {
    auto step = std::make_shared<CustomLoad>();
    step->SetSeconds(seconds);
    step->SetLoadingMessage(std::move(message));
    step->SetForRoutine(this);
    return step;
  };
  auto failure = std::make_shared<FailureLoad>();
  failure->SetForRoutine(this);

  preparationGame_->Add(custom(3, "Первое сообщение о загрузки"));
  preparationGame_->Add(custom(3, "Второе!!!"));
  preparationGame_->Add(custom(2, "Продолжаем грузить..."));
  preparationGame_->Add(custom(10,
                               "Это 4 шаг загрузки из 6, \n"
                               "половина загрузки позади.\n"
                               "Что-нибудь делаем 10 секунд."));
  // The four steps ahead wait 3 + 3 + 2 + 10 = 18 seconds, so this one's own wait runs from second
  // 18 to second 23.
  preparationGame_->Add(failure);
  preparationGame_->Add(custom(90, "Это мы не должны видеть из-за ошибки на предыдущем шаге"));
  // Started after the last Add, so the run begins with the full queue.
  preparationGame_->Run();
}

}  // namespace TessarinFramework::Modules::PreparationGame::Example
