#include "game/scenes/level_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/particles/particle_system.h"
#include "engine/path/lane_path.h"
#include "engine/path/sampled_path.h"
#include "engine/path/track_path.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/cars/ai_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/physics_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/cars/wheel_spin.h"
#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/content/content_error.h"
#include "game/content/level_check.h"
#include "game/content/model_library.h"
#include "game/ghosts/ghost_keeper.h"
#include "game/installers/level_installer.h"
#include "game/scenes/level_geometry.h"
#include "game/scenes/level_meshes.h"
#include "game/scenes/level_particle_presets.h"
#include "game/scenes/level_props.h"
#include "game/scenes/level_race_rig.h"
#include "game/scenes/level_scatter.h"
#include "game/scenes/level_theme.h"
#include "game/scenes/model_objects.h"
#include "game/services/race_service.h"
#include "game/tag_consts.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"
#include "game/track/arrow_exit.h"
#include "game/track/turn.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// The car's solid box, on its root (which stands on the path at road level).
constexpr glm::vec3 kCarColliderCenter{0.f, 0.6f, 0.f};
// With its centre at y 0.6 and a height of 1, the box spans y 0.1 to 1.1 and so stays clear of the
// road surface.
constexpr glm::vec3 kCarColliderSize{1.6f, 1.f, 2.6f};
// An arrow stands this far before the end of its zone (or at its start, in a shorter zone).
constexpr float kArrowBeforeZoneEnd = 6.f;

// Scenery is drawn in batches, one per square of the ground this wide, so that a batch out of
// the camera's view, or out of the sun's, is skipped whole. Smaller squares cost draw calls,
// larger ones triangles out of view: at 24 a race frame draws the fewest of both together.
constexpr float kSceneryBatchSize = 24.f;

struct Materials {
  Engine::MaterialPtr lit = Engine::Material::Make(Engine::ShaderKind::Lit, glm::vec4(1.f), "LevelLit");
  Engine::MaterialPtr unlit = Engine::Material::Make(Engine::ShaderKind::Unlit, glm::vec4(1.f), "LevelUnlit");
  // Light thrown on the ground (lamps, headlights): see-through, in vertex colours.
  Engine::MaterialPtr lightPool =
      Engine::Material::Make(Engine::ShaderKind::Transparent, glm::vec4(1.f), "LevelLightPool");
};

void AddRenderer(Engine::GameObject& object, Engine::MeshPtr mesh, Engine::MaterialPtr material) {
  auto& renderer = object.AddComponent<Engine::MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetSharedMaterial(std::move(material));
}

// A trigger volume across the road at a distance, facing along it.
Engine::GameObject& MakeLineVolume(Engine::Scene& scene, const char* name, const char* tag,
                                   const Engine::SampledPath& centre, float distance, float roadWidth,
                                   Engine::GameObject* parent = nullptr) {
  Engine::GameObject& object = scene.CreateObject(name, parent);
  object.SetTag(tag);
  // Set in world space, so the result is the same whether or not a parent is given.
  object.GetTransform().SetPosition(centre.GetPointAtDistance(distance));
  object.GetTransform().SetRotation(FlatRotation(centre.GetDirectionAtDistance(distance)));
  auto& box = object.AddComponent<Engine::BoxCollider>();
  // A trigger reports what passes through it without stopping the cars.
  box.SetTrigger(true);
  // The box is shifted within the object instead of moving the object, which stays on the road
  // where the start line's mesh needs it.
  box.SetCenter(LineVolumeLocalCenter());
  box.SetSize(LineVolumeSize(roadWidth));
  return object;
}

// Smoke blows out behind the car; the glow rises around it.
const glm::vec3 kDriftSmokeAngles{-10.f, 180.f, 0.f};
// Turning by -90 degrees about X points the child's +Z straight up.
const glm::vec3 kRageGlowAngles{-90.f, 0.f, 0.f};

