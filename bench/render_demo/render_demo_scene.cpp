/*
 * Builds a moving test picture around one closed list of points. The road, its paint, the arrows
 * and the cars' poses all derive from that list, mostly by asking for the point at a distance
 * along it. Once the scene is built its components take over: drivers advance the cars in OnFrame,
 * and the chase camera reads the first car's pose in OnAfterFrame. The cars have to be made before
 * the main camera, which needs one to follow, and the overlay camera then joins the main camera's
 * stack.
 */
#include "bench/render_demo/render_demo_scene.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/stencil_mask.h"
#include "engine/ui/text.h"

namespace Bench {

using namespace Engine;

namespace {

// Used as a bit index in culling masks: the main camera clears this bit and the overlay camera
// keeps only this one, so no layer is drawn by both.
constexpr int kOverlayLayer = 5;

glm::quat FacingAlong(glm::vec3 forward) {
  // The direction may have any length except zero, which would normalize to NaN. It must not be
  // vertical either, because the up vector then gives no right axis.
  forward = glm::normalize(forward);
  return glm::quatLookAtLH(forward, glm::vec3(0, 1, 0));
}

// The demo track: an oval with three bulges, on the ground plane.
std::vector<glm::vec3> TrackPoints() {
  std::vector<glm::vec3> points;
  // The radius swings between 33 and 51, and x is stretched by 1.25, so the first point is (52.5,
  // 0.02, 0). That point is not repeated at the end; users close the loop by wrapping the index.
  const int n = 160;
  for (int i = 0; i < n; ++i) {
    float t = glm::two_pi<float>() * i / n;
    float r = 42.f + 9.f * std::sin(3.f * t);
    points.push_back({r * std::cos(t) * 1.25f, 0.02f, r * std::sin(t)});
  }
  return points;
}

// Position and heading at a distance along a closed polyline.
struct PathSample {
  glm::vec3 position;
  glm::vec3 tangent;
};
// Measures the whole loop, then walks it segment by segment, using up the distance until the rest
// falls inside one. The list must not be empty. The tangent has unit length.
PathSample SampleClosed(const std::vector<glm::vec3>& pts, float distance) {
  float total = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) total += glm::length(pts[(i + 1) % pts.size()] - pts[i]);
  // The inner fmod keeps the sign of its input, so the total is added and wrapped again: on a loop
  // of 300, -5 becomes 295 and 605 becomes 5.
  distance = std::fmod(std::fmod(distance, total) + total, total);
  for (size_t i = 0; i < pts.size(); ++i) {
    glm::vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
    float len = glm::length(b - a);
    // Segments of zero length are passed over, since dividing by their length would give no
    // tangent.
    if (distance <= len && len > 0.f) return {glm::mix(a, b, distance / len), (b - a) / len};
    distance -= len;
  }
  // Reached when rounding leaves a trace of distance after the last segment, or when the loop has
  // no length and the wrapped distance is NaN, which fails every comparison.
  return {pts.front(), glm::vec3(0, 0, 1)};
}

// Drives its object round the track at a constant speed, in a lane.
class DemoDriver : public Component {
 public:
  DemoDriver(std::shared_ptr<const std::vector<glm::vec3>> path, float start, float speed, float lane)
      : path_(std::move(path)), distance_(start), speed_(speed), lane_(lane) {}

 protected:
  void OnFrame() override {
    // The distance keeps growing over the laps; SampleClosed does the wrapping.
    distance_ += speed_ * GetWorld().GetTime().DeltaTime();
    PathSample s = SampleClosed(*path_, distance_);
    // Up cross forward points right in this left-handed setup (forward +Z gives +X), so a positive
    // lane lies to the right of travel.
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), s.tangent));
    GetTransform().SetPosition(s.position + right * lane_);
    GetTransform().SetRotation(FacingAlong(s.tangent));
  }

 private:
  std::shared_ptr<const std::vector<glm::vec3>> path_;
  float distance_;
  float speed_;
  float lane_;
};

// Keeps its object behind and above a target, looking a little ahead of it.
class DemoChaseCamera : public Component {
 public:
  explicit DemoChaseCamera(Transform* target) : target_(&target->GetGameObject()) {}

