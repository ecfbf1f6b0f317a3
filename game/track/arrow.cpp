/*
 * Tints an arrow through its own copy of the material, made before the first update; until then
 * colour requests do nothing. A soft change stores its target and starts a routine that steps the
 * colour once per frame through SetColor, and at most one such routine is kept running.
 */
#include "game/track/arrow.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/services/ab_test_service.h"

namespace TessarinFramework::Game::Track {

void Arrow::Constructor(Services::ABTestService& abTestService) {
  bigOverspeedSpeed = abTestService.TooFastSpeedVisible();
}

void Arrow::OnCreated() { meshRenderer_ = GetGameObject().GetComponent<Engine::MeshRenderer>(); }

void Arrow::OnBeforeFirstUpdate() {
  if (!meshRenderer_) return;
  Engine::MaterialPtr shared = meshRenderer_->GetSharedMaterial();
  arrowMaterial_ = shared ? shared->Clone() : Engine::Material::Make(Engine::ShaderKind::Unlit);
  meshRenderer_->SetSharedMaterial(arrowMaterial_);
}

void Arrow::SetColor(const glm::vec4& color) {
  if (arrowMaterial_) arrowMaterial_->SetColor(SHADER_COLOR, color);
}

void Arrow::ChangeSoftColor(const glm::vec4& color, float time) {
  if (!arrowMaterial_) return;
  // Callers may ask every frame; restarting each time would keep the blend from ever advancing,
  // since the routine waits a frame before its first step.
  if (targetColor_ && *targetColor_ == color) return;
  if (changinColorRoutine_) StopRoutine(changinColorRoutine_);
  changinColorRoutine_ = {};
  targetColor_ = color;
  const glm::vec4 start = arrowMaterial_->GetColor(SHADER_COLOR, glm::vec4(1.f));
  changinColorRoutine_ = StartRoutine(ChangingColor(start, color, time));
}

Engine::Routine Arrow::ChangingColor(glm::vec4 start, glm::vec4 finish, float time) {
  float timer = 0.f;
  co_await Engine::NextFrame();
  for (;;) {
    // A blend time of 0 or less finishes in the first step instead of dividing by zero.
    const float dt = GetWorld().GetTime().DeltaTime();
    // With time 0.5 and dt 0.125 each frame adds 0.25, so the fourth step reaches the target; the
    // clamp below absorbs any overshoot.
    timer = time > 0.f ? timer + dt / time : 1.f;
    SetColor(glm::mix(start, finish, std::clamp(timer, 0.f, 1.f)));
    if (timer >= 1.f) {
      // Only the handle is cleared; targetColor_ stays, so repeated requests for the reached
      // colour remain no-ops.
      changinColorRoutine_ = {};
      co_return;
    }
    co_await Engine::NextFrame();
  }
}

// Each threshold belongs to the faster band: with 20 and 30, a speed of 20 is medium and 30 is
// big.
glm::vec4 ArrowColorFor(const Arrow& arrow, float carSpeed) {
  if (carSpeed < arrow.NonOverspeedSpeed()) return arrow.NonOverspeedColor();
  if (carSpeed < arrow.BigOverspeedSpeed()) return arrow.MediumOverspeedColor();
  return arrow.BigOverspeedColor();
}

}  // namespace TessarinFramework::Game::Track
