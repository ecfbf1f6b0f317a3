/*
 * Builds three presentation scenes in code: the first car, the first track and the car workshop.
 * Each builder makes a dependency injection context, lights, a camera and the models, then a
 * canvas, and finally connects views, installers and controllers. The first two share one canvas
 * layout with an OK button, while the workshop has a timeline that assembles a car and a second
 * car for the showcase after it. Object names matter here: timelines, clips and lookups find their
 * targets by path, so renaming an object means changing the paths too.
 */
#include "game/scenes/presentation_scenes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/controllers/ok_button_controller.h"
#include "game/controllers/show_car_controller.h"
#include "game/installers/view_installers.h"
#include "game/scenes/model_objects.h"
#include "game/scenes/screen_widgets.h"
#include "game/views/car_building_launcher.h"
#include "game/views/fake_building_car.h"
#include "game/views/ok_button_view.h"
#include "game/views/show_car_view.h"

namespace TessarinFramework::Game::Scenes {

namespace {

using namespace Widgets;
using Engine::GameObject;
using Engine::Scene;
namespace Ui = Engine::Ui;

// The workshop builds its car larger than life.
constexpr float kWorkshopCarScale = 1.7f;
// White leaves a mesh's own vertex colours as they are, which the road, the kerb and the models'
// fixed colours rely on.
constexpr glm::vec4 kWhiteMaterial{1.f};

// The builders call this first and pass the context on to the step that adds their installer.
Engine::Di::Context& AddContext(Scene& scene) {
  return scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
}

// Makes a new lit material per call, named after the object, so recolouring one object's material
// leaves the others alone.
Engine::MeshRenderer& AddMesh(GameObject& object, Engine::MeshPtr mesh, glm::vec4 color) {
  auto& renderer = object.AddComponent<Engine::MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetSharedMaterial(Engine::Material::Make(Engine::ShaderKind::Lit, color, object.Name()));
  return renderer;
}

// A null parent puts the part at the top of the scene, where the local position is also the world
// position.
GameObject& MakePart(Scene& scene, GameObject* parent, const std::string& name, glm::vec3 position,
                     Engine::MeshPtr mesh, glm::vec4 color) {
  GameObject& part = scene.CreateObject(name, parent);
  part.GetTransform().SetLocalPosition(position);
  AddMesh(part, std::move(mesh), color);
  return part;
}

// The first-car screen shows its car larger than life, but a tall van or a long pickup no
// larger than fits between the screen's bands: as high and as long as the hatchback shows.
float FirstCarScale(const Engine::Model& car) {
  // The limits are in model units, before scaling: a car within 1.3 high and 2.45 long gets the
  // full 1.9.
  constexpr float kScale = 1.9f, kShownHeight = 1.3f, kShownLength = 2.45f;
  const glm::vec3 size = car.Bounds().Size();
  // The tightest limit wins. A car 2 high and 4.9 long gives 0.65 and 0.5, so it is drawn at 1.9 *
  // 0.5 = 0.95. The 1 in the list stops small cars from being enlarged further, and the lower
  // bound of 0.001 avoids dividing by zero for a model without extent.
  return kScale * std::min({1.f, kShownHeight / std::max(size.y, 1e-3f), kShownLength / std::max(size.z, 1e-3f)});
}

// A presented car's model under `parent`: its own colours, its paint, its lights.
void AddPresentedCar(Scene& scene, GameObject& parent, const PresentedCar& car) {
  AddModelObjects(
      scene, parent, *car.model,
      {Engine::Material::Make(Engine::ShaderKind::Lit, kWhiteMaterial, "White"), MakePaintMaterial(car.paint),
       Engine::Material::Make(Engine::ShaderKind::Unlit, kWhiteMaterial, "Lights")});
}

// The camera the level is drawn with, looking from eye at target.
Engine::Camera& MakeMainCamera(Scene& scene, glm::vec3 eye, glm::vec3 target, float fieldOfView) {
  GameObject& object = scene.CreateObject("Main Camera");
  object.SetTag(Engine::kMainCameraTag);
  object.GetTransform().SetPosition(eye);
  // Left-handed, so the camera looks along its +z. Eye and target must differ and must not lie
  // straight above one another, or the direction or the up axis is undefined.
  object.GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.f, 1.f, 0.f)));
  auto& camera = object.AddComponent<Engine::Camera>();
  camera.SetFieldOfView(fieldOfView);
  camera.SetFarClipPlane(500.f);
  return camera;
}