 protected:
  void OnAfterFrame() override {
    GameObject* target = target_.Get();
    // With the target gone the camera stays at its last pose.
    if (!target) return;
    const Transform& t = target->GetTransform();
    // The eye sits 11 behind and 6.5 above, aimed 6 ahead of the target, so on flat ground the
    // view direction is 17 forward and 6.5 down, about 21 degrees. BuildRenderDemoScene repeats
    // these numbers for the starting pose.
    glm::vec3 eye = t.Position() - t.Forward() * 11.f + glm::vec3(0, 6.5f, 0);
    glm::vec3 look = t.Position() + t.Forward() * 6.f;
    GetTransform().SetPosition(eye);
    GetTransform().SetRotation(FacingAlong(look - eye));
  }

 private:
  Weak<GameObject> target_;
};

class DemoSpinner : public Component {
 protected:
  void OnFrame() override {
    Transform& t = GetTransform();
    // Multiplying on the right turns the object about its own Y axis, so the marker's tilt is
    // kept; on the left it would turn about the parent's axis.
    t.SetLocalRotation(t.LocalRotation() *
                       glm::angleAxis(glm::radians(70.f) * GetWorld().GetTime().DeltaTime(), glm::vec3(0, 1, 0)));
  }
};

// Returns the renderer so that callers can go on to set its sorting order, layer or tint.
MeshRenderer& AddRenderer(GameObject& object, MeshPtr mesh, MaterialPtr material) {
  auto& r = object.AddComponent<MeshRenderer>();
  r.SetMesh(std::move(mesh));
  r.SetSharedMaterial(std::move(material));
  return r;
}

// Dashes along a closed polyline, as one mesh.
MeshPtr Dashes(const std::vector<glm::vec3>& pts, float dash, float gap, float width, float lift) {
  auto mesh = std::make_shared<Mesh>("Dashes");
  float total = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) total += glm::length(pts[(i + 1) % pts.size()] - pts[i]);
  RibbonOptions o;
  o.width = width;
  // A dash that would not fit before the end of the loop is left out, so none overlaps the first
  // one across the seam.
  for (float d = 0.f; d + dash < total; d += dash + gap) {
    std::vector<glm::vec3> piece;
    // Four samples per dash let it bend with the track: a dash of 3 is sampled at 0, 1, 2 and 3.
    // The small tolerance keeps the last sample when the summed steps round slightly past the end.
    // The dash length must be positive, or the step would be zero and the loop endless.
    for (float s = d; s <= d + dash + 1e-3f; s += dash / 3.f)
      piece.push_back(SampleClosed(pts, s).position + glm::vec3(0, lift, 0));
    mesh->Append(*MakeRibbon(piece, o));
  }
  return mesh;
}

