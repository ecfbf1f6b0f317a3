#include "game/scenes/level_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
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
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/cars/ai_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/physics_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/installers/level_installer.h"
#include "game/scenes/level_race_rig.h"
#include "game/services/race_service.h"
#include "game/settings/ai_settings.h"
#include "game/settings/cars_settings.h"
#include "game/tag_consts.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"
#include "game/track/arrow_exit.h"
#include "game/track/turn.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// Heights above the ground at which the flat track pieces lie, so that none hides another.
constexpr float kRoadY = 0.02f;
constexpr float kKerbY = 0.03f;
constexpr float kLineY = 0.04f;
constexpr float kArrowY = 0.05f;
// Trigger volumes reach from just below the road to above a car.
constexpr float kVolumeHeight = 4.f;
constexpr float kVolumeBottom = -0.5f;
// Line volumes (the start line, the ends of arrow zones) mark a distance along the track
// and are only ever entered. Each begins just before its line and reaches far ahead of it:
// the physics sees a car where its last frame left it, and the longest frame (a third of a
// second) carries a car at 40 units/s over 13 units, which would jump a thin volume, and a
// lap, without a word. This reach with a car's length covers 60 units/s.
constexpr float kLineVolumeLeadIn = 0.5f;
constexpr float kLineVolumeReach = 18.f;
// A turn's stretch may bend at most this far from the line between its ends.
constexpr float kMaxTurnBendDegrees = 80.f;
// The start line must keep this far from every turn.
constexpr float kStartLineClearance = 3.f;
// The car's solid box, on its root (which stands on the path at road level).
constexpr glm::vec3 kCarColliderCenter{0.f, 0.6f, 0.f};
constexpr glm::vec3 kCarColliderSize{1.6f, 1.f, 2.6f};

const glm::vec3 kUp{0.f, 1.f, 0.f};

std::string Num(float value) { return FormatNumber(value); }

Engine::TrackCurve CentreCurve(const LevelFile& level) {
  std::vector<glm::vec3> points;
  points.reserve(level.track.anchors.size());
  for (const auto& anchor : level.track.anchors) points.push_back(LevelPoint(anchor));
  return Engine::TrackCurve(points, /*closed=*/true);
}

// Heading of a direction seen from above: 0 along +Z, growing to the right (+X).
float Heading(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

// A rotation whose forward is `forward` (made horizontal) and whose up is the world up.
glm::quat FlatRotation(glm::vec3 forward) {
  forward.y = 0.f;
  forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 right = glm::cross(kUp, forward);
  return glm::quat_cast(glm::mat3(right, kUp, forward));
}

// The box of a turn: along the line between the ends of its stretch, wide enough for the
// road everywhere between them.
struct TurnBox {
  glm::vec3 center{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 size{1.f};
};

TurnBox MakeTurnBox(const Engine::SampledPath& centre, const LevelTurn& turn, float roadWidth) {
  const glm::vec3 start = centre.GetPointAtDistance(turn.from);
  const glm::vec3 end = centre.GetPointAtDistance(turn.to);
  glm::vec3 along = end - start;
  along.y = 0.f;
  const float length = glm::length(along);
  along = length > 1e-6f ? along / length : glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 side = glm::cross(kUp, along);
  float minSide = 0.f, maxSide = 0.f;
  for (float d = turn.from; d <= turn.to; d += 0.5f) {
    const float s = glm::dot(centre.GetPointAtDistance(d) - start, side);
    minSide = std::min(minSide, s);
    maxSide = std::max(maxSide, s);
  }
  const float margin = roadWidth * 0.5f + 1.f;
  TurnBox box;
  box.rotation = FlatRotation(along);
  box.size = {maxSide - minSide + 2.f * margin, kVolumeHeight, length};
  box.center = start + along * (length * 0.5f) + side * ((minSide + maxSide) * 0.5f) +
               kUp * (kVolumeBottom + kVolumeHeight * 0.5f);
  return box;
}

// ---- Meshes ---------------------------------------------------------------------------------

void AppendQuad(Engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                const glm::vec4& color) {
  // a-b on the near edge, d-c on the far one, wound to face up.
  const auto first = static_cast<uint32_t>(mesh.positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(kUp);
    mesh.uvs.emplace_back(0.f, 0.f);
    mesh.colors.push_back(color);
  }
  glm::vec3 n = glm::cross(d - a, b - a);
  if (n.y >= 0.f) {
    mesh.indices.insert(mesh.indices.end(), {first, first + 3, first + 1, first + 1, first + 3, first + 2});
  } else {
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 3, first + 1, first + 2, first + 3});
  }
}

