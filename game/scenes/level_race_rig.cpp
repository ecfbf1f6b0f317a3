#include "game/scenes/level_race_rig.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/path/track_path.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"
#include "game/camera/sort_to_stack_cameras.h"
#include "game/services/race_service.h"

namespace TessarinFramework::Game::Scenes {

namespace {

const glm::vec3 kUp{0.f, 1.f, 0.f};

// A rotation whose forward points along direction (any up for a vertical one).
glm::quat LookRotation(const glm::vec3& direction) {
  if (glm::dot(direction, direction) < 1e-10f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  const glm::vec3 forward = glm::normalize(direction);
  const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0.f, 0.f, 1.f) : kUp;
  return glm::quatLookAtLH(forward, up);
}

void CheckPoint3(const LevelFile& level, const std::string& place, const std::vector<float>& values) {
  if (values.size() != 3)
    level.Fail(place, "expected [x, y, z], got a list of " + std::to_string(values.size()) + " numbers");
}

Engine::FollowSpace ToFollowSpace(LevelFollowSpace space) {
  switch (space) {
    case LevelFollowSpace::World:
      return Engine::FollowSpace::World;
    case LevelFollowSpace::TargetLocal:
      return Engine::FollowSpace::TargetLocal;
    case LevelFollowSpace::TargetYaw:
      break;
  }
  return Engine::FollowSpace::TargetYaw;
}

Engine::BlendStyle ToBlendStyle(LevelBlendStyle style) {
  switch (style) {
    case LevelBlendStyle::Cut:
      return Engine::BlendStyle::Cut;
    case LevelBlendStyle::Linear:
      return Engine::BlendStyle::Linear;
    case LevelBlendStyle::EaseInOut:
      break;
  }
  return Engine::BlendStyle::EaseInOut;
}

Engine::GameObject* FindRoot(Engine::Scene& scene, const std::string& name) {
  for (Engine::GameObject* object : scene.RootObjects())
    if (object->Name() == name) return object;
  return nullptr;
}

// The car a camera follows: the named one, or the player's.
const std::string& FollowedCar(const LevelFile& level, const LevelVirtualCamera& camera) {
  if (!camera.follow.empty()) return camera.follow;
  for (const LevelCar& car : level.cars)
    if (car.driver == LevelDriver::Player) return car.name;
  return camera.follow;
}

// Confetti shot up and a little inwards from one edge of the road.
void MakeConfetti(Engine::Scene& scene, Engine::GameObject& parent, const LevelFinishEffect& effect,
                  const glm::vec3& inward, const std::string& side) {
  for (size_t i = 0; i < effect.colors.size(); ++i) {
    Engine::GameObject& object = scene.CreateObject("Confetti" + side + std::to_string(i + 1), &parent);
    object.GetTransform().SetLocalRotation(LookRotation(kUp + inward * 0.35f));
    Engine::ParticleSettings settings;
    settings.playOnEnable = true;
    settings.looping = false;
    settings.duration = 3.f;
    settings.emissionRate = 0.f;
    settings.bursts = {{0.f, effect.burst}, {0.6f, effect.burst / 2}};
    settings.lifetimeMin = 1.6f;
    settings.lifetimeMax = 2.6f;
    settings.speedMin = 9.f;
    settings.speedMax = 15.f;
    settings.sizeMin = 0.22f;
    settings.sizeMax = 0.38f;
    settings.color = effect.colors[i];
    settings.endColorFactor = {1.f, 1.f, 1.f, 0.f};
    settings.gravity = {0.f, -9.81f, 0.f};
    settings.spreadAngle = 22.f;
    settings.space = Engine::SimulationSpace::World;
    object.AddComponent<Engine::ParticleSystem>(settings);
  }
}

}  // namespace

void CheckLevelRaceRig(const LevelFile& level) {
  const LevelCameras& cameras = level.cameras;
  if (!(cameras.blendTime >= 0.f))
    level.Fail("cameras.blendTime", "expected 0 or more seconds, got " + FormatNumber(cameras.blendTime));
  if (!(cameras.nearClip > 0.f))
    level.Fail("cameras.nearClip", "expected a distance above 0, got " + FormatNumber(cameras.nearClip));
  if (!(cameras.farClip > cameras.nearClip))
    level.Fail("cameras.farClip", "expected a distance above nearClip (" + FormatNumber(cameras.nearClip) + "), got " +
                                      FormatNumber(cameras.farClip));
  if (!(level.visibleFogTime >= 0.f))
    level.Fail("visibleFogTime", "expected 0 or more seconds, got " + FormatNumber(level.visibleFogTime));
  if (level.finishFX.burst < 0)
    level.Fail("finishFX.burst", "expected 0 or more pieces, got " + std::to_string(level.finishFX.burst));
  if (!(level.finishFX.distance >= 0.f))
    level.Fail("finishFX.distance", "expected 0 or more, got " + FormatNumber(level.finishFX.distance));

  // The debug console finds cameras by object name, so no other object may carry one.
  std::set<std::string> taken;
  for (const LevelTurn& turn : level.turns) taken.insert(turn.name);
  for (const LevelArrowZone& zone : level.arrows) taken.insert(zone.name);
  for (const LevelCar& car : level.cars) taken.insert(car.name);
  for (const LevelScenery& piece : level.scenery) taken.insert(piece.name);
  std::set<std::string> cars;
  for (const LevelCar& car : level.cars) cars.insert(car.name);

  std::set<std::string> names;
  for (size_t i = 0; i < cameras.virtualCameras.size(); ++i) {
    const LevelVirtualCamera& camera = cameras.virtualCameras[i];
    const std::string place = "cameras.virtualCameras[" + std::to_string(i) + "]";
    if (camera.name.empty()) level.Fail(place + ".name", "expected the camera's object name, got none");
    const std::string named = place + " (" + camera.name + ")";
    if (!names.insert(camera.name).second || taken.count(camera.name))
      level.Fail(named + ".name", "the name \"" + camera.name + "\" is used twice; names must be unique");
    if (!camera.follow.empty() && !cars.count(camera.follow))
      level.Fail(named + ".follow", "\"" + camera.follow + "\" names no car of this level");
    CheckPoint3(level, named + ".offset", camera.offset);
    CheckPoint3(level, named + ".lookAt", camera.lookAt);
    if (!(camera.followDamping >= 0.f))
      level.Fail(named + ".followDamping", "expected 0 or more seconds, got " + FormatNumber(camera.followDamping));
    if (!(camera.fieldOfView > 0.f && camera.fieldOfView < 180.f))
      level.Fail(named + ".fieldOfView", "expected degrees between 0 and 180, got " + FormatNumber(camera.fieldOfView));
  }
  if (!cameras.raceCamera.empty() && !names.count(cameras.raceCamera))
    level.Fail("cameras.raceCamera", "\"" + cameras.raceCamera + "\" names none of cameras.virtualCameras");
}

void BuildLevelRaceRig(Engine::Scene& scene, const LevelFile& level, Services::RaceService& race) {
  const LevelCameras& cameras = level.cameras;
  race.visibleFogTime = level.visibleFogTime;

  // The race's virtual cameras; only the race camera starts active (the preview switches it
  // off at once when there are preview shots).
  Engine::VirtualCamera* raceCamera = nullptr;
  for (const LevelVirtualCamera& entry : cameras.virtualCameras) {
    Engine::GameObject& object = scene.CreateObject(entry.name);
    auto& camera = object.AddComponent<Engine::VirtualCamera>();
    camera.priority = entry.priority;
    camera.offset = LevelPoint(entry.offset);
    camera.followSpace = ToFollowSpace(entry.followSpace);
    camera.followDamping = entry.followDamping;
    camera.fieldOfView = entry.fieldOfView;
    if (Engine::GameObject* car = FindRoot(scene, FollowedCar(level, entry))) {
      camera.SetFollow(&car->GetTransform());
      Engine::GameObject& point = scene.CreateObject(entry.name + " LookAt", car);
      point.GetTransform().SetLocalPosition(LevelPoint(entry.lookAt));
      camera.SetLookAt(&point.GetTransform());
    }
    if (entry.name == cameras.raceCamera) {
      raceCamera = &camera;
    } else {
      object.SetActive(false);
    }
  }
  race.mainVCam = raceCamera;

  race.previewTrackVCams.clear();
  for (size_t i = 0; i < level.previewShots.size(); ++i) {
    const LevelPreviewShot& shot = level.previewShots[i];
    Engine::GameObject& object = scene.CreateObject(kPreviewCameraPrefix + std::to_string(i + 1));
    const glm::vec3 position = LevelPoint(shot.position);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(LookRotation(LevelPoint(shot.lookAt) - position));
    object.SetActive(false);
    auto& camera = object.AddComponent<Engine::VirtualCamera>();
    camera.fieldOfView = cameras.virtualCameras.empty() ? 60.f : cameras.virtualCameras.front().fieldOfView;
    race.previewTrackVCams.push_back({&camera, shot.waitTime});
  }

  // The main camera comes with the level, so each level starts with an empty overlay stack.
  Engine::GameObject& main = scene.CreateObject("Main Camera");
  main.SetTag(Engine::kMainCameraTag);
  if (!race.previewTrackVCams.empty() && raceCamera) {
    const Engine::Transform& first = race.previewTrackVCams.front().VCam->GetTransform();
    main.GetTransform().SetPosition(first.Position());
    main.GetTransform().SetRotation(first.Rotation());
  } else if (raceCamera) {
    const Engine::CameraPose& pose = raceCamera->UpdateState(0.f);
    main.GetTransform().SetPosition(pose.position);
    main.GetTransform().SetRotation(pose.rotation);
  }
  auto& camera = main.AddComponent<Engine::Camera>();
  camera.SetNearClipPlane(cameras.nearClip);
  camera.SetFarClipPlane(cameras.farClip);
  auto& director = main.AddComponent<Engine::CameraDirector>();
  director.blendStyle = ToBlendStyle(cameras.blendStyle);
  director.blendTime = cameras.blendTime;
  main.AddComponent<SortToStackCameras>();

  // The finish effect, across the road a little past the start line.
  Engine::GameObject& finish = scene.CreateObject(kFinishEffectObject);
  if (const Engine::TrackPath* path = race.mainPath.Get()) {
    const float distance = level.startLine.distance + level.finishFX.distance;  // the path loops
    const glm::vec3 at = path->GetPointAtDistance(distance);
    glm::vec3 along = path->GetDirectionAtDistance(distance);
    along.y = 0.f;
    along = glm::dot(along, along) > 1e-10f ? glm::normalize(along) : glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 right = glm::cross(kUp, along);
    finish.GetTransform().SetPosition(at + kUp * level.finishFX.height);
    const float edge = level.track.width * 0.5f;
    for (float sign : {-1.f, 1.f}) {
      Engine::GameObject& side = scene.CreateObject(sign < 0.f ? "Left" : "Right", &finish);
      side.GetTransform().SetLocalPosition(right * (sign * edge));
      MakeConfetti(scene, side, level.finishFX, -right * sign, sign < 0.f ? "L" : "R");
    }
  }
  finish.SetActive(false);
  race.finishFX = &finish;
}

}  // namespace TessarinFramework::Game::Scenes