// Each child is laid out against its own parent: the title in the panel, the bar in its backing,
// the stripes in the badge.
void BuildUi(Scene& scene) {
  GameObject& canvasObject = scene.CreateObject("DemoCanvas");
  canvasObject.AddComponent<Ui::Canvas>();

  GameObject& panel = scene.CreateObject("Panel", &canvasObject);
  panel.AddComponent<Ui::RectTransform>().Place({0.5f, 1.f}, {0.f, -40.f}, {760.f, 150.f});
  auto& panelImage = panel.AddComponent<Ui::Image>();
  panelImage.sprite = "RoundedRect";
  panelImage.color = {0.08f, 0.1f, 0.16f, 0.72f};

  GameObject& title = scene.CreateObject("Title", &panel);
  auto& titleRect = title.AddComponent<Ui::RectTransform>();
  titleRect.StretchToParent();
  titleRect.sizeDelta = {-60.f, -30.f};
  auto& titleText = title.AddComponent<Ui::Text>();
  titleText.text = "Круг 2/3 · №1";
  titleText.fontSize = 64;
  titleText.bold = true;
  titleText.alignment = Ui::TextAnchor::MiddleCenter;
  titleText.color = glm::vec4(1.f);

  GameObject& barBack = scene.CreateObject("BarBack", &canvasObject);
  barBack.AddComponent<Ui::RectTransform>().Place({0.5f, 0.f}, {0.f, 80.f}, {700.f, 56.f});
  auto& back = barBack.AddComponent<Ui::Image>();
  back.sprite = "Pill";
  back.color = {0.f, 0.f, 0.f, 0.45f};
  GameObject& bar = scene.CreateObject("Bar", &barBack);
  bar.AddComponent<Ui::RectTransform>().StretchToParent();
  auto& fill = bar.AddComponent<Ui::Image>();
  fill.sprite = "Pill";
  fill.type = Ui::ImageType::Filled;
  fill.SetFillAmount(0.62f);
  fill.color = {1.f, 0.76f, 0.1f, 1.f};

  // A round badge: a mask in the shape of a circle cuts two crossing stripes to it.
  GameObject& badge = scene.CreateObject("Badge", &canvasObject);
  badge.AddComponent<Ui::RectTransform>().Place({1.f, 0.f}, {-40.f, 160.f}, {180.f, 180.f});
  auto& disc = badge.AddComponent<Ui::Image>();
  disc.sprite = "Circle";
  disc.color = {0.15f, 0.2f, 0.3f, 0.9f};
  badge.AddComponent<Ui::StencilMask>();
  for (int i = 0; i < 2; ++i) {
    GameObject& stripe = scene.CreateObject("Stripe", &badge);
    // At 400 wide the stripes overrun the 180 badge on both sides, so the mask has something to
    // cut. Offsets of 30 and -30 with a height of 40 leave a gap of 20 between them.
    stripe.AddComponent<Ui::RectTransform>().Place({0.5f, 0.5f}, {0.f, i == 0 ? 30.f : -30.f}, {400.f, 40.f});
    auto& image = stripe.AddComponent<Ui::Image>();
    image.color = i == 0 ? glm::vec4(1.f, 1.f, 1.f, 1.f) : glm::vec4(0.9f, 0.2f, 0.2f, 1.f);
  }
}

}  // namespace