// Red and white strips along both edges of the road between two distances.
Engine::MeshPtr MakeKerbs(const Engine::SampledPath& centre, float from, float to, float roadWidth, float kerbWidth) {
  auto mesh = std::make_shared<Engine::Mesh>("Kerbs");
  constexpr float kStripe = 2.f;
  const glm::vec4 red{0.85f, 0.1f, 0.1f, 1.f};
  const glm::vec4 white{0.95f, 0.95f, 0.95f, 1.f};
  int index = 0;
  for (float d = from; d < to; d += kStripe, ++index) {
    const float e = std::min(d + kStripe, to);
    const glm::vec3 p0 = centre.GetPointAtDistance(d), p1 = centre.GetPointAtDistance(e);
    const glm::vec3 r0 = glm::normalize(glm::cross(kUp, centre.GetDirectionAtDistance(d)));
    const glm::vec3 r1 = glm::normalize(glm::cross(kUp, centre.GetDirectionAtDistance(e)));
    const glm::vec4& color = index % 2 == 0 ? red : white;
    for (float sign : {-1.f, 1.f}) {
      const float inner = sign * roadWidth * 0.5f, outer = sign * (roadWidth * 0.5f + kerbWidth);
      const glm::vec3 lift = kUp * kKerbY;
      AppendQuad(*mesh, p0 + r0 * inner + lift, p0 + r0 * outer + lift, p1 + r1 * outer + lift, p1 + r1 * inner + lift,
                 color);
    }
  }
  return mesh;
}

// A chequered stripe across the road, in the start line's own frame (x across, z along).
Engine::MeshPtr MakeChequeredLine(float width) {
  auto mesh = std::make_shared<Engine::Mesh>("StartLine");
  const int columns = std::max(2, static_cast<int>(std::round(width)));
  const float cell = width / static_cast<float>(columns);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < columns; ++column) {
      const float x0 = -width * 0.5f + cell * static_cast<float>(column), x1 = x0 + cell;
      const float z0 = cell * (static_cast<float>(row) - 1.f), z1 = z0 + cell;
      const glm::vec4 color = (row + column) % 2 == 0 ? glm::vec4(0.05f, 0.05f, 0.05f, 1.f) : glm::vec4(1.f);
      AppendQuad(*mesh, {x0, kLineY, z0}, {x1, kLineY, z0}, {x1, kLineY, z1}, {x0, kLineY, z1}, color);
    }
  }
  return mesh;
}

// Three chevrons one behind the other, pointing along +Z.
Engine::MeshPtr MakeArrowMesh(float width) {
  auto mesh = std::make_shared<Engine::Mesh>("Arrow");
  for (int i = 0; i < 3; ++i) {
    Engine::MeshPtr chevron = Engine::MakeChevronArrow(width, width * 0.45f, width * 0.16f, 0.02f);
    const auto base = static_cast<uint32_t>(mesh->positions.size());
    const glm::vec3 offset{0.f, kArrowY, (static_cast<float>(i) - 1.f) * width * 0.55f};
    for (const glm::vec3& p : chevron->positions) mesh->positions.push_back(p + offset);
    mesh->normals.insert(mesh->normals.end(), chevron->normals.begin(), chevron->normals.end());
    mesh->uvs.insert(mesh->uvs.end(), chevron->uvs.begin(), chevron->uvs.end());
    mesh->colors.insert(mesh->colors.end(), chevron->colors.begin(), chevron->colors.end());
    for (uint32_t index : chevron->indices) mesh->indices.push_back(base + index);
  }
  return mesh;
}

// ---- Objects --------------------------------------------------------------------------------

struct Materials {
  Engine::MaterialPtr lit = Engine::Material::Make(Engine::ShaderKind::Lit, glm::vec4(1.f), "LevelLit");
  Engine::MaterialPtr unlit = Engine::Material::Make(Engine::ShaderKind::Unlit, glm::vec4(1.f), "LevelUnlit");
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
  object.GetTransform().SetPosition(centre.GetPointAtDistance(distance));
  object.GetTransform().SetRotation(FlatRotation(centre.GetDirectionAtDistance(distance)));
  auto& box = object.AddComponent<Engine::BoxCollider>();
  box.SetTrigger(true);
  box.SetCenter({0.f, kVolumeBottom + kVolumeHeight * 0.5f, kLineVolumeReach * 0.5f - kLineVolumeLeadIn});
  box.SetSize({roadWidth + 4.f, kVolumeHeight, kLineVolumeReach});
  return object;
}