// A studio: a sky of one colour, a sun, and a round floor with a turntable on it.
void MakeStudio(Scene& scene, glm::vec4 sky) {
  // These settings belong to the scene and not to an object, so they replace whatever the scene
  // had for fog, clear colour and ambient light.
  Engine::SceneRenderSettings& render = scene.RenderSettings();
  render.fog = false;
  render.clearColor = sky;
  render.ambientColor = {0.5f, 0.52f, 0.62f, 1.f};
  GameObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({48.f, 35.f, 0.f});
  sun.AddComponent<Engine::Light>().SetColor({1.f, 0.96f, 0.9f, 1.f});
  // The heights stack up: the floor's top is at 0, the turntable's at 0.12 and the inner disc's at
  // 0.15. That last height is where the cars and the workshop figures are placed, so changing a
  // disc means moving them too.
  MakePart(scene, nullptr, "Floor", {0.f, -0.02f, 0.f}, Engine::MakeCylinder(14.f, 0.04f, 64),
           {0.2f, 0.23f, 0.36f, 1.f});
  MakePart(scene, nullptr, "Turntable", {0.f, 0.f, 0.f}, Engine::MakeCylinder(3.f, 0.24f, 64),
           {0.86f, 0.66f, 0.22f, 1.f});
  MakePart(scene, nullptr, "TurntableTop", {0.f, 0.13f, 0.f}, Engine::MakeCylinder(2.7f, 0.04f, 64),
           {0.28f, 0.3f, 0.42f, 1.f});
}

// A looping clip that turns an object once about its up axis every `seconds`.
void AddSpin(GameObject& object, float seconds, float startYaw) {
  Engine::AnimationClip clip;
  clip.name = "Spin";
  Engine::AnimationTrack track;
  track.property = Engine::AnimatedProperty::LocalEulerAngles;
  // The last key is a full turn past the first, so the pose at the end equals the pose at the
  // start and the loop shows no jump. With 12 seconds from 150 degrees it runs to 510, which is 30
  // degrees a second.
  track.keys = {{0.f, {0.f, startYaw, 0.f}}, {seconds, {0.f, startYaw + 360.f, 0.f}}};
  clip.tracks.push_back(std::move(track));
  object.AddComponent<Engine::Animator>().AddClip(std::move(clip));
}

// The title, the explanation and the OK button of a presentation screen.
Ui::Button& MakePresentationCanvas(Scene& scene, GameObject& root, const std::string& caption, const std::string& title,
                                   const std::string& text, int titleSize = 112) {
  // Order 10 keeps the screen below the game overlay, which uses 50.
  MakeCanvas(root, 10);
  glm::vec4 band = Colors::kNight;
  // Night colour with its alpha lowered, so the scene shows faintly through the bands.
  band.w = 0.72f;
  MakeBand(scene, root, "TopBand", 1.f, 470.f, band);
  MakeTopText(scene, root, "Caption", -90.f, 90.f, caption, 62, Colors::kGold);
  MakeTopText(scene, root, "Title", -190.f, 160.f, title, titleSize, Colors::kWhite);
  MakeTopText(scene, root, "Text", -340.f, 150.f, text, 50, Colors::kSoftWhite, false);
  MakeBand(scene, root, "BottomBand", 0.f, 520.f, band);
  return MakeButton(scene, root, "OkButton", {0.5f, 0.f}, {0.f, 200.f}, {560.f, 200.f}, "OK", Colors::kGreen);
}

