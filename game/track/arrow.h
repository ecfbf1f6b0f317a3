#pragma once
// Arrow: the visible speed arrow of an arrow zone before a turn.
//
// An arrow zone is the stretch of track between a trigger volume tagged "ArrowEnter"
// (carrying an ArrowEnter) and one tagged "ArrowExit" (carrying an ArrowExit); both refer to
// the zone's visible Arrow. While a car is inside the zone its speed control reports the
// car's speed to the ArrowEnter every frame, and the arrow blends softly to the colour for
// that speed: safe below NonOverspeedSpeed, medium below BigOverspeedSpeed, big from there on.
// The big-overspeed threshold is the remote value TooFastSpeedVisible, read at injection.
//
// The arrow tints its own copy of its renderer's material, so that tinting one arrow never
// tints another arrow sharing the same material.
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/routine/routine.h"
#include "game/services/ab_test_service.h"

namespace Engine {
class MeshRenderer;
}

namespace TessarinFramework::Game::Track {

class Arrow : public Engine::Component {
 public:
  // Name of the material's colour property that is tinted.
  static constexpr const char* SHADER_COLOR = "_BaseColor";

  // Authored values.
  float nonOverspeedSpeed = 20.f;                                        // = 20
  glm::vec4 nonOverspeedColor{0.f, 1.f, 0.f, 1.f};                       // = green
  glm::vec4 mediumOverspeedColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};  // = yellow
  float bigOverspeedSpeed = 30.f;                                        // = 30, replaced at injection
  glm::vec4 bigOverspeedColor{1.f, 0.f, 0.f, 1.f};                       // = red

  // Injected: the big-overspeed threshold becomes the remote TooFastSpeedVisible.
  void Constructor(Services::ABTestService& abTestService);

  float NonOverspeedSpeed() const { return nonOverspeedSpeed; }
  const glm::vec4& NonOverspeedColor() const { return nonOverspeedColor; }
  const glm::vec4& MediumOverspeedColor() const { return mediumOverspeedColor; }
  float BigOverspeedSpeed() const { return bigOverspeedSpeed; }
  const glm::vec4& BigOverspeedColor() const { return bigOverspeedColor; }

  // Sets the material's colour at once (nothing without a material).
  void SetColor(const glm::vec4& color);
  // Blends to color over time seconds of game time; asking again for the colour already
  // blended to (or reached) changes nothing, asking for another restarts from the colour shown.
  void ChangeSoftColor(const glm::vec4& color, float time);

  // The arrow's own material (nullptr before its first frame update or without a renderer).
  Engine::Material* ArrowMaterial() const { return arrowMaterial_.get(); }
  // The colour of the latest soft change, if any.
  const std::optional<glm::vec4>& TargetColor() const { return targetColor_; }
  // True while a blend runs.
  bool IsBlending() const { return static_cast<bool>(changinColorRoutine_); }

 protected:
  void OnCreated() override;
  void OnBeforeFirstUpdate() override;

 private:
  Engine::Routine ChangingColor(glm::vec4 start, glm::vec4 finish, float time);

  Engine::MeshRenderer* meshRenderer_ = nullptr;  // on the arrow's own object
  Engine::MaterialPtr arrowMaterial_;
  Engine::RoutineHandle changinColorRoutine_;
  std::optional<glm::vec4> targetColor_;
};

// The colour an arrow shows for a speed: safe, medium or big overspeed.
glm::vec4 ArrowColorFor(const Arrow& arrow, float carSpeed);

}  // namespace TessarinFramework::Game::Track
