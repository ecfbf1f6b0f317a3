/*
 * Turns the camera and finish settings of a level into scene objects and hands them to the race
 * service. Virtual cameras come first and find their cars by name among the scene's root objects,
 * so the cars must exist already. Preview shots follow, then the main camera, whose starting pose
 * is taken from the first shot or from the race camera, and so has to be made after both. The
 * finish effect is placed last, along the service's main path. The service receives pointers to
 * objects that live in the scene.
 */
#include "game/scenes/level_race_rig.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/path/track_path.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"
#include "game/camera/sort_to_stack_cameras.h"
#include "game/scenes/level_particle_presets.h"
#include "game/services/race_service.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// World up, used both for camera orientation and for the height and aim of the confetti.
const glm::vec3 kUp{0.f, 1.f, 0.f};

// A rotation whose forward points along direction (any up for a vertical one).
glm::quat LookRotation(const glm::vec3& direction) {
  // A zero vector cannot be normalised, so a shot whose look-at point equals its position gets no
  // rotation instead of NaNs.
  if (glm::dot(direction, direction) < 1e-10f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  const glm::vec3 forward = glm::normalize(direction);
  // Looking along the up vector leaves the sideways axis undefined, so a nearly vertical forward
  // uses +Z as its up instead.
  const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0.f, 0.f, 1.f) : kUp;
  return glm::quatLookAtLH(forward, up);
}

Engine::FollowSpace ToFollowSpace(LevelFollowSpace space) {
  // TargetYaw leaves the switch and shares the final return, which also catches a value outside
  // the enum.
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
  // EaseInOut is both a listed case and the fallback, reached through the shared return at the
  // end.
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
  // Children are not searched, so a car nested under another object is not found. With equal names
  // the first root object wins, and no match gives null.
  for (Engine::GameObject* object : scene.RootObjects())
    if (object->Name() == name) return object;
  return nullptr;
}

// The car a camera follows: the named one, or the player's.
const std::string& FollowedCar(const LevelFile& level, const LevelVirtualCamera& camera) {
  // An explicit name wins over the player's car, and among several player cars the first is taken.
  // Without a player the empty name is returned. The result refers to a string inside the level
  // data, so that data must outlive it.
  if (!camera.follow.empty()) return camera.follow;
  for (const LevelCar& car : level.cars)
    if (car.driver == LevelDriver::Player) return car.name;
  return camera.follow;
}

// Confetti shot up and a little inwards from one edge of the road.
void MakeConfetti(Engine::Scene& scene, Engine::GameObject& parent, const LevelFinishEffect& effect,
                  const glm::vec3& inward, const std::string& side) {
  // A particle system has one base colour here, so there is one emitter per colour and the burst
  // size counts per colour. Three colours with a burst of 40 shoot 120 pieces from this edge, then
  // 60 more. An empty colour list makes no emitters.
  for (size_t i = 0; i < effect.colors.size(); ++i) {
    Engine::GameObject& object = scene.CreateObject("Confetti" + side + std::to_string(i + 1), &parent);
    // Adding 0.35 of the inward direction to up tilts the jet by about 19 degrees towards the
    // road.
    object.GetTransform().SetLocalRotation(LookRotation(kUp + inward * 0.35f));
    object.AddComponent<Engine::ParticleSystem>(ConfettiParticles(effect.colors[i], effect.burst));
  }
}

}  // namespace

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
    // A camera whose car is not found is still created, but without a follow or look-at target.
    if (Engine::GameObject* car = FindRoot(scene, FollowedCar(level, entry))) {
      camera.SetFollow(&car->GetTransform());
      // The look-at point is a child of the car, so its offset moves and turns with the car.
      Engine::GameObject& point = scene.CreateObject(entry.name + " LookAt", car);
      point.GetTransform().SetLocalPosition(LevelPoint(entry.lookAt));
      camera.SetLookAt(&point.GetTransform());
    }
    // If no entry has the configured name, the race camera stays null. The code below allows for
    // that by leaving the main camera at its initial pose.
    if (entry.name == cameras.raceCamera) {
      raceCamera = &camera;
    } else {
      object.SetActive(false);
    }
  }
  race.mainVCam = raceCamera;

  // The list belongs to the service, so shots from an earlier build must go before new ones are
  // added.
  race.previewTrackVCams.clear();
  for (size_t i = 0; i < level.previewShots.size(); ++i) {
    const LevelPreviewShot& shot = level.previewShots[i];
    Engine::GameObject& object = scene.CreateObject(kPreviewCameraPrefix + std::to_string(i + 1));
    const glm::vec3 position = LevelPoint(shot.position);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(LookRotation(LevelPoint(shot.lookAt) - position));
    object.SetActive(false);
    auto& camera = object.AddComponent<Engine::VirtualCamera>();
    // Shots have no lens setting of their own; they borrow the first virtual camera's, or 60 when
    // there is none.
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
    // Evaluating the race camera with zero elapsed time gives its current pose, so without preview
    // shots the main camera starts at the race view.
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
  // Without a path the finish object is still made, only empty, so the service's pointer is set in
  // both cases.
  if (const Engine::TrackPath* path = race.mainPath.Get()) {
    const float distance = level.startLine.distance + level.finishFX.distance;  // the path loops
    const glm::vec3 at = path->GetPointAtDistance(distance);
    glm::vec3 along = path->GetDirectionAtDistance(distance);
    // The slope is removed so that the right vector is horizontal and of unit length, which keeps
    // both emitters level and exactly half a width from the centre. A vertical direction has
    // nothing left after this and falls back to +Z.
    along.y = 0.f;
    along = glm::dot(along, along) > 1e-10f ? glm::normalize(along) : glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 right = glm::cross(kUp, along);
    finish.GetTransform().SetPosition(at + kUp * level.finishFX.height);
    const float edge = level.track.width * 0.5f;
    for (float sign : {-1.f, 1.f}) {
      Engine::GameObject& side = scene.CreateObject(sign < 0.f ? "Left" : "Right", &finish);
      // The finish object is given a position but no rotation, so a world-space offset can serve
      // as a local one.
      side.GetTransform().SetLocalPosition(right * (sign * edge));
      // The inward vector is opposite to the edge's own side: the left edge, with sign -1, gets
      // +right.
      MakeConfetti(scene, side, level.finishFX, -right * sign, sign < 0.f ? "L" : "R");
    }
  }
  // Switched off once its children are in place. The confetti preset plays on enable, so
  // activating this object later is what starts the bursts.
  finish.SetActive(false);
  race.finishFX = &finish;
}

}  // namespace TessarinFramework::Game::Scenes
