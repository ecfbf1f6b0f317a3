/*
 * Checks how an arrow changes colour with the speed passed through its ArrowEnter. The speed picks
 * one of three colours, which is then shown at once or blended in over a duration. The tests read
 * the result from the arrow's own material, as made in the first step after the scene loads. The
 * blend tests use a longer frame, so that progress falls on exact quarters.
 */
#include "game/track/arrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/track/arrow_enter.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Track {
namespace {

// The starting colour of the shared material; an arrow still showing it has not been tinted.
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.f};

// Two arrows sharing one grey material, their zone entries, and an arrow without a renderer.
class ArrowTest : public testing::Test {
 protected:
  // The frame time is a parameter so that the blend fixture can reuse this scene with a coarser
  // step.
  explicit ArrowTest(float frameTime = 1.f / 60.f) : world_(frameTime) {}
  void SetUp() override {
    world_.AddScene("Arrows", [this](Engine::Scene& scene) {
      auto shared = Engine::Material::Make(Engine::ShaderKind::Unlit, kGrey, "ArrowShared");
      first_ = &MakeArrow(scene, "Arrow1", shared);
      second_ = &MakeArrow(scene, "Arrow2", shared);
      bare_ = &scene.CreateObject("BareArrow").AddComponent<Arrow>();
      enter_ = &scene.CreateObject("ArrowEnter").AddComponent<ArrowEnter>();
      enter_->arrow = first_;
      bareEnter_ = &scene.CreateObject("BareEnter").AddComponent<ArrowEnter>();
      bareEnter_->arrow = bare_;
    });
    // The arrow pointers are used only after this call, since the scene callback is what fills
    // them.
    world_.LoadScene("Arrows");
    world_.Step();  // before-first-update: each arrow takes its own material
    for (Arrow* arrow : {first_, second_, bare_}) arrow->bigOverspeedSpeed = 25.f;  // as injected by default
  }
  static Arrow& MakeArrow(Engine::Scene& scene, const char* name, Engine::MaterialPtr material) {
    Engine::GameObject& object = scene.CreateObject(name);
    object.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(std::move(material));
    return object.AddComponent<Arrow>();
  }
  // Must not be called for bare_, whose ArrowMaterial() is null.
  glm::vec4 Shown(const Arrow& arrow) const { return arrow.ArrowMaterial()->GetColor(Arrow::SHADER_COLOR); }

  Engine::Testing::TestWorld world_;
  Arrow *first_ = nullptr, *second_ = nullptr, *bare_ = nullptr;
  ArrowEnter *enter_ = nullptr, *bareEnter_ = nullptr;
};

TEST_F(ArrowTest, ThresholdsPickTheColour) {
  struct Case {
    float speed;
    glm::vec4 color;
  };
  // Both thresholds are inclusive: 19.9 is still the safe colour, 20 is medium, and 25 is already
  // big.
  const std::vector<Case> table = {{0.f, first_->NonOverspeedColor()},     {19.9f, first_->NonOverspeedColor()},
                                   {20.f, first_->MediumOverspeedColor()}, {24.9f, first_->MediumOverspeedColor()},
                                   {25.f, first_->BigOverspeedColor()},    {80.f, first_->BigOverspeedColor()}};
  for (const Case& c : table) {
    EXPECT_EQ(ArrowColorFor(*first_, c.speed), c.color) << c.speed;
    // A hard change shows without a world step, and the 0.5 duration has no effect on it.
    enter_->SetArrowStatus(c.speed, /*isSoftChange=*/false, 0.5f);
    EXPECT_EQ(Shown(*first_), c.color) << c.speed;
  }
}

TEST_F(ArrowTest, EachArrowTintsItsOwnCopyOfTheSharedMaterial) {
  enter_->SetArrowStatus(30.f, false, 0.5f);
  EXPECT_EQ(Shown(*first_), first_->BigOverspeedColor());
  EXPECT_EQ(Shown(*second_), kGrey);
  EXPECT_NE(first_->ArrowMaterial(), second_->ArrowMaterial());
  // The renderer must hold the arrow's own copy; otherwise the tint would change a material that
  // is not drawn.
  EXPECT_EQ(first_->GetGameObject().GetComponent<Engine::MeshRenderer>()->GetSharedMaterial().get(),
            first_->ArrowMaterial());
}