// The three types must belong together: the view needs an okButton field, and the installer must
// be one the context accepts.
template <class TView, class TController, class TInstaller>
void AddOkScreen(Scene& scene, Engine::Di::Context& context, GameObject& canvas, Ui::Button& okButton) {
  // The view sits on the canvas beside its widgets, while the installer and the controller get
  // objects of their own. The button is handed over before the installer is added to the context.
  auto& view = canvas.AddComponent<TView>();
  view.okButton = &okButton;
  context.AddInstaller(scene.CreateObject("ViewInstaller").AddComponent<TInstaller>());
  scene.CreateObject("Controller").AddComponent<TController>();
}

// ---- The track of the first-track screen -------------------------------------------------------

std::vector<glm::vec3> OvalPoints(float rx, float rz, float wobble, int n) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < n; ++i) {
    // Divides by n, not n - 1, so the last point stops one step short of the first and a closed
    // ribbon has no doubled point.
    const float t = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
    // The radius swells twice a turn: with a wobble of 0.12 it is 1.12 at 45 and 225 degrees and
    // 0.88 at 135 and 315. At t = 0 it is exactly 1, so the first point is (rx, 0, 0).
    const float r = 1.f + wobble * std::sin(2.f * t);
    points.push_back({rx * r * std::cos(t), 0.f, rz * r * std::sin(t)});
  }
  return points;
}

// ---- The car assembled in the workshop ---------------------------------------------------------

// The workshop's car as separate objects (a chassis and its model's parts: "Body", "WheelFL"
// ...) so a timeline can add them one after another; it faces +Z and stands on y = 0.
GameObject& MakeCarOfParts(Scene& scene, GameObject* parent, const std::string& name, glm::vec3 position,
                           const PresentedCar& presented) {
  GameObject& car = scene.CreateObject(name, parent);
  car.GetTransform().SetLocalPosition(position);
  // Scales the whole car, so the chassis and the parts below are given in the model's own units.
  car.GetTransform().SetLocalScale(glm::vec3(kWorkshopCarScale));
  // The frame the crew starts from: a dark slab between the wheels, under the body.
  const Engine::MeshBounds bounds = presented.model->Bounds();
  // The slab takes its height from the front left wheel's position; a model without a part of that
  // name gets 0.3.
  const Engine::ModelPart* wheel = presented.model->FindPart("WheelFL");
  const float axle = wheel ? wheel->transform[3].y : 0.3f;
  MakePart(scene, &car, "Chassis", {bounds.Center().x, axle, bounds.Center().z},
           Engine::MakeBox({bounds.Size().x * 0.7f, 0.12f, bounds.Size().z * 0.8f}), {0.2f, 0.2f, 0.24f, 1.f});
  // The parts become direct children of the car, next to the chassis. The building timeline
  // depends on that, with paths such as "Car/WheelFL".
  AddPresentedCar(scene, car, presented);
  return car;
}