std::vector<Engine::ParticleSystem*> MakeEffects(Engine::Scene& scene, Engine::GameObject& car,
                                                 const std::vector<LevelCarEffect>& effects, const char* kind,
                                                 bool smoke) {
  std::vector<Engine::ParticleSystem*> systems;
  for (size_t i = 0; i < effects.size(); ++i) {
    Engine::GameObject& object = scene.CreateObject(car.Name() + kind + std::to_string(i + 1), &car);
    object.GetTransform().SetLocalPosition(LevelPoint(effects[i].offset));
    // Smoke blows out behind the car; the glow rises around it.
    object.GetTransform().SetLocalEulerAngles(smoke ? glm::vec3(-10.f, 180.f, 0.f) : glm::vec3(-90.f, 0.f, 0.f));
    Engine::ParticleSettings settings;
    settings.playOnEnable = false;
    settings.color = effects[i].color;
    if (smoke) {
      settings.emissionRate = 30.f;
      settings.lifetimeMin = 0.4f;
      settings.lifetimeMax = 0.8f;
      settings.speedMin = 1.f;
      settings.speedMax = 2.5f;
      settings.sizeMin = 0.4f;
      settings.sizeMax = 0.7f;
      settings.endSizeFactor = 3.f;
      settings.endColorFactor = {1.f, 1.f, 1.f, 0.f};
      settings.spreadAngle = 35.f;
      settings.shapeRadius = 0.7f;  // one emitter covers both rear wheels
      settings.space = Engine::SimulationSpace::World;
    } else {
      settings.emissionRate = 40.f;
      settings.lifetimeMin = 0.3f;
      settings.lifetimeMax = 0.5f;
      settings.speedMin = 1.5f;
      settings.speedMax = 3.f;
      settings.sizeMin = 0.25f;
      settings.sizeMax = 0.4f;
      settings.endSizeFactor = 0.2f;
      settings.endColorFactor = {1.f, 1.f, 1.f, 0.f};
      settings.spreadAngle = 60.f;
      settings.shapeRadius = 0.8f;
    }
    systems.push_back(&object.AddComponent<Engine::ParticleSystem>(settings));
  }
  return systems;
}

Engine::TrackPath& MakePath(Engine::Scene& scene, std::string name, Engine::TrackCurve curve) {
  auto& path = scene.CreateObject(std::move(name)).AddComponent<Engine::TrackPath>(std::move(curve));
  path.SetSpacing(kTrackPathSpacing);
  return path;
}

void MakeCar(Engine::Scene& scene, const LevelCar& entry, Engine::TrackPath& lane, const Materials& materials) {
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
  AddRenderer(model, Engine::MakeSimpleCar(entry.color), materials.lit);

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
  control->driftFX = MakeEffects(scene, car, entry.driftFX, "DriftFX", /*smoke=*/true);
  control->rageFX = MakeEffects(scene, car, entry.rageFX, "RageFX", /*smoke=*/false);
}

Engine::MeshPtr SceneryMesh(const LevelScenery& piece) {
  switch (piece.kind) {
    case LevelSceneryKind::Tree:
      return Engine::MakeTree(4.f);
    case LevelSceneryKind::Box:
      return Engine::MakeBox(glm::vec3(2.f), piece.color);
    case LevelSceneryKind::Rock:
      return Engine::MakeSphere(1.f, 6, 8, piece.color);
    case LevelSceneryKind::Cone:
      return Engine::MakeCone(0.4f, 1.f, 12, piece.color);
  }
  return Engine::MakeBox();
}

}  // namespace

Engine::SampledPath LevelCentreLine(const LevelFile& level) {
  return Engine::SampledPath(CentreCurve(level), glm::mat4(1.f), kTrackPathSpacing);
}