// One child of the car per effect, emitting the preset in the effect's colour along the
// child's +Z (turned by `angles` in the car's frame).
std::vector<Engine::ParticleSystem*> MakeEffects(Engine::Scene& scene, Engine::GameObject& car,
                                                 const std::vector<LevelCarEffect>& effects, const char* kind,
                                                 const Engine::ParticleSettings& preset, const glm::vec3& angles) {
  // The pointers are in the order of the effects, and the scene's objects own the systems. A car
  // without effects gets an empty list.
  std::vector<Engine::ParticleSystem*> systems;
  for (size_t i = 0; i < effects.size(); ++i) {
    // Numbered from 1: the second drift effect of a car named "Car" is "CarDriftFX2".
    Engine::GameObject& object = scene.CreateObject(car.Name() + kind + std::to_string(i + 1), &car);
    // Local to the car, so the effect travels with it.
    object.GetTransform().SetLocalPosition(LevelPoint(effects[i].offset));
    object.GetTransform().SetLocalEulerAngles(angles);
    systems.push_back(&object.AddComponent<Engine::ParticleSystem>(TintedPreset(preset, effects[i].color)));
  }
  return systems;
}

Engine::TrackPath& MakePath(Engine::Scene& scene, std::string name, Engine::TrackCurve curve) {
  auto& path = scene.CreateObject(std::move(name)).AddComponent<Engine::TrackPath>(std::move(curve));
  // Set here so that the centre line and the lanes use the same spacing, before any caller asks
  // the path for a position.
  path.SetSpacing(kTrackPathSpacing);
  return path;
}

// The light a car's headlights throw on the road ahead, from the lamps of its model (which
// glow by themselves).
void AddHeadlights(Engine::Scene& scene, Engine::GameObject& model, const Engine::Model& carModel,
                   const Materials& materials) {
  const CarFrontLights lamps = FrontLightsOf(carModel);
  Engine::GameObject& lights = scene.CreateObject("Headlights", &model);
  auto pool = std::make_shared<Engine::Mesh>("HeadlightBeam");
  const glm::vec4 near{1.f, 0.95f, 0.8f, 0.32f}, far{1.f, 0.95f, 0.8f, 0.f};
  // On the road from just ahead of the lamps, widening as it reaches out.
  const float from = lamps.z + 0.05f, to = from + 8.f, width = lamps.halfWidth + 0.1f;
  const glm::vec3 corners[4] = {
      {-width, 0.08f, from}, {width, 0.08f, from}, {width + 1.4f, 0.08f, to}, {-width - 1.4f, 0.08f, to}};
  for (int i = 0; i < 4; ++i) {
    pool->positions.push_back(corners[i]);
    pool->normals.push_back(kLevelUp);
    pool->uvs.emplace_back(0.f, 0.f);
    pool->colors.push_back(i < 2 ? near : far);
  }
  pool->indices = {0, 3, 1, 1, 3, 2};
  AddRenderer(lights, pool, materials.lightPool);
}

// The car's model under its "Base" object, its paint in the car's colour and its wheels
// turning with its speed.
void AddCarModel(Engine::Scene& scene, Engine::GameObject& car, Engine::GameObject& base, const Engine::Model& model,
                 const LevelCar& entry, const Materials& materials, SpeedControl& speed) {
  const std::vector<Engine::GameObject*> parts =
      AddModelObjects(scene, base, model, {materials.lit, MakePaintMaterial(entry.color), materials.unlit});
  auto& spin = car.AddComponent<WheelSpin>();
  spin.speedControl = &speed;
  for (std::string_view name : kCarWheelParts)
    for (Engine::GameObject* part : parts)
      if (part->Name() == name) spin.wheels.push_back(part);
  spin.wheelRadius = model.FindPart(kCarWheelParts[0])->mesh->Bounds().Size().y * 0.5f;
}