// A little workshop robot that bobs and looks around while it works.
Engine::Animator& MakeFigure(Scene& scene, GameObject& parent, const std::string& name, glm::vec3 position,
                             glm::vec4 color, float phase) {
  // The root carries the turning and the body inside it the hopping, so the two movements don't
  // overwrite each other.
  GameObject& figure = scene.CreateObject(name, &parent);
  figure.GetTransform().SetLocalPosition(position);
  // Eyes and antenna hang below the body and hop with it; the foot is a child of the figure and
  // stays down.
  GameObject& body = MakePart(scene, &figure, "Body", {0.f, 0.55f, 0.f}, Engine::MakeSphere(0.45f, 10, 16), color);
  MakePart(scene, &body, "EyeLeft", {-0.17f, 0.15f, 0.38f}, Engine::MakeSphere(0.1f, 6, 8), kWhiteMaterial);
  MakePart(scene, &body, "EyeRight", {0.17f, 0.15f, 0.38f}, Engine::MakeSphere(0.1f, 6, 8), kWhiteMaterial);
  MakePart(scene, &body, "Antenna", {0.f, 0.5f, 0.f}, Engine::MakeCylinder(0.03f, 0.3f, 6), {0.8f, 0.8f, 0.85f, 1.f});
  MakePart(scene, &figure, "Foot", {0.f, 0.05f, 0.f}, Engine::MakeCylinder(0.3f, 0.1f, 16), {0.25f, 0.25f, 0.3f, 1.f});
  Engine::AnimationClip clip;
  clip.name = "Work";
  Engine::AnimationTrack hop;
  // The path is relative to the object with the Animator, here the figure.
  hop.path = "Body";
  hop.property = Engine::AnimatedProperty::LocalPosition;
  // Starts and ends at the height the body was made at, 0.55, and rises 0.4 in between. Changing
  // the body's position above means changing these keys.
  hop.keys = {{0.f, {0.f, 0.55f, 0.f}}, {0.25f + phase, {0.f, 0.95f, 0.f}}, {0.6f + phase, {0.f, 0.55f, 0.f}}};
  // Without a path the track acts on the figure itself.
  Engine::AnimationTrack look;
  look.property = Engine::AnimatedProperty::LocalEulerAngles;
  // The phase stretches the clip and doesn't shift its start. At 0.1 the hop peaks at 0.35 and
  // lands at 0.7, and the look is back where it began at 1.4, against 1.2 for a phase of 0.
  // Figures with different phases therefore start together and drift apart.
  look.keys = {{0.f, {0.f, -25.f, 0.f}}, {0.6f + phase, {0.f, 25.f, 0.f}}, {1.2f + 2.f * phase, {0.f, -25.f, 0.f}}};
  clip.tracks = {hop, look};
  auto& animator = figure.AddComponent<Engine::Animator>();
  animator.AddClip(std::move(clip));
  return animator;
}

}  // namespace

// Needs a presented car with a model, as it is dereferenced without a check.
void BuildFirstCarScene(Scene& scene, const PresentedCar& presented) {
  Engine::Di::Context& context = AddContext(scene);
  MakeStudio(scene, {0.13f, 0.17f, 0.3f, 1.f});
  MakeMainCamera(scene, {0.f, 3.4f, -8.6f}, {0.f, 0.9f, 0.f}, 50.f);
  // Two nested objects: the outer one stands on the turntable and spins, the inner one holds the
  // scale, so the spin clip works on rotation alone.
  GameObject& car = scene.CreateObject("Car");
  car.GetTransform().SetPosition({0.f, 0.15f, 0.f});
  GameObject& model = scene.CreateObject("Model", &car);
  AddPresentedCar(scene, model, presented);
  model.GetTransform().SetLocalScale(glm::vec3(FirstCarScale(*presented.model)));
  AddSpin(car, 12.f, 150.f);

  GameObject& canvas = scene.CreateObject("FirstCarCanvas");
  Ui::Button& ok = MakePresentationCanvas(scene, canvas, "NEW CAR!", "YOUR FIRST CAR",
                                          "Hold the screen to speed up,\nlift your finger to brake.");
  AddOkScreen<Views::FirstCarView, Controllers::FirstCarController, FirstCarInstaller>(scene, context, canvas, ok);
}