void CheckLevelTrack(const LevelFile& level) {
  const Engine::SampledPath centre = LevelCentreLine(level);
  const float length = centre.Length();
  const std::string lap = " (one lap is " + Num(length) + ")";
  if (level.startLine.distance >= length)
    level.Fail("startLine.distance",
               "expected a distance within the lap" + lap + ", got " + Num(level.startLine.distance));
  for (size_t i = 0; i < level.turns.size(); ++i) {
    const LevelTurn& turn = level.turns[i];
    const std::string place = "turns[" + std::to_string(i) + "] (" + turn.name + ")";
    if (turn.to > length)
      level.Fail(place + ".to", "expected a distance within the lap" + lap + ", got " + Num(turn.to));
    const float s = level.startLine.distance;
    auto near = [&](float at) { return at >= turn.from - kStartLineClearance && at <= turn.to + kStartLineClearance; };
    if (near(s) || near(s + length) || near(s - length))
      level.Fail(place, "the start line at " + Num(level.startLine.distance) + " lies within " +
                            Num(kStartLineClearance) + " of this turn (" + Num(turn.from) + " to " + Num(turn.to) +
                            "); a car failing there would cross the line in flight");
    glm::vec3 along = centre.GetPointAtDistance(turn.to) - centre.GetPointAtDistance(turn.from);
    along.y = 0.f;
    if (glm::length(along) < 1.f)
      level.Fail(place, "its ends lie less than 1 apart; a turn must be a stretch of road, not a loop");
    along = glm::normalize(along);
    for (float d = turn.from; d <= turn.to; d += 0.5f) {
      glm::vec3 direction = centre.GetDirectionAtDistance(d);
      direction.y = 0.f;
      const float cosine = glm::dot(glm::normalize(direction), along);
      if (cosine < std::cos(glm::radians(kMaxTurnBendDegrees)))
        level.Fail(place, "the road bends more than " + Num(kMaxTurnBendDegrees) +
                              " degrees away from the line between the turn's ends (at " + Num(d) +
                              "); split it into two turns");
    }
    const float bend = WrapDegrees(Heading(centre.GetDirectionAtDistance(turn.to)) -
                                   Heading(centre.GetDirectionAtDistance(turn.from)));
    if (std::abs(bend) >= 10.f && turn.driftAngle != 0.f && (bend > 0.f) != (turn.driftAngle > 0.f))
      level.Fail(place + ".driftAngle", Num(turn.driftAngle) + " drifts the cars to the " +
                                            (turn.driftAngle > 0.f ? "right" : "left") + ", but the road bends " +
                                            (bend > 0.f ? "right" : "left") + " here (by " + Num(std::round(bend)) +
                                            " degrees); positive angles are right-hand turns");
  }
  // A car follows at most a current and a next turn; a third overlapping volume would make
  // it forget the first while still inside it.
  for (size_t i = 0; i < level.turns.size(); ++i) {
    std::vector<size_t> overlapping;
    const float at = level.turns[i].from;
    for (size_t k = 0; k < level.turns.size(); ++k)
      if (level.turns[k].from <= at && at <= level.turns[k].to) overlapping.push_back(k);
    if (overlapping.size() > 2) {
      std::string names;
      for (size_t k : overlapping) names += (names.empty() ? "" : ", ") + level.turns[k].name;
      level.Fail("turns[" + std::to_string(i) + "] (" + level.turns[i].name + ")",
                 "at " + Num(at) + " the turns " + names + " overlap; at most two turns may overlap");
    }
  }
  for (size_t i = 0; i < level.arrows.size(); ++i) {
    const LevelArrowZone& zone = level.arrows[i];
    if (zone.to > length)
      level.Fail("arrows[" + std::to_string(i) + "] (" + zone.name + ").to",
                 "expected a distance within the lap" + lap + ", got " + Num(zone.to));
  }
}

LevelFile LoadLevel(const std::filesystem::path& file) {
  LevelFile level = LevelFile::LoadFromFile(file);
  CheckLevelTrack(level);
  CheckLevelRaceRig(level);
  return level;
}

