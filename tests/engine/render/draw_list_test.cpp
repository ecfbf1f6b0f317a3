// The draw list of a camera: what is drawn, and in which order.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {
namespace {

// Puts renderers that share a box mesh in front of one camera and compares the names in the built
// draw list with the expected order. A build collects the renderers afresh and takes its view from
// the camera's current state, so changes to either must come before it. Items point to their
// renderers, so a list has to be read while the world lives. The last test leaves the list aside
// and checks box culling alone.
class RenderDrawListTest : public ::testing::Test {
 protected:
  RenderDrawListTest() {
    world.GetInput().SetScreenSize({800.f, 600.f});
    GameObject& o = world.CreateObject("Cam");
    o.SetTag("MainCamera");
    camera = &o.AddComponent<Camera>();  // at the origin looking along +Z
  }

  MeshRenderer& Add(const std::string& name, glm::vec3 position, MaterialPtr material, int sortingOrder = 0) {
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetMesh(box);
    r.SetSharedMaterial(std::move(material));
    r.SetSortingOrder(sortingOrder);
    return r;
  }

  DrawList Build() {
    DrawList list;
    BuildDrawList(CollectRenderers(world), CameraView::From(*camera, world.GetInput().ScreenSize()), list);
    return list;
  }

  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.renderer->GetGameObject().Name());
    return out;
  }

  World world;
  Camera* camera = nullptr;
  MeshPtr box = MakeBox();
  MaterialPtr opaqueA = Material::Make(ShaderKind::Lit, glm::vec4(1.f), "A");
  MaterialPtr opaqueB = Material::Make(ShaderKind::Unlit, glm::vec4(1.f), "B");
  MaterialPtr glass = Material::Make(ShaderKind::Transparent, glm::vec4(1.f, 1.f, 1.f, 0.5f), "Glass");
};

// The three with sorting order 0 run 50, 20, 5: farther glass must be drawn before nearer glass
// for blending to come out right.
TEST_F(RenderDrawListTest, TransparentItemsDrawBackToFrontAfterSortingOrder) {
  Add("Near", {0, 0, 5}, glass);
  Add("Far", {0, 0, 50}, glass);
  Add("Middle", {0, 0, 20}, glass);
  Add("NearButLater", {0, 0, 3}, glass, 1);
  Add("FarButEarlier", {0, 0, 60}, glass, -1);
  DrawList list = Build();
  EXPECT_TRUE(list.opaque.empty());
  EXPECT_EQ(Names(list.transparent),
            (std::vector<std::string>{"FarButEarlier", "Far", "Middle", "Near", "NearButLater"}));
}

// Equal depths need a stable order; otherwise overlapping glass could change its look from one
// build to the next.
TEST_F(RenderDrawListTest, TransparentTiesKeepTheOrderTheRenderersWereFoundIn) {
  Add("First", {0, 0, 10}, glass);
  Add("Second", {0, 0, 10}, glass);
  Add("Third", {0, 0, 10}, glass);
  EXPECT_EQ(Names(Build().transparent), (std::vector<std::string>{"First", "Second", "Third"}));
}

// A draws before B although B1, at 10, is the nearest of those four, because A1 was found first;
// distance sorts inside a group. Background has the highest sorting order, yet its queue of 1000
// puts it first, so the queue is compared before the sorting order.
TEST_F(RenderDrawListTest, OpaqueItemsGroupByMaterialWithinQueueAndSortingOrder) {
  auto early = Material::Make(ShaderKind::Lit, glm::vec4(1.f), "Early");
  early->SetRenderQueue(1000);
  Add("A1", {0, 0, 30}, opaqueA);
  Add("B1", {0, 0, 10}, opaqueB);
  Add("A2", {0, 0, 20}, opaqueA);
  Add("B2", {0, 0, 40}, opaqueB);
  Add("Late", {0, 0, 5}, opaqueA, 3);
  Add("Background", {0, 0, 90}, early, 5);
  DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 6u);
  EXPECT_EQ(list.opaque.front().renderer->GetGameObject().Name(), "Background");  // lower queue first
  EXPECT_EQ(list.opaque.back().renderer->GetGameObject().Name(), "Late");         // higher sorting order last
  // The four in between: each material's items together, nearest first within a material,
  // the material found first (A) first.
  std::vector<std::string> middle = Names({list.opaque.begin() + 1, list.opaque.end() - 1});
  EXPECT_EQ(middle, (std::vector<std::string>{"A2", "A1", "B1", "B2"}));
}