// Uses at most the first three cars and copes with fewer. An empty tree list just leaves the trees
// out, but the pointers in it must not be null.
void BuildFirstTrackScene(Scene& scene, const std::vector<PresentedCar>& cars,
                          const std::vector<const Engine::Model*>& trees) {
  Engine::Di::Context& context = AddContext(scene);
  Engine::SceneRenderSettings& render = scene.RenderSettings();
  render.fog = false;
  render.clearColor = {0.55f, 0.78f, 0.95f, 1.f};
  GameObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({55.f, 30.f, 0.f});
  sun.AddComponent<Engine::Light>();
  // High above and a little behind, so that the whole oval is seen from one fixed view. The small
  // offset in z keeps the view direction away from vertical.
  MakeMainCamera(scene, {0.f, 78.f, -34.f}, {0.f, 0.f, 1.f}, 50.f);

  MakePart(scene, nullptr, "Ground", {0.f, 0.f, 0.f}, Engine::MakePlane({220.f, 220.f}), {0.36f, 0.66f, 0.3f, 1.f});
  // Long along z, as a portrait screen is tall.
  const std::vector<glm::vec3> line = OvalPoints(15.f, 25.f, 0.12f, 120);
  // Kerb and road follow the same line at 0.03 and 0.06 above the ground, as surfaces at one
  // height would flicker through each other. The kerb is 8.6 wide under a road of 7, so 0.8 shows
  // on either side.
  std::vector<glm::vec3> kerb = line;
  for (glm::vec3& p : kerb) p.y = 0.03f;
  std::vector<glm::vec3> road = line;
  for (glm::vec3& p : road) p.y = 0.06f;
  MakePart(scene, nullptr, "Kerb", {0.f, 0.f, 0.f},
           Engine::MakeRibbon(kerb, {.width = 8.6f, .closed = true, .color = {0.95f, 0.95f, 0.95f, 1.f}}),
           kWhiteMaterial);
  MakePart(scene, nullptr, "Road", {0.f, 0.f, 0.f},
           Engine::MakeRibbon(road, {.width = 7.f, .closed = true, .color = {0.25f, 0.26f, 0.3f, 1.f}}),
           kWhiteMaterial);
  // The start line across the road at the first point, and the three cars behind it.
  MakePart(scene, nullptr, "StartLine", line[0] + glm::vec3(0.f, 0.08f, 0.f), Engine::MakeBox({7.f, 0.02f, 1.2f}),
           kWhiteMaterial);
  for (size_t i = 0; i < std::min<size_t>(cars.size(), 3); ++i) {
    // Cars take points 118, 115 and 112 of the 120, just before the line closes at point 0, and
    // are shifted sideways by -2.2, 0 and 2.2. The track runs towards +z there, the way the models
    // face, so they need no turning. The indices are tied to the point count of the oval.
    const glm::vec3 at = line[118 - i * 3] + glm::vec3((static_cast<float>(i) - 1.f) * 2.2f, 0.1f, 0.f);
    GameObject& car = scene.CreateObject("Car" + std::to_string(i + 1));
    car.GetTransform().SetLocalPosition(at);
    car.GetTransform().SetLocalScale(glm::vec3(1.5f));
    AddPresentedCar(scene, car, cars[i]);
  }
  // Trees around the track, taking the kinds in turn.
  const ModelMaterials treeMaterials{Engine::Material::Make(Engine::ShaderKind::Lit, kWhiteMaterial, "Trees"), nullptr,
                                     nullptr};
  // The empty check also guards the modulo by trees.size() below.
  for (size_t i = 0; i < 14 && !trees.empty(); ++i) {
    const float t = glm::two_pi<float>() * static_cast<float>(i) / 14.f + 0.2f;
    // Even trees stand outside the track and odd ones inside. On the x axis that is 23.25 and 6.75
    // from the middle, while the kerb covers about 10.7 to 19.3.
    const float r = (i % 2 == 0) ? 1.55f : 0.45f;
    GameObject& tree = scene.CreateObject("Tree" + std::to_string(i + 1));
    tree.GetTransform().SetLocalPosition({15.f * r * std::cos(t), 0.f, 25.f * r * std::sin(t)});
    tree.GetTransform().SetLocalScale(glm::vec3(1.f + 0.15f * static_cast<float>(i % 3)));
    // Paint and glow are null in these materials. AddModelObjects passes on as many slots as a
    // mesh has, so tree meshes should have just the first one.
    AddModelObjects(scene, tree, *trees[i % trees.size()], treeMaterials);
  }

  GameObject& canvas = scene.CreateObject("FirstTrackCanvas");
  Ui::Button& ok = MakePresentationCanvas(scene, canvas, "NEW TRACK!", "YOUR FIRST TRACK",
                                          "Three laps against two rivals.\nSlow down before the turns!", 92);
  AddOkScreen<Views::FirstTrackView, Controllers::FirstTrackController, FirstTrackInstaller>(scene, context, canvas,
                                                                                             ok);
}