void MakeCar(Engine::Scene& scene, const LevelCar& entry, Engine::TrackPath& lane, const Materials& materials,
             const ModelLibrary& models, bool headlights) {
  const Engine::Model* carModel = models.FindCar(entry.model);
  if (!carModel)
    throw Settings::ContentError(entry.name + ": \"" + entry.model + "\" names no car model in models/cars");
  Engine::GameObject& car = scene.CreateObject(entry.name);
  car.SetTag(TagConsts::CAR);
  // Placed on its lane at once, so the body never starts at the origin inside another volume.
  car.GetTransform().SetPosition(lane.GetPointAtDistance(0.f));
  car.GetTransform().SetRotation(lane.GetRotationAtDistance(0.f));

  auto& body = car.AddComponent<Engine::Rigidbody>();
  body.SetMass(entry.mass);
  // Physics off on the track (see PhysicsControl): kinematic and without gravity.
  body.SetKinematic(true);
  body.SetUseGravity(false);
  body.SetAngularDrag(0.5f);
  auto& collider = car.AddComponent<Engine::BoxCollider>();
  collider.SetCenter(kCarColliderCenter);
  collider.SetSize(kCarColliderSize);

  auto& speed = car.AddComponent<SpeedControl>();
  speed.trackPath = &lane;
  auto& drift = car.AddComponent<DriftControl>();
  auto& physics = car.AddComponent<PhysicsControl>();

  Engine::GameObject& model = scene.CreateObject("Base", &car);
  AddCarModel(scene, car, model, *carModel, entry, materials, speed);
  if (headlights) AddHeadlights(scene, model, *carModel, materials);

  BaseCarControl* control = nullptr;
  if (entry.driver == LevelDriver::Player) {
    control = &car.AddComponent<PlayerControl>();
  } else {
    auto& ai = car.AddComponent<AIControl>();
    ai.aiId = entry.aiId.value_or(0);
    control = &ai;
  }
  control->model = &model;
  control->carId = entry.carId;
  control->speedControl = &speed;
  control->driftControl = &drift;
  control->physicsControl = &physics;
  control->useRageMode = entry.useRageMode;
  control->driftFX = MakeEffects(scene, car, entry.driftFX, "DriftFX", kDriftSmokePreset, kDriftSmokeAngles);
  control->rageFX = MakeEffects(scene, car, entry.rageFX, "RageFX", kRageGlowPreset, kRageGlowAngles);
}

// Everything the stages share: the scene, its level, and what earlier stages made.
struct LevelBuild {
  LevelBuild(Engine::Scene& s, const LevelFile& l, const ModelLibrary& m) : scene(s), level(l), models(m) {}

  Engine::Scene& scene;
  const LevelFile& level;
  const ModelLibrary& models;
  Materials materials;
  // Members are initialised in the order they are declared, so level has to stay above curve,
  // which is computed from it.
  Engine::TrackCurve curve = LevelCentreCurve(level);
  Engine::TrackPath* track = nullptr;  // the centre line's path, from the track stage on
  // Null until BuildRace; BuildCameras dereferences it.
  Services::RaceService* race = nullptr;

  // Valid only after BuildTrack has set track; before that this would dereference null.
  const Engine::SampledPath& Centre() const { return track->Path(); }
  float RoadWidth() const { return level.track.width; }
};

// RegisterGameScenes may be called without game settings, and the ids are then still unchecked
// when the scene is built. The check needs both settings and is skipped when either is not bound.
void CheckCarIdsAgainstBoundSettings(const LevelBuild& build) {
  Engine::Di::Container& project = build.scene.GetWorld().ProjectContainer();
  auto* cars = project.TryResolve<Settings::Game::CarsSettings>();
  auto* ai = project.TryResolve<Settings::Game::AISettings>();
  if (cars && ai) RequireLevelCarIds(build.level, {cars, ai});
}