TEST_F(ArrowTest, AnArrowWithoutRendererNeverChanges) {
  EXPECT_EQ(bare_->ArrowMaterial(), nullptr);
  bareEnter_->SetArrowStatus(30.f, true, 0.5f);
  bareEnter_->SetArrowStatus(30.f, false, 0.5f);
  // Forty frames of 1/60 s last about 0.67 s, longer than the 0.5 s blend that was asked for.
  world_.Step(40);
  EXPECT_FALSE(bare_->IsBlending());
  EXPECT_FALSE(bare_->TargetColor().has_value());
}

class ArrowBlendTest : public ArrowTest {
 protected:
  // A 0.5 s blend takes four frames of 0.125 s, and both numbers are exact in binary, so progress
  // gathers no rounding error.
  ArrowBlendTest() : ArrowTest(0.125f) {}
};

TEST_F(ArrowBlendTest, HalfSecondBlendGoesInQuartersAfterOneIdleFrame) {
  const glm::vec4 red = first_->BigOverspeedColor();
  enter_->SetArrowStatus(30.f, true, 0.5f);
  EXPECT_EQ(Shown(*first_), kGrey) << "the blend starts in the next frame";
  for (float part : {0.25f, 0.5f, 0.75f, 1.f}) {
    world_.Step();
    const glm::vec4 expected = glm::mix(kGrey, red, part);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Shown(*first_)[i], expected[i], 1e-6f) << part;
  }
  // Compared exactly, unlike the steps above: the last frame must land on the target colour
  // itself.
  EXPECT_EQ(Shown(*first_), red);
  EXPECT_FALSE(first_->IsBlending()) << "the blend ends at 100 %";
}

TEST_F(ArrowBlendTest, AskingForTheSameColourDoesNotRestartTheBlend) {
  enter_->SetArrowStatus(30.f, true, 0.5f);
  world_.Step();
  // Speeds 30 and 31 both pick the big colour. After two frames the blend must be at 0.5; a
  // restart here would leave it at 0.25.
  enter_->SetArrowStatus(31.f, true, 0.5f);  // same big colour
  world_.Step();
  EXPECT_NEAR(Shown(*first_).y, glm::mix(kGrey, first_->BigOverspeedColor(), 0.5f).y, 1e-6f);
}

TEST_F(ArrowBlendTest, ANewColourMidwayBlendsFromWhatIsShown) {
  enter_->SetArrowStatus(30.f, true, 0.5f);
  world_.Step(2);  // half way to red
  // Taken before the new request, because the second blend starts from this mixed colour and not
  // from grey or red.
  const glm::vec4 midway = Shown(*first_);
  enter_->SetArrowStatus(0.f, true, 0.5f);  // the car left the zone
  EXPECT_EQ(first_->TargetColor(), first_->NonOverspeedColor());
  world_.Step();
  const glm::vec4 expected = glm::mix(midway, first_->NonOverspeedColor(), 0.25f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Shown(*first_)[i], expected[i], 1e-6f);
  // Together with the step above this makes four frames, the full length of the second blend.
  world_.Step(3);
  EXPECT_EQ(Shown(*first_), first_->NonOverspeedColor());
}

TEST_F(ArrowBlendTest, TwoCarsInOneZone_TheLastDifferentRequestWins) {
  enter_->SetArrowStatus(22.f, true, 0.5f);  // car A: medium
  enter_->SetArrowStatus(10.f, true, 0.5f);  // car B: safe
  // This differs from the current target, the safe colour, so it starts a new blend. The identical
  // call after it changes nothing, and four frames finish the blend at medium.
  enter_->SetArrowStatus(22.f, true, 0.5f);  // car A again
  enter_->SetArrowStatus(22.f, true, 0.5f);
  world_.Step(4);
  EXPECT_EQ(Shown(*first_), first_->MediumOverspeedColor());
}

}  // namespace
}  // namespace TessarinFramework::Game::Track