// The model needs parts named "Body", "WheelFL", "WheelFR", "WheelRL" and "WheelRR" for the
// building timeline to have something to show.
void BuildCreatorCharacterScene(Scene& scene, const PresentedCar& built) {
  Engine::Di::Context& context = AddContext(scene);
  MakeStudio(scene, {0.2f, 0.14f, 0.3f, 1.f});
  MakeMainCamera(scene, {0.f, 4.4f, -10.5f}, {0.f, 0.9f, 0.f}, 50.f);

  // The workshop plays the building timeline: its tracks name the workshop's descendants.
  GameObject& workshop = scene.CreateObject("Workshop");
  GameObject& car = MakeCarOfParts(scene, &workshop, "Car", {0.f, 0.15f, 0.f}, built);
  car.GetTransform().SetLocalEulerAngles({0.f, 150.f, 0.f});
  std::vector<Engine::Animator*> figures = {
      // On the turntable's rim, clear of the turning car.
      &MakeFigure(scene, workshop, "Bug1", {-1.95f, 0.15f, -1.9f}, {0.3f, 0.85f, 0.45f, 1.f}, 0.f),
      &MakeFigure(scene, workshop, "Bug2", {1.95f, 0.15f, -1.7f}, {0.35f, 0.6f, 1.f, 1.f}, 0.1f),
      &MakeFigure(scene, workshop, "Bug3", {0.4f, 0.15f, 2.7f}, {1.f, 0.55f, 0.2f, 1.f}, 0.05f),
  };

  // Made under the workshop, so that the timeline can switch it off by its path.
  GameObject& buildCanvas = scene.CreateObject("BuildCanvas", &workshop);
  MakeCanvas(buildCanvas, 10);
  glm::vec4 band = Colors::kNight;
  band.w = 0.72f;
  MakeBand(scene, buildCanvas, "TopBand", 1.f, 400.f, band);
  MakeTopText(scene, buildCanvas, "Caption", -90.f, 90.f, "CAR FACTORY", 62, Colors::kGold);
  MakeTopText(scene, buildCanvas, "Title", -200.f, 160.f, "BUILD A NEW CAR", 92, Colors::kWhite);
  MakeTopText(scene, buildCanvas, "Text", -320.f, 90.f, "The crew is ready!", 50, Colors::kSoftWhite, false);
  Ui::Button& build = MakeButton(scene, buildCanvas, "BuildButton", {0.5f, 0.f}, {0.f, 230.f}, {600.f, 200.f}, "BUILD",
                                 Colors::kOrange);

  // Parts arrive one after another; the workshop car and its screen go at the very end,
  // when the showcase takes over.
  auto& timeline = workshop.AddComponent<Engine::TimelinePlayer>();
  const float end = kCarBuildingDuration;
  // The car and the build screen go off 0.05 before the end, while the timeline is still running.
  const float gone = end - 0.05f;
  timeline.timeline.duration = end;
  // Paths start below the workshop and times are in seconds. The wheels follow each other at 0.6
  // apart and the body comes 0.7 after the last one. Parts stay on until the end, but they vanish
  // earlier with their parent "Car".
  timeline.timeline.activations = {
      {"Car", {{0.f, gone}}},         {"BuildCanvas", {{0.f, gone}}}, {"Car/Chassis", {{0.f, end}}},
      {"Car/WheelFL", {{0.5f, end}}}, {"Car/WheelFR", {{1.1f, end}}}, {"Car/WheelRL", {{1.7f, end}}},
      {"Car/WheelRR", {{2.3f, end}}}, {"Car/Body", {{3.0f, end}}},
  };
  // Falls from 1.5 above the resting place within 0.35 seconds. The keys are in the car's local
  // units, so at the workshop scale of 1.7 the drop looks 2.55 high.
  auto drop = [](const std::string& path, float at, glm::vec3 rest) {
    Engine::AnimationTrack track;
    track.path = path;
    track.property = Engine::AnimatedProperty::LocalPosition;
    track.keys = {{at, rest + glm::vec3(0.f, 1.5f, 0.f)}, {at + 0.35f, rest}};
    return track;
  };
  // The body comes down onto its wheels, to where the model has it.
  const Engine::ModelPart* body = built.model->FindPart("Body");
  // The start at 3.0 must match the body's activation above, or it would appear in mid-fall or be
  // hidden for part of it. The rest position is the translation column of the part's transform,
  // the same place AddModelObjects put it.
  timeline.timeline.animations = {drop("Car/Body", 3.0f, body ? glm::vec3(body->transform[3]) : glm::vec3(0.f))};

  auto& driver = workshop.AddComponent<FakeBuildingCar>();
  driver.timeline = &timeline;
  driver.carModel = &car;
  // Looks up the figure by the name given to MakeFigure and uses the result at once, so the two
  // names must agree.
  driver.bug1hide = &workshop.GetTransform().Find("Bug1")->GetGameObject();
  for (Engine::Animator* figure : figures) driver.bugAnimators.emplace_back(figure);

  // The launcher receives the same timeline and driver as set up above, which ties the BUILD
  // button to the assembly.
  auto& launcher = buildCanvas.AddComponent<Views::CarBuildingLauncher>();
  launcher.buildButton = &build;
  launcher.timeline = &timeline;
  launcher.fakeBuildingCar = &driver;

  // The showcase: the finished car on the turntable, turning slowly, and its screen.
  GameObject& showcase = scene.CreateObject("ShowCar");
  // A second, complete car, since the workshop's own is switched off by its timeline. It has the
  // same position, scale and angle, so the finished car appears where the built one stood.
  GameObject& shown = MakeCarOfParts(scene, &showcase, "ShowcaseCar", {0.f, 0.15f, 0.f}, built);
  shown.GetTransform().SetLocalEulerAngles({0.f, 150.f, 0.f});
  GameObject& showCanvas = scene.CreateObject("ShowCarCanvas", &showcase);
  // One above the build screen's 10, so the showcase lies on top if both are shown.
  MakeCanvas(showCanvas, 11);
  MakeBand(scene, showCanvas, "TopBand", 1.f, 400.f, band);
  MakeTopText(scene, showCanvas, "Caption", -90.f, 90.f, "NEW CAR UNLOCKED!", 62, Colors::kGold);
  MakeTopText(scene, showCanvas, "Title", -200.f, 160.f, "RED ROCKET", 120, Colors::kWhite);
  MakeTopText(scene, showCanvas, "Text", -320.f, 90.f, "Faster, tougher, all yours.", 50, Colors::kSoftWhite, false);
  // The view sits on the showcase root, above both the car and the canvas it presents.
  auto& showView = showcase.AddComponent<Views::ShowCarView>();
  showView.carModel = &shown;
  showView.tapToContinue = &MakeTapHint(scene, showCanvas, "TapToContinue");
  // Added to the context made at the start of this builder; the workshop's driver and launcher are
  // wired by pointers instead.
  context.AddInstaller(scene.CreateObject("ShowCarInstaller").AddComponent<ShowCarInstaller>());
  scene.CreateObject("ShowCarController").AddComponent<Controllers::ShowCarController>();
}

}  // namespace TessarinFramework::Game::Scenes