// The scene's fog and ground plane, its context, the road, the grass and the start line.
void BuildTrack(LevelBuild& build) {
  Engine::Scene& scene = build.scene;
  const LevelFile& level = build.level;
  Engine::SceneRenderSettings& render = scene.RenderSettings();
  render.fog = level.fog;
  render.fogEndDistance = level.fogEndDistance;
  render.fogColor = LevelFogColor(level);
  scene.GetWorld().System<Engine::PhysicsWorld>().SetGroundPlane(Engine::GroundPlane{});

  Engine::GameObject& contextObject = scene.CreateObject("LevelContext");
  auto& context = contextObject.AddComponent<Engine::Di::Context>();
  context.AddInstaller(contextObject.AddComponent<LevelInstaller>());

  build.track = &MakePath(scene, "Track", build.curve);
  const Engine::SampledPath& centre = build.Centre();
  AddRenderer(build.track->GetGameObject(), MakeRoadMesh(centre, level.track), build.materials.lit);

  Engine::GameObject& ground = scene.CreateObject("Ground");
  glm::vec3 middle(0.f);
  for (const glm::vec3& p : centre.Points()) middle += p;
  middle /= static_cast<float>(std::max<size_t>(1, centre.Points().size()));
  ground.GetTransform().SetPosition({middle.x, 0.f, middle.z});
  AddRenderer(ground, Engine::MakePlane(glm::vec2(level.fogEndDistance * 4.f), 1, 1, LevelGroundColor(level)),
              build.materials.lit);

  Engine::GameObject& start =
      MakeLineVolume(scene, "StartLine", TagConsts::START_LINE, centre, level.startLine.distance, build.RoadWidth());
  AddRenderer(start, MakeStartLineMesh(build.RoadWidth()), build.materials.unlit);
}

void BuildTurns(LevelBuild& build) {
  const LevelFile& level = build.level;
  for (const LevelTurn& entry : level.turns) {
    Engine::GameObject& object = build.scene.CreateObject(entry.name);
    object.SetTag(TagConsts::TURN_DRIFT);
    const LevelBox box = MakeTurnBox(build.Centre(), entry, build.RoadWidth());
    object.GetTransform().SetPosition(box.center);
    object.GetTransform().SetRotation(box.rotation);
    auto& collider = object.AddComponent<Engine::BoxCollider>();
    collider.SetTrigger(true);
    collider.SetSize(box.size);
    auto& turn = object.AddComponent<Track::Turn>();
    turn.driftAngle = entry.driftAngle;
    turn.isIgnorePassageSpeed = entry.isIgnorePassageSpeed;
    turn.tiltSpeed = entry.tiltSpeed;
    if (level.track.kerbWidth > 0.f)
      AddRenderer(build.scene.CreateObject(entry.name + "Kerbs"),
                  MakeKerbMesh(build.Centre(), entry.from, entry.to, build.RoadWidth(), level.track.kerbWidth,
                               LookOf(level.theme).kerbColor),
                  build.materials.lit);
  }
}

void BuildArrows(LevelBuild& build) {
  Engine::Scene& scene = build.scene;
  const Engine::SampledPath& centre = build.Centre();
  const float width = build.RoadWidth();
  // A temporary Arrow supplies its default colour, so the material starts with the colour the
  // component itself uses. All arrows of the level start with this one material.
  const Engine::MaterialPtr arrowMaterial =
      Engine::Material::Make(Engine::ShaderKind::Unlit, Track::Arrow{}.NonOverspeedColor(), "ArrowMaterial");
  for (const LevelArrowZone& entry : build.level.arrows) {
    Engine::GameObject& zone = scene.CreateObject(entry.name);
    Engine::GameObject& arrowObject = scene.CreateObject("Arrow", &zone);
    // A zone from 100 to 130 puts the arrow at 124. In a zone from 100 to 104 the subtraction
    // gives 98, before the zone, so max keeps it at 100.
    const float at = std::max(entry.from, entry.to - kArrowBeforeZoneEnd);
    arrowObject.GetTransform().SetPosition(centre.GetPointAtDistance(at));
    arrowObject.GetTransform().SetRotation(FlatRotation(centre.GetDirectionAtDistance(at)));
    AddRenderer(arrowObject, MakeArrowMesh(width * 0.45f), arrowMaterial);
    auto& arrow = arrowObject.AddComponent<Track::Arrow>();
    arrow.nonOverspeedSpeed = entry.nonOverspeedSpeed;
    // The enter and exit lines point at the same arrow, which is why it is made before them. All
    // three are children of the zone.
    MakeLineVolume(scene, "ArrowEnter", TagConsts::ARROW_ENTER, centre, entry.from, width, &zone)
        .AddComponent<Track::ArrowEnter>()
        .arrow = &arrow;
    MakeLineVolume(scene, "ArrowExit", TagConsts::ARROW_EXIT, centre, entry.to, width, &zone)
        .AddComponent<Track::ArrowExit>()
        .arrow = &arrow;
  }
}

