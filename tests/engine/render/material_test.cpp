// Materials: named properties, copies, stencil settings; renderers' own material copies.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {
namespace {

// Exercises materials on their own and then as renderers hold them. A material is a set of named
// values over a shader kind, from which its colour, render queue and stencil state are read.
// Cloning gives an independent set of values, and a renderer relies on this when asked for its own
// instance: the instance takes the place of the shared material in that renderer only. Setting
// shared materials again discards the instance.
TEST(MaterialTest, PropertiesAreNamedAndFallBackWhenAbsent) {
  Material m(ShaderKind::Lit, "Road");
  EXPECT_EQ(m.Color(), glm::vec4(1.f));  // "_BaseColor" starts white
  EXPECT_TRUE(m.HasColor("_BaseColor"));
  EXPECT_FALSE(m.HasColor("_EmissionColor"));
  EXPECT_EQ(m.GetColor("_EmissionColor", glm::vec4(0.5f)), glm::vec4(0.5f));
  // The second argument is the answer for a name that was not set; once 3 is stored below, the
  // stored value is returned.
  EXPECT_EQ(m.GetInt("_StencilComp", 8), 8);
  m.SetInt("_StencilComp", 3);
  m.SetFloat("_Glossiness", 0.25f);
  // Color() and the name "_BaseColor" reach the same value, so writing by name shows up in
  // Color().
  m.SetColor("_BaseColor", {1.f, 0.f, 0.f, 1.f});
  EXPECT_EQ(m.GetInt("_StencilComp"), 3);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(m.Color(), glm::vec4(1.f, 0.f, 0.f, 1.f));
}

TEST(MaterialTest, RenderQueueFollowsTheShaderUnlessChosen) {
  Material m(ShaderKind::Lit);
  EXPECT_FALSE(m.IsTransparent());
  m.SetShader(ShaderKind::Transparent);
  EXPECT_TRUE(m.IsTransparent());
  // From here the queue is an explicit choice; before it, the shader change alone made the
  // material transparent.
  m.SetRenderQueue(2450);
  m.SetShader(ShaderKind::Ui);
  EXPECT_EQ(m.RenderQueue(), 2450);  // a chosen queue stays
}

TEST(MaterialTest, CloneIsIndependentOfTheOriginal) {
  auto original = Material::Make(ShaderKind::Unlit, {0.f, 1.f, 0.f, 1.f}, "Arrow");
  original->SetInt("_Stencil", 2);
  auto copy = original->Clone();
  EXPECT_EQ(copy->Name(), "Arrow (Instance)");
  EXPECT_EQ(copy->Color(), original->Color());
  EXPECT_EQ(copy->GetInt("_Stencil"), 2);
  // Both writes go to the copy. If the two materials shared their property storage, the original
  // would turn red and its stencil value become 5.
  copy->SetColor({1.f, 0.f, 0.f, 1.f});
  copy->SetInt("_Stencil", 5);
  EXPECT_EQ(original->Color(), glm::vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(original->GetInt("_Stencil"), 2);
}

// The integers are written to a fresh material, and the whole resulting state is compared. Members
// left out of the expected state keep their defaults, so a case also checks what it does not
// mention.
struct StencilCase {
  const char* name;
  std::vector<std::pair<const char*, int>> ints;
  StencilState expected;
};

class MaterialStencil : public ::testing::TestWithParam<StencilCase> {};

TEST_P(MaterialStencil, IntegerPropertiesBecomeTheStencilState) {
  Material m(ShaderKind::Ui);
  for (auto [key, value] : GetParam().ints) m.SetInt(key, value);
  EXPECT_EQ(m.Stencil(), GetParam().expected);
}

// Comparison 3 becomes Equal, 6 NotEqual and 8 Always; operation 2 becomes Replace. In the last
// case 42 names no comparison and gives Disabled, the reference 900 is clamped to 255, and the
// operation -3 falls back to Keep.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialStencil,
    ::testing::Values(StencilCase{"none", {}, {}},
                      StencilCase{
                          "equalInsideMask", {{"_StencilComp", 3}, {"_Stencil", 1}}, {StencilCompare::Equal, 1}},
                      // The inverted mask image's comparison.
                      StencilCase{"notEqual", {{"_StencilComp", 6}, {"_Stencil", 2}}, {StencilCompare::NotEqual, 2}},
                      StencilCase{"writesWithReplace",
                                  {{"_StencilComp", 8}, {"_Stencil", 4}, {"_StencilOp", 2}, {"_StencilWriteMask", 15}},
                                  {StencilCompare::Always, 4, StencilOperation::Replace, 255, 15}},
                      StencilCase{"outOfRangeIsNoTest",
                                  {{"_StencilComp", 42}, {"_Stencil", 900}, {"_StencilOp", -3}},
                                  {StencilCompare::Disabled, 255, StencilOperation::Keep}}),
    [](const auto& info) { return std::string(info.param.name); });

// The renderers made here point at one shared material, so a tint written straight into it would
// show on all of them.
class RendererMaterialTest : public ::testing::Test {
 protected:
  World world;
  MaterialPtr shared = Material::Make(ShaderKind::Unlit, glm::vec4(1.f), "ArrowShared");
  MeshRenderer& MakeRenderer(const char* name) {
    auto& r = world.CreateObject(name).AddComponent<MeshRenderer>();
    r.SetMesh(MakeChevronArrow());
    r.SetSharedMaterial(shared);
    return r;
  }
};

TEST_F(RendererMaterialTest, InstanceIsMadeOnceAndTintingItTouchesNoOtherRenderer) {
  MeshRenderer& a = MakeRenderer("A");
  MeshRenderer& b = MakeRenderer("B");
  EXPECT_FALSE(a.HasMaterialInstance());
  // The first request makes the copy; until then the renderer has no instance and draws with the
  // shared material.
  MaterialPtr own = a.GetMaterialInstance();
  ASSERT_NE(own, shared);
  EXPECT_TRUE(a.HasMaterialInstance());
  EXPECT_EQ(a.GetMaterialInstance(), own);  // the same copy on later calls
  EXPECT_EQ(a.GetSharedMaterial(), own);    // and it is what the renderer draws with
  own->SetColor({1.f, 0.f, 0.f, 1.f});
  EXPECT_EQ(shared->Color(), glm::vec4(1.f));
  EXPECT_EQ(b.GetSharedMaterial(), shared);
  EXPECT_EQ(b.GetSharedMaterial()->Color(), glm::vec4(1.f));
}

TEST_F(RendererMaterialTest, SettingASharedMaterialDropsTheInstance) {
  MeshRenderer& a = MakeRenderer("A");
  // Keeping this pointer holds the first copy alive, so the second cannot be allocated at the same
  // address and the comparison below is meaningful.
  MaterialPtr first = a.GetMaterialInstance();
  a.SetSharedMaterial(shared);
  EXPECT_FALSE(a.HasMaterialInstance());
  MaterialPtr second = a.GetMaterialInstance();
  EXPECT_NE(second, first);
  EXPECT_NE(second, shared);
}

TEST_F(RendererMaterialTest, InstancesCoverEverySlotAndEmptySlotsStayEmpty) {
  MeshRenderer& a = MakeRenderer("A");
  auto other = Material::Make(ShaderKind::Lit);
  // The empty middle slot must remain in place, or the third material would move to index 1 and be
  // drawn for another sub-mesh.
  a.SetSharedMaterials({shared, nullptr, other});
  const auto& own = a.GetMaterialInstances();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], shared);
  EXPECT_EQ(own[1], nullptr);
  EXPECT_NE(own[2], other);
  EXPECT_TRUE(a.HasMaterialInstance(2));

  // No material was ever set, so there is nothing to copy and the answer is null.
  auto& bare = world.CreateObject("Bare").AddComponent<MeshRenderer>();
  EXPECT_EQ(bare.GetMaterialInstance(), nullptr);
}

}  // namespace
}  // namespace Engine