void BuildRenderDemoScene(Scene& scene) {
  SceneRenderSettings& rs = scene.RenderSettings();
  rs.fog = true;
  rs.fogStartDistance = 25.f;
  rs.fogEndDistance = 150.f;
  rs.clearColor = {0.55f, 0.78f, 0.95f, 1.f};
  // Fog has to match the clear colour, or distant ground would fade to a tone that stands out
  // against the background.
  rs.fogColor = rs.clearColor;
  rs.ambientColor = {0.5f, 0.52f, 0.58f, 1.f};

  GameObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetRotation(FacingAlong({-0.4f, -1.f, 0.5f}));
  sun.AddComponent<Light>().SetColor({1.f, 0.97f, 0.9f, 1.f});

  auto lit = [](glm::vec4 c, const char* name) { return Material::Make(ShaderKind::Lit, c, name); };
  GameObject& ground = scene.CreateObject("Ground");
  AddRenderer(ground, MakePlane({400.f, 400.f}), lit({0.42f, 0.68f, 0.3f, 1.f}, "Grass"));

  // Shared because the drivers go on reading the points after this function has returned.
  auto path = std::make_shared<const std::vector<glm::vec3>>(TrackPoints());
  RibbonOptions road;
  road.width = 9.f;
  road.closed = true;
  GameObject& track = scene.CreateObject("Track");
  AddRenderer(track, MakeRibbon(*path, road), lit({0.36f, 0.37f, 0.4f, 1.f}, "Asphalt"));
  // The lines lie a hair above the road (and are drawn after it) so they never fight it.
  auto white = Material::Make(ShaderKind::Unlit, {0.95f, 0.95f, 0.95f, 1.f}, "Paint");
  for (float side : {-1.f, 1.f}) {
    std::vector<glm::vec3> edge;
    for (size_t i = 0; i < path->size(); ++i) {
      // The direction at a point runs from its previous neighbour to its next. Adding the size
      // before subtracting 1 keeps the unsigned index from wrapping below zero: for i = 0 it gives
      // 159.
      glm::vec3 t = (*path)[(i + 1) % path->size()] - (*path)[(i + path->size() - 1) % path->size()];
      glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), t));
      edge.push_back((*path)[i] + right * side * 4.1f + glm::vec3(0, 0.02f, 0));
    }
    RibbonOptions line;
    line.width = 0.35f;
    line.closed = true;
    GameObject& o = scene.CreateObject(side < 0 ? "EdgeLeft" : "EdgeRight");
    AddRenderer(o, MakeRibbon(edge, line), white).SetSortingOrder(1);
  }
  GameObject& centre = scene.CreateObject("CentreLine");
  AddRenderer(centre, Dashes(*path, 3.f, 3.f, 0.3f, 0.02f), white).SetSortingOrder(1);

  PathSample start = SampleClosed(*path, 0.f);
  GameObject& startLine = scene.CreateObject("StartLine");
  startLine.GetTransform().SetPosition(start.position + glm::vec3(0, 0.03f, 0));
  startLine.GetTransform().SetRotation(FacingAlong(start.tangent));
  // After the rotation local x runs across the road and z along it, so the box spans the full
  // width of 9 and 1.2 of the length.
  AddRenderer(startLine, MakeBox({9.f, 0.02f, 1.2f}), white).SetSortingOrder(1);

  // Speed arrows before the turn, each with its own tint.
  const glm::vec4 tints[3] = {{0.f, 1.f, 0.f, 1.f}, {1.f, 235.f / 255.f, 4.f / 255.f, 1.f}, {1.f, 0.f, 0.f, 1.f}};
  auto arrowMaterial = Material::Make(ShaderKind::Unlit, glm::vec4(1.f), "Arrow");
  auto chevron = MakeChevronArrow(3.f, 1.6f, 0.6f, 0.05f);
  for (int i = 0; i < 3; ++i) {
    PathSample s = SampleClosed(*path, 20.f + i * 3.f);
    GameObject& arrow = scene.CreateObject("Arrow" + std::to_string(i));
    arrow.GetTransform().SetPosition(s.position + glm::vec3(0, 0.04f, 0));
    arrow.GetTransform().SetRotation(FacingAlong(s.tangent));
    auto& r = AddRenderer(arrow, chevron, arrowMaterial);
    r.SetSortingOrder(2);
    // The tint goes to this renderer's own material instance; set on the shared material, the last
    // colour would show on all three arrows.
    r.GetMaterialInstance()->SetColor(tints[i]);
  }

  // Trees on a loose ring outside and inside the track (a fixed sequence, so every run
  // shows the same scene).
  auto treeMesh = MakeTree(5.f, 1.6f);
  auto treeMaterial = lit(glm::vec4(1.f), "Tree");
  uint32_t seed = 12345u;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same everywhere.
    // The upper 24 bits divided by 2^24 fit a float exactly and stay below 1.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1u << 24);
  };
  for (int i = 0; i < 70; ++i) {
    float a = glm::two_pi<float>() * next();
    // About 70% of the trees stand outside, at 1.45 to 1.95 times the track's radius, the others
    // inside at 0.35 to 0.65. Where the radius is 42 that means 60.9 to 81.9 or 14.7 to 27.3,
    // clear of the road. Each tree takes four draws, so adding or reordering one changes the trees
    // after it.
    float ring = next() < 0.7f ? 1.45f + 0.5f * next() : 0.35f + 0.3f * next();
    // Repeats the radius formula of TrackPoints; the two must change together or trees may land on
    // the road.
    float r = (42.f + 9.f * std::sin(3.f * a)) * ring;
    GameObject& tree = scene.CreateObject("Tree");
    tree.GetTransform().SetPosition({r * std::cos(a) * 1.25f, 0.f, r * std::sin(a)});
    float scale = 0.7f + 0.6f * next();
    tree.GetTransform().SetLocalScale(glm::vec3(scale));
    AddRenderer(tree, treeMesh, treeMaterial);
  }

  // Cars: one shared white-vertex material, the colours are in the meshes.
  auto carMaterial = lit(glm::vec4(1.f), "Car");
  const glm::vec4 colours[3] = {{0.9f, 0.15f, 0.1f, 1.f}, {0.1f, 0.4f, 0.95f, 1.f}, {0.95f, 0.75f, 0.1f, 1.f}};
  Transform* player = nullptr;
  for (int i = 0; i < 3; ++i) {
    GameObject& car = scene.CreateObject("Car" + std::to_string(i));
    car.SetTag("Car");
    AddRenderer(car, MakeSimpleCar(colours[i]), carMaterial);
    // Car 0 starts ahead at 12 with speed 14, the others at 6 and 0 with 15.5 and 17. Both make up
    // their gap in 4 seconds, and lanes of -2.6, 0 and 2.6 let them pass side by side.
    car.AddComponent<DemoDriver>(path, 6.f * (2 - i), 14.f + 1.5f * i, (i - 1) * 2.6f);
    PathSample s = SampleClosed(*path, 6.f * (2 - i));
    // Posed here as well as by the driver, because the camera setup below reads the player's
    // position and heading before any frame has run.
    car.GetTransform().SetPosition(s.position);
    car.GetTransform().SetRotation(FacingAlong(s.tangent));
    if (i == 0) player = &car.GetTransform();
    // Dust thrown up behind each car, left in the world as a trail.
    GameObject& dust = scene.CreateObject("Dust", &car);
    dust.GetTransform().SetLocalPosition({0.f, 0.25f, -1.1f});
    dust.GetTransform().SetLocalEulerAngles({-15.f, 180.f, 0.f});
    ParticleSettings p;
    p.emissionRate = 40.f;
    p.lifetimeMin = 0.5f, p.lifetimeMax = 0.9f;
    p.speedMin = 1.f, p.speedMax = 2.5f;
    p.sizeMin = 0.35f, p.sizeMax = 0.6f;
    // Puffs grow to three times their size while their alpha falls to zero, and the upward gravity
    // makes them rise. At 40 a second and at most 0.9 seconds each, a car has about 36 alive.
    p.endSizeFactor = 3.f;
    p.color = {0.85f, 0.82f, 0.75f, 0.55f};
    p.endColorFactor = {1.f, 1.f, 1.f, 0.f};
    p.gravity = {0.f, 0.6f, 0.f};
    p.space = SimulationSpace::World;
    dust.AddComponent<ParticleSystem>(p);
  }

  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag(kMainCameraTag);
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.SetFieldOfView(60.f);
  camera.SetFarClipPlane(400.f);
  camera.SetCullingMask(~(1u << kOverlayLayer));
  cameraObject.AddComponent<DemoChaseCamera>(player);
  // The same pose that DemoChaseCamera computes, so the view does not jump when the component
  // first runs.
  cameraObject.GetTransform().SetPosition(player->Position() - player->Forward() * 11.f + glm::vec3(0, 6.5f, 0));
  cameraObject.GetTransform().SetRotation(FacingAlong(player->Forward() * 17.f - glm::vec3(0, 6.5f, 0)));

  // An overlay camera far from the scene drawing only its own layer: a spinning marker
  // in the lower corner of the screen, over the race view.
  GameObject& overlayObject = scene.CreateObject("Overlay Camera");
  overlayObject.GetTransform().SetPosition({0.f, 500.f, 0.f});
  auto& overlay = overlayObject.AddComponent<Camera>();
  overlay.SetRenderType(CameraRenderType::Overlay);
  overlay.SetCullingMask(1u << kOverlayLayer);
  overlay.SetFieldOfView(40.f);
  camera.CameraStack().emplace_back(&overlay);
  GameObject& marker = scene.CreateObject("Marker", &overlayObject);
  marker.GetTransform().SetLocalPosition({1.1f, -2.5f, 10.f});
  marker.GetTransform().SetLocalEulerAngles({-25.f, 0.f, 0.f});
  auto& markerRenderer =
      AddRenderer(marker, MakeChevronArrow(0.9f, 0.8f, 0.3f, 0.25f), lit({0.95f, 0.3f, 0.6f, 1.f}, "Marker"));
  // Without this layer the overlay camera would skip the marker.
  markerRenderer.SetLayer(kOverlayLayer);
  marker.AddComponent<DemoSpinner>();

  BuildUi(scene);
}

}  // namespace Bench
