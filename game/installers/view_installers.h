#pragma once
// The installers of the screens: each binds its screen's view, found among the components
// of its scene's container (inactive ones included), single and non-lazy, so that the
// screen's controller is injected with it. Put each on an object of the scene holding the
// view and add it to that scene's Context.
#include "engine/di/container.h"
#include "engine/di/installer.h"
#include "game/views/collect_progress_view.h"
#include "game/views/finish_view.h"
#include "game/views/hud_view.h"
#include "game/views/ok_button_view.h"
#include "game/views/show_car_view.h"

namespace TessarinFramework::Game {

// Binds the one TView of the container's scene.
template <class TView>
class ViewInstaller : public Engine::Di::Installer {
 public:
  void InstallBindings() override { GetContainer().template BindFromHierarchy<TView>(/*nonLazy=*/true); }
};

// The HUD's view (the UI scene).
class HUDInstaller : public ViewInstaller<Views::HUDView> {};
// The finish screen's view (the UI scene).
class FinishInstaller : public ViewInstaller<Views::FinishView> {};
// The reward-progress screen's view (the UI scene).
class CollectProgressInstaller : public ViewInstaller<Views::CollectProgressView> {};
// The first-car screen's view (its presentation scene).
class FirstCarInstaller : public ViewInstaller<Views::FirstCarView> {};
// The first-track screen's view (its presentation scene).
class FirstTrackInstaller : public ViewInstaller<Views::FirstTrackView> {};
// The car showcase's view (the car-building scene).
class ShowCarInstaller : public ViewInstaller<Views::ShowCarView> {};

}  // namespace TessarinFramework::Game