void BuildCars(LevelBuild& build) {
  // Cars on the same sideways offset share one lane path (named after the first of them).
  std::vector<std::pair<float, Engine::TrackPath*>> lanes{{0.f, build.track}};
  for (const LevelCar& entry : build.level.cars) {
    auto it = std::find_if(lanes.begin(), lanes.end(), [&](const auto& lane) { return lane.first == entry.lane; });
    if (it == lanes.end()) {
      lanes.emplace_back(entry.lane,
                         &MakePath(build.scene, entry.name + "Path", Engine::MakeLanePath(build.curve, entry.lane)));
      it = std::prev(lanes.end());
    }
    MakeCar(build.scene, entry, *it->second, build.materials, build.models, LookOf(build.level.theme).lampsLit);
  }
}

void BuildScenery(LevelBuild& build) {
  for (const LevelScenery& piece : build.level.scenery) {
    Engine::GameObject& object = build.scene.CreateObject(piece.name);
    if (!piece.tag.empty()) object.SetTag(piece.tag);
    object.GetTransform().SetPosition(LevelPoint(piece.position));
    object.GetTransform().SetLocalEulerAngles({0.f, piece.yaw, 0.f});
    object.GetTransform().SetLocalScale(glm::vec3(piece.scale));
    if (const std::optional<LevelSceneryKind> kind = BuiltInSceneryKind(piece.kind)) {
      AddRenderer(object, MakeSceneryMesh(*kind, piece), build.materials.lit);
    } else if (const Engine::Model* prop = build.models.FindProp(piece.kind)) {
      // A prop keeps the colours it was made with.
      AddModelObjects(build.scene, object, *prop, {build.materials.lit, build.materials.lit, build.materials.unlit});
    } else {
      throw Settings::ContentError(piece.name + ": \"" + piece.kind + "\" is no scenery kind and no prop model");
    }
  }
}

// The theme's sky, sun, ambient light and shadows (a level without a theme keeps the flat look).
void BuildLook(LevelBuild& build) {
  if (!build.level.theme) return;
  const ThemeLook& look = LookOf(build.level.theme);
  Engine::SceneRenderSettings& render = build.scene.RenderSettings();
  render.clearColor = look.skyHorizon;
  render.skyZenithColor = look.skyZenith;
  render.ambientColor = look.ambientSky;
  render.groundAmbientColor = look.ambientGround;
  render.shadowDistance = look.shadowDistance;
  render.shadowStrength = look.shadowStrength;
  Engine::GameObject& sun = build.scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({look.sunElevation, look.sunAzimuth, 0.f});
  auto& light = sun.AddComponent<Engine::Light>();
  light.SetColor(look.sunColor);
  light.SetIntensity(look.sunIntensity);
}

// Appends a part with its colours scaled by shade (opacity kept).
void AppendShaded(Engine::Mesh& into, const Engine::Mesh& part, const glm::mat4& transform, float shade) {
  const size_t first = into.colors.size();
  into.Append(part, transform);
  for (size_t i = first; i < into.colors.size(); ++i)
    into.colors[i] = glm::vec4(glm::vec3(into.colors[i]) * shade, into.colors[i].w);
}