void BuildLevelScene(Engine::Scene& scene, const LevelFile& level) {
  Engine::World& world = scene.GetWorld();
  Engine::Di::Container& project = world.ProjectContainer();
  if (auto* cars = project.TryResolve<Settings::Game::CarsSettings>())
    if (auto* ai = project.TryResolve<Settings::Game::AISettings>()) CheckLevelAgainstSettings(level, *cars, *ai);

  Engine::SceneRenderSettings& render = scene.RenderSettings();
  render.fog = level.fog;
  render.fogEndDistance = level.fogEndDistance;
  render.fogColor = level.fogColor;
  world.System<Engine::PhysicsWorld>().SetGroundPlane(Engine::GroundPlane{});

  Engine::GameObject& contextObject = scene.CreateObject("LevelContext");
  auto& context = contextObject.AddComponent<Engine::Di::Context>();
  context.AddInstaller(contextObject.AddComponent<LevelInstaller>());

  const Materials materials;
  const Engine::TrackCurve curve = CentreCurve(level);
  Engine::TrackPath& track = MakePath(scene, "Track", curve);
  const Engine::SampledPath& centre = track.Path();
  const float width = level.track.width;
  {
    std::vector<glm::vec3> points;
    for (size_t i = 0; i < centre.Points().size(); i += 5) points.push_back(centre.Points()[i] + kUp * kRoadY);
    Engine::RibbonOptions road;
    road.width = width;
    road.closed = true;
    road.uvLengthPerRepeat = width;
    road.color = level.track.color;
    AddRenderer(track.GetGameObject(), Engine::MakeRibbon(points, road), materials.lit);
  }
  {
    Engine::GameObject& ground = scene.CreateObject("Ground");
    glm::vec3 middle(0.f);
    for (const glm::vec3& p : centre.Points()) middle += p;
    middle /= static_cast<float>(std::max<size_t>(1, centre.Points().size()));
    ground.GetTransform().SetPosition({middle.x, 0.f, middle.z});
    AddRenderer(ground, Engine::MakePlane(glm::vec2(level.fogEndDistance * 4.f), 1, 1, level.groundColor),
                materials.lit);
  }

  Engine::GameObject& start =
      MakeLineVolume(scene, "StartLine", TagConsts::START_LINE, centre, level.startLine.distance, width);
  AddRenderer(start, MakeChequeredLine(width), materials.unlit);

  for (const LevelTurn& entry : level.turns) {
    Engine::GameObject& object = scene.CreateObject(entry.name);
    object.SetTag(TagConsts::TURN_DRIFT);
    const TurnBox box = MakeTurnBox(centre, entry, width);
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
      AddRenderer(scene.CreateObject(entry.name + "Kerbs"),
                  MakeKerbs(centre, entry.from, entry.to, width, level.track.kerbWidth), materials.lit);
  }

  const Engine::MaterialPtr arrowMaterial =
      Engine::Material::Make(Engine::ShaderKind::Unlit, Track::Arrow{}.NonOverspeedColor(), "ArrowMaterial");
  for (const LevelArrowZone& entry : level.arrows) {
    Engine::GameObject& zone = scene.CreateObject(entry.name);
    Engine::GameObject& arrowObject = scene.CreateObject("Arrow", &zone);
    const float at = std::max(entry.from, entry.to - 6.f);
    arrowObject.GetTransform().SetPosition(centre.GetPointAtDistance(at));
    arrowObject.GetTransform().SetRotation(FlatRotation(centre.GetDirectionAtDistance(at)));
    AddRenderer(arrowObject, MakeArrowMesh(width * 0.45f), arrowMaterial);
    auto& arrow = arrowObject.AddComponent<Track::Arrow>();
    arrow.nonOverspeedSpeed = entry.nonOverspeedSpeed;
    MakeLineVolume(scene, "ArrowEnter", TagConsts::ARROW_ENTER, centre, entry.from, width, &zone)
        .AddComponent<Track::ArrowEnter>()
        .arrow = &arrow;
    MakeLineVolume(scene, "ArrowExit", TagConsts::ARROW_EXIT, centre, entry.to, width, &zone)
        .AddComponent<Track::ArrowExit>()
        .arrow = &arrow;
  }

  // Cars on the same sideways offset share one lane path (named after the first of them).
  std::vector<std::pair<float, Engine::TrackPath*>> lanes{{0.f, &track}};
  for (const LevelCar& entry : level.cars) {
    auto it = std::find_if(lanes.begin(), lanes.end(), [&](const auto& lane) { return lane.first == entry.lane; });
    if (it == lanes.end()) {
      lanes.emplace_back(entry.lane, &MakePath(scene, entry.name + "Path", Engine::MakeLanePath(curve, entry.lane)));
      it = std::prev(lanes.end());
    }
    MakeCar(scene, entry, *it->second, materials);
  }

  for (const LevelScenery& piece : level.scenery) {
    Engine::GameObject& object = scene.CreateObject(piece.name);
    if (!piece.tag.empty()) object.SetTag(piece.tag);
    object.GetTransform().SetPosition(LevelPoint(piece.position));
    object.GetTransform().SetLocalEulerAngles({0.f, piece.yaw, 0.f});
    object.GetTransform().SetLocalScale(glm::vec3(piece.scale));
    AddRenderer(object, SceneryMesh(piece), materials.lit);
  }

  auto& race = scene.CreateObject("RaceService").AddComponent<Services::RaceService>();
  race.mainPath = &track;
  BuildLevelRaceRig(scene, level, race);
}

}  // namespace TessarinFramework::Game::Scenes