// Groups come in the order their first renderer was found, whatever addresses the materials
// and meshes have: the same scene draws the same way in every run.
TEST_F(RenderDrawListTest, OpaqueGroupsFollowTheSceneNotTheAddresses) {
  for (bool lowAddressFirst : {true, false}) {
    SCOPED_TRACE(lowAddressFirst ? "lower address found first" : "higher address found first");
    auto one = Material::Make(ShaderKind::Lit, glm::vec4(1.f), "One");
    auto two = Material::Make(ShaderKind::Lit, glm::vec4(1.f), "Two");
    // The swap makes both address orders occur whatever the allocator returned, so sorting by
    // pointer would fail in one of the two passes.
    if ((one.get() < two.get()) != lowAddressFirst) std::swap(one, two);
    const std::string first = "First" + std::to_string(lowAddressFirst),
                      second = "Second" + std::to_string(lowAddressFirst);
    Add(first, {0, 0, 30}, one);
    Add(second, {0, 0, 10}, two);
    std::vector<std::string> names;
    // Renderers of the first pass are still in the world during the second, hence the filter by
    // material. The loop's reference into the temporary list keeps that list alive until the loop
    // ends.
    for (const DrawItem& item : Build().opaque)
      if (item.material == one.get() || item.material == two.get())
        names.push_back(item.renderer->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{first, second}));
  }
}

TEST_F(RenderDrawListTest, OnlyWhatTheCameraCanSeeIsListed) {
  Add("Visible", {0, 0, 10}, opaqueA);
  Add("Behind", {0, 0, -10}, opaqueA);
  Add("BeyondFar", {0, 0, 2000}, opaqueA);
  Add("FarLeft", {-500, 0, 10}, opaqueA);
  Add("Inactive", {0, 0, 12}, opaqueA).GetGameObject().SetActive(false);
  Add("Disabled", {0, 0, 14}, opaqueA).SetEnabled(false);
  Add("NoMaterial", {0, 0, 16}, nullptr);
  Add("OtherLayer", {0, 0, 18}, opaqueA).SetLayer(7);
  Add("NoMesh", {0, 0, 20}, opaqueA).SetMesh(nullptr);
  // Clears bit 7 and leaves the others set, so OtherLayer is hidden by its layer alone.
  camera->SetCullingMask(~(1u << 7));
  EXPECT_EQ(Names(Build().opaque), std::vector<std::string>{"Visible"});
}

TEST_F(RenderDrawListTest, EverySubMeshWithAMaterialIsOneItem) {
  MeshRenderer& r = Add("Car", {0, 0, 10}, opaqueA);
  auto mesh = std::make_shared<Mesh>(*MakeBox());
  mesh->subMeshes = {{0, 18}, {18, 18}};
  r.SetMesh(mesh);
  r.SetSharedMaterials({opaqueA, glass, opaqueB});  // a third material has no sub-mesh
  DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.transparent.size(), 1u);
  // The slot ties an item to its material's place in the renderer, so it must survive the split
  // into two lists: the glass stays 1 although it is the first transparent item.
  EXPECT_EQ(list.opaque[0].slot, 0u);
  EXPECT_EQ(list.transparent[0].slot, 1u);
  EXPECT_EQ(list.transparent[0].material, glass.get());
}

TEST(FrustumTest, BoxesStraddlingAPlaneCountAsInside) {
  World world;
  world.GetInput().SetScreenSize({100.f, 100.f});
  Camera& cam = world.CreateObject("Cam").AddComponent<Camera>();
  cam.SetNearClipPlane(1.f);
  cam.SetFarClipPlane(100.f);
  const glm::mat4 vp = cam.ViewProjectionMatrix();
  EXPECT_TRUE(BoxInFrustum(vp, {-1, -1, 99}, {1, 1, 101}));    // across the far plane
  // Corners behind the camera have a negative w, and dividing by it would mirror them. The box
  // counts because it reaches z = 2, past the near plane at 1.
  EXPECT_TRUE(BoxInFrustum(vp, {-1, -1, -5}, {1, 1, 2}));      // across the camera plane
  EXPECT_FALSE(BoxInFrustum(vp, {-1, -1, 101}, {1, 1, 102}));  // wholly beyond
  EXPECT_FALSE(BoxInFrustum(vp, {30, -1, 10}, {31, 1, 11}));   // right of a 60 degree view at 10
  // On a square screen the view reaches 10 * tan(30), about 5.77, to the right at distance 10, so
  // a box starting at x = 5 is partly inside while one starting at 30 is not.
  EXPECT_TRUE(BoxInFrustum(vp, {5, -1, 10}, {31, 1, 11}));
}

}  // namespace
}  // namespace Engine