// The theme's scenery along the track, in static batches by square of ground, and the gantry
// over the start line.
void BuildTrackside(LevelBuild& build) {
  if (!build.level.theme) return;
  const std::vector<ScatterPiece> pieces = ScatterScenery(build.level, build.Centre(), build.models);
  PropLibrary library(build.models, LookOf(build.level.theme).lampsLit);
  struct Batch {
    Engine::MeshPtr solid, glow, pool;
  };
  std::map<std::pair<int, int>, Batch> batches;
  for (const ScatterPiece& piece : pieces) {
    const PropModel* model = library.Find(piece.kind, piece.variant);
    if (!model) continue;
    Batch& batch = batches[{static_cast<int>(std::floor(piece.position.x / kSceneryBatchSize)),
                            static_cast<int>(std::floor(piece.position.z / kSceneryBatchSize))}];
    glm::mat4 m = glm::translate(glm::mat4(1.f), piece.position);
    m = glm::rotate(m, glm::radians(piece.yaw), kLevelUp);
    m = glm::scale(m, glm::vec3(piece.scale));
    auto into = [](Engine::MeshPtr& mesh, const char* name) -> Engine::Mesh& {
      if (!mesh) mesh = std::make_shared<Engine::Mesh>(name);
      return *mesh;
    };
    AppendShaded(into(batch.solid, "Scenery"), *model->solid, m, piece.shade);
    if (model->glow) into(batch.glow, "SceneryGlow").Append(*model->glow, m);
    if (model->pool) into(batch.pool, "SceneryLight").Append(*model->pool, m);
  }
  int number = 0;
  for (const auto& [square, batch] : batches) {
    const std::string name = "Scenery Batch " + std::to_string(++number);
    if (batch.solid) AddRenderer(build.scene.CreateObject(name), batch.solid, build.materials.lit);
    if (batch.glow) AddRenderer(build.scene.CreateObject(name + " Glow"), batch.glow, build.materials.unlit);
    if (batch.pool) AddRenderer(build.scene.CreateObject(name + " Light"), batch.pool, build.materials.lightPool);
  }
  const Engine::Model* gantryModel = build.models.FindProp(kGantryKind);
  if (!gantryModel) return;
  Engine::GameObject& gantry = build.scene.CreateObject("StartGantry");
  const float at = build.level.startLine.distance;
  gantry.GetTransform().SetPosition(build.Centre().GetPointAtDistance(at));
  gantry.GetTransform().SetRotation(FlatRotation(build.Centre().GetDirectionAtDistance(at)));
  // Its beam spans a road of up to 14: a wider road widens it.
  const float across = gantryModel->Bounds().Size().x;
  const float widen = std::max(1.f, (build.RoadWidth() + 2.f) / std::max(1.f, across - 2.f));
  gantry.GetTransform().SetLocalScale({widen, 1.f, 1.f});
  AddModelObjects(build.scene, gantry, *gantryModel, {build.materials.lit, build.materials.lit, build.materials.unlit});
}

void BuildRace(LevelBuild& build) {
  build.race = &build.scene.CreateObject("RaceService").AddComponent<Services::RaceService>();
  // The race follows the centre line, not the lane of any one car.
  build.race->mainPath = build.track;
}

void BuildCameras(LevelBuild& build) { BuildLevelRaceRig(build.scene, build.level, *build.race); }

// The keeper of the player's best run on this track, which shows it as a ghost car.
void BuildGhost(LevelBuild& build) {
  auto& keeper = build.scene.CreateObject("GhostKeeper").AddComponent<Ghosts::GhostKeeper>();
  keeper.track = build.scene.Name();
  for (const LevelCar& entry : build.level.cars) {
    if (entry.driver != LevelDriver::Player) continue;
    for (Engine::GameObject* object : build.scene.RootObjects()) {
      if (object->Name() != entry.name) continue;
      keeper.playerSpeed = object->GetComponent<SpeedControl>();
      // The ghost is drawn with one see-through material: the whole car model as one mesh.
      if (const Engine::Model* model = build.models.FindCar(entry.model)) keeper.playerModel = model->MergedMesh();
    }
  }
}

}  // namespace

void BuildLevelScene(Engine::Scene& scene, const LevelFile& level, const ModelLibrary& models) {
  LevelBuild build(scene, level, models);
  CheckCarIdsAgainstBoundSettings(build);
  BuildTrack(build);
  BuildTurns(build);
  BuildArrows(build);
  BuildCars(build);
  BuildScenery(build);
  BuildLook(build);
  BuildTrackside(build);
  BuildRace(build);
  BuildCameras(build);
  BuildGhost(build);
}

}  // namespace TessarinFramework::Game::Scenes
