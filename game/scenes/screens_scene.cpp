/*
 * Builds the user interface of the race as object trees in one scene, then calls the daily race
 * and garage builders to add theirs. The HUD, finish and reward-progress screens follow one
 * pattern: a root canvas gets its pieces, a view component on that root receives pointers to the
 * pieces that change, an installer joins the context, and a controller is created on an object of
 * its own. Their canvases use sorting orders 10, 20 and 30, so the later screens cover the earlier
 * ones. The remote control is different: it is made of 3D meshes on a layer of their own, drawn by
 * an overlay camera.
 */
#include "game/scenes/screens_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/camera/add_to_stack_camera.h"
#include "game/controllers/collect_progress_controller.h"
#include "game/controllers/finish_controller.h"
#include "game/controllers/hud_controller.h"
#include "game/daily/daily_race.h"
#include "game/garage/garage_screens.h"
#include "game/installers/view_installers.h"
#include "game/scenes/screen_widgets.h"
#include "game/ui/remote_control.h"
#include "game/views/collect_progress_view.h"
#include "game/views/finish_view.h"
#include "game/views/hud_view.h"
#include "game/views/place_view.h"

namespace TessarinFramework::Game::Scenes {

namespace {

using namespace Widgets;
using Engine::GameObject;
using Engine::Scene;
namespace Ui = Engine::Ui;

// ---- HUD ---------------------------------------------------------------------------------------

// One HUD row: a picture, a caption and the value the view writes, on a panel that fits them.
Ui::HorizontalLayoutGroup& MakeHudPanel(Scene& scene, GameObject& canvas, const std::string& name, glm::vec2 anchor,
                                        glm::vec2 position, const std::string& sprite, glm::vec4 iconColor,
                                        const std::string& caption, Ui::Text*& value) {
  GameObject& panel = MakeRect(scene, canvas, name, anchor, position, {380.f, 150.f});
  auto& background = panel.AddComponent<Ui::Image>();
  background.sprite = "RoundedRect";
  background.color = Colors::kPanel;
  background.raycastTarget = false;
  // The group lays the children out in a row and fits the panel's width to them, so the 380 given
  // above is just a starting width. A longer value text widens the panel.
  auto& group = panel.AddComponent<Ui::HorizontalLayoutGroup>();
  group.padding = {30.f, 40.f, 10.f, 10.f};
  group.spacing = 18.f;
  group.childAlignment = Ui::TextAnchor::MiddleLeft;
  group.childControlWidth = true;
  group.fitWidthToContent = true;
  MakeImage(scene, panel, name + "Icon", {0.f, 0.5f}, {0.f, 0.f}, {92.f, 92.f}, sprite, iconColor);
  // The group controls the children's widths, so the 10 here and for the value below is a
  // placeholder; the height of 130 is the real one.
  MakeText(scene, panel, name + "Caption", {0.f, 0.5f}, {0.f, 0.f}, {10.f, 130.f}, caption, 44, Colors::kSoftWhite);
  // `value` is a reference to the caller's pointer: the caller passes in a null pointer and has
  // the text object after the call. It has to be made last to stand at the right of the icon and
  // caption.
  value = &MakeText(scene, panel, name + "Text", {0.f, 0.5f}, {0.f, 0.f}, {10.f, 130.f}, "", 96, Colors::kWhite);
  return group;
}

void BuildHud(Scene& scene, Engine::Di::Context& context) {
  GameObject& root = scene.CreateObject(kHUDCanvas);
  MakeCanvas(root, 10);
  Ui::Text* place = nullptr;
  Ui::Text* lap = nullptr;
  // The two panels are pinned by their outer top corners, 36 units from the left and right edges.
  // When the fitted width changes they grow towards the middle and keep their distance from the
  // edge.
  auto& placeGroup =
      MakeHudPanel(scene, root, "Position", {0.f, 1.f}, {36.f, -60.f}, "Trophy", Colors::kGold, "PLACE", place);
  auto& lapGroup = MakeHudPanel(scene, root, "Laps", {1.f, 1.f}, {-36.f, -60.f}, "Flag", Colors::kWhite, "LAP", lap);

  GameObject& tooFast = MakeRect(scene, root, "TooFast", {0.5f, 0.74f}, {0.f, 0.f}, {720.f, 160.f});
  auto& warning = tooFast.AddComponent<Ui::Image>();
  warning.sprite = "Pill";
  warning.color = Colors::kWarning;
  warning.raycastTarget = false;
  MakeText(scene, tooFast, "TooFastText", {0.5f, 0.5f}, {0.f, 4.f}, {720.f, 160.f}, "TOO FAST!", 92, Colors::kWhite);
  AddPulse(tooFast, 1.08f, 0.5f);
  // Starts hidden, as does the level banner below; both are handed to the view, which holds the
  // pointers needed to show them.
  tooFast.SetActive(false);

  // Below the HUD rows, above the countdown in the middle.
  GameObject& banner = MakeRect(scene, root, "LevelBanner", {0.5f, 0.82f}, {0.f, 0.f}, {560.f, 140.f});
  auto& bannerBack = banner.AddComponent<Ui::Image>();
  bannerBack.sprite = "Pill";
  bannerBack.color = Colors::kPanel;
  bannerBack.raycastTarget = false;
  Ui::Text& levelText =
      MakeText(scene, banner, "LevelText", {0.5f, 0.5f}, {0.f, 4.f}, {560.f, 140.f}, "LEVEL 1", 84, Colors::kWhite);
  banner.SetActive(false);

  // The fields point at objects inside this canvas's own tree, so the view and its pieces live
  // under one root. A piece that is replaced here must also be assigned again here.
  auto& view = root.AddComponent<Views::HUDView>();
  view.positionGroup = &placeGroup;
  view.lapsGroup = &lapGroup;
  view.positionText = place;
  view.lapsText = lap;
  view.tooFast = &tooFast;
  view.levelBanner = &banner;
  view.levelText = &levelText;
  // Until the first level load the HUD shows its resting values.
  place->text = "3/3";
  lap->text = "1/3";

  GameObject& installer = scene.CreateObject("HUDInstaller");
  context.AddInstaller(installer.AddComponent<HUDInstaller>());
  scene.CreateObject("HUDController").AddComponent<Controllers::HUDController>();
}

// ---- Remote control ----------------------------------------------------------------------------

Engine::MeshRenderer& AddRemoteControlMesh(GameObject& object, Engine::MeshPtr mesh, glm::vec4 color) {
  auto& renderer = object.AddComponent<Engine::MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetSharedMaterial(Engine::Material::Make(Engine::ShaderKind::Lit, color, "RemoteControl"));
  // Without this the part would not be drawn by the remote's camera, whose culling mask holds this
  // layer alone. New parts should go through this function for that reason.
  renderer.SetLayer(kRemoteControlLayer);
  return renderer;
}

GameObject& MakePart(Scene& scene, GameObject& parent, const std::string& name, glm::vec3 position,
                     Engine::MeshPtr mesh, glm::vec4 color) {
  // The position is in the parent's space, and the returned object can be a parent in turn: the
  // knobs hang on the sticks and the tip on the antenna, so they follow when these are moved or
  // turned.
  GameObject& part = scene.CreateObject(name, &parent);
  part.GetTransform().SetLocalPosition(position);
  AddRemoteControlMesh(part, std::move(mesh), color);
  return part;
}

void BuildRemoteControl(Scene& scene) {
  // Far below every track, so the race cameras never see it; its own overlay camera draws
  // only its layer, over the race.
  GameObject& cameraObject = scene.CreateObject(kRemoteControlCamera);
  cameraObject.GetTransform().SetPosition({0.f, -400.f, 0.f});
  auto& camera = cameraObject.AddComponent<Engine::Camera>();
  camera.SetRenderType(Engine::CameraRenderType::Overlay);
  // The mask has one bit for each layer: layer 5 gives 1u << 5 = 32, so meshes on other layers are
  // left out.
  camera.SetCullingMask(1u << kRemoteControlLayer);
  camera.SetFieldOfView(50.f);
  // Each level's main camera takes it into its overlay stack when the level is announced.
  cameraObject.AddComponent<AddToStackCamera>().sortingOrder = 10;

  // A child of the camera with no offset of its own, so positions below it are in camera space and
  // the remote keeps its place on the screen wherever the camera stands.
  GameObject& holder = scene.CreateObject(kRemoteControlHolder, &cameraObject);
  // The body turns and sinks as the finger moves; the model below it is tipped towards the
  // camera once, so the remote shows its face.
  GameObject& body = scene.CreateObject(UI::RemoteControl::kRemoteControlChild, &holder);
  // Below the camera's line of sight by 2.55 and 7 units in front of it, which puts the remote in
  // the lower part of the picture.
  body.GetTransform().SetLocalPosition({0.f, -2.55f, 7.f});
  GameObject& model = scene.CreateObject("Model", &body);
  model.GetTransform().SetLocalEulerAngles({-30.f, 0.f, 0.f});
  // The part sizes below are given before this scale: the case, 2.2 wide, comes out 2.2 * 0.55 =
  // 1.21 wide. Resize the whole remote here and the parts stay in proportion.
  model.GetTransform().SetLocalScale(glm::vec3(0.55f));
  const glm::vec4 caseColor{0.24f, 0.28f, 0.42f, 1.f};
  MakePart(scene, model, "Case", {0.f, 0.f, 0.f}, Engine::MakeBox({2.2f, 0.6f, 1.3f}), caseColor);
  // The case reaches up to 0.3, and the plate spans 0.29 to 0.35, so it sinks slightly into the
  // case and leaves no gap or coinciding faces.
  MakePart(scene, model, "Plate", {0.f, 0.32f, 0.f}, Engine::MakeBox({1.9f, 0.06f, 1.05f}), {0.45f, 0.5f, 0.66f, 1.f});
  MakePart(scene, model, "Grip", {0.f, -0.45f, -0.35f}, Engine::MakeBox({0.5f, 0.6f, 0.5f}), caseColor);
  for (float side : {-1.f, 1.f}) {
    // `side` mirrors the stick about the middle, x = -0.55 and then 0.55. The stick, 0.36 long and
    // centred at 0.5, starts at 0.32, just inside the plate whose top is at 0.35.
    GameObject& stick = MakePart(scene, model, side < 0 ? "StickLeft" : "StickRight", {0.55f * side, 0.5f, 0.05f},
                                 Engine::MakeCylinder(0.06f, 0.36f, 10), {0.75f, 0.78f, 0.85f, 1.f});
    MakePart(scene, stick, "Knob", {0.f, 0.2f, 0.f}, Engine::MakeSphere(0.13f, 8, 12), {1.f, 0.3f, 0.15f, 1.f});
  }
  GameObject& antenna = MakePart(scene, model, "Antenna", {0.85f, 0.8f, 0.45f}, Engine::MakeCylinder(0.035f, 1.2f, 8),
                                 {0.7f, 0.72f, 0.78f, 1.f});
  antenna.GetTransform().SetLocalEulerAngles({0.f, 0.f, -12.f});
  // Half of the antenna's length is 0.6, so 0.62 sets the ball on its end. As a child it takes
  // part in the tilt set above.
  MakePart(scene, antenna, "Tip", {0.f, 0.62f, 0.f}, Engine::MakeSphere(0.07f, 6, 8), {1.f, 0.8f, 0.2f, 1.f});
  MakePart(scene, model, "Light", {-0.75f, 0.36f, 0.42f}, Engine::MakeSphere(0.07f, 6, 8), {0.3f, 1.f, 0.45f, 1.f});
  // The trigger turns about its top edge, at the front of the case.
  GameObject& trigger = scene.CreateObject("Trigger", &model);
  trigger.GetTransform().SetLocalPosition({0.f, -0.3f, 0.66f});
  // The blade is 0.5 high and its centre lies 0.25 below the trigger object, which brings its top
  // edge level with that object's origin. Turning the empty parent therefore swings the blade like
  // a hinge; a new height needs half of it as the offset.
  MakePart(scene, trigger, "Blade", {0.f, -0.25f, 0.05f}, Engine::MakeBox({0.34f, 0.5f, 0.14f}), Colors::kOrange);

  auto& remote = holder.AddComponent<UI::RemoteControl>();
  // This is the overlay camera made above, not the main camera of a level.
  remote.mainCamera = &camera;
  // The component gets the transform of the body and not of the model, so moving the body leaves
  // the model's tilt and scale alone.
  remote.remoteControlObject = &body.GetTransform();
  remote.triggerObject = &trigger.GetTransform();
}

// Titles high on a screen keep clear of the settings button's column at the right, and of
// the same at the left so they stay centred.
constexpr float kTitleWidth = 1080.f - 2.f * kSettingsColumn;

// ---- Finish screen -----------------------------------------------------------------------------

void BuildFinish(Scene& scene, Engine::Di::Context& context) {
  GameObject& root = scene.CreateObject(kFinishCanvas);
  MakeCanvas(root, 20);
  glm::vec4 shade = Colors::kNight;
  // Not fully opaque: about a sixth of what lies underneath still shows through.
  shade.w = 0.84f;
  MakeBackdrop(scene, root, shade);
  MakeText(scene, root, "Title", {0.5f, 1.f}, {0.f, -260.f}, {kTitleWidth, 230.f}, "FINISH!", 180, Colors::kGold);
  Ui::Text& subtitle = MakeText(scene, root, "Subtitle", {0.5f, 1.f}, {0.f, -470.f}, {1000.f, 90.f}, "RACE RESULTS", 60,
                                Colors::kSoftWhite);

  // Added before the rows because the loop below appends each of them to this view's winnerList.
  auto& view = root.AddComponent<Views::FinishView>();
  view.subtitle = &subtitle;
  GameObject& board = MakeRect(scene, root, "Leaderboard", {0.5f, 0.5f}, {0.f, 10.f}, {900.f, 640.f});
  const glm::vec4 medals[] = {Colors::kGold, {0.8f, 0.83f, 0.9f, 1.f}, {0.85f, 0.52f, 0.28f, 1.f}};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // The rows hang from the board's top at 0, -225 and -450. Each is 180 high, which leaves gaps
    // of 45, and the last ends at 630 inside the board's 640.
    GameObject& row = MakeRect(scene, board, "Place" + n, {0.5f, 1.f}, {0.f, -i * 225.f}, {900.f, 180.f});
    auto& place = row.AddComponent<Views::PlaceView>();
    // A row carries both looks, one for a computer car and one for the player, and PlaceView gets
    // both objects. They are made before the badge, name and medal so that these lie on top of
    // either background.
    GameObject& ai = MakeStretched(scene, row, "BackgroundAI");
    auto& aiImage = ai.AddComponent<Ui::Image>();
    aiImage.sprite = "RoundedRect";
    aiImage.color = Colors::kRowAI;
    GameObject& player = MakeStretched(scene, row, "BackgroundPlayer");
    auto& playerImage = player.AddComponent<Ui::Image>();
    playerImage.sprite = "RoundedRect";
    playerImage.color = Colors::kGold;
    // A child of the player's background, so it is shown and hidden together with it.
    MakeImage(scene, player, "Glow", {0.5f, 0.5f}, {0.f, 0.f}, {880.f, 160.f}, "RoundedRect", {1.f, 0.92f, 0.6f, 0.5f});
    MakeImage(scene, row, "Badge", {0.f, 0.5f}, {30.f, 0.f}, {124.f, 124.f}, "Circle", Colors::kNight);
    MakeText(scene, row, "Number", {0.f, 0.5f}, {30.f, 2.f}, {124.f, 124.f}, n, 76, Colors::kWhite);
    Ui::Text& name = MakeText(scene, row, "Name", {0.f, 0.5f}, {196.f, 0.f}, {560.f, 180.f}, "", 80, Colors::kInk, true,
                              Ui::TextAnchor::MiddleLeft);
    MakeImage(scene, row, "MedalBack", {1.f, 0.5f}, {-30.f, 0.f}, {130.f, 130.f}, "Circle", Colors::kNight);
    // Shares its centre with the disc behind it, although both are placed by their right edge: 30
    // + 130 / 2 = 95 and 45 + 100 / 2 = 95 from the row's right side.
    MakeImage(scene, row, "Medal", {1.f, 0.5f}, {-45.f, 0.f}, {100.f, 100.f}, "Star", medals[i]);
    place.nameText = &name;
    place.backgroundPlayer = &player;
    place.backgroundAI = &ai;
    // The list follows the order of the rows, so index 0 is first place and index 2 is third.
    view.winnerList.emplace_back(&place);
  }
  view.tapToContinue = &MakeTapHint(scene, root, "TapToContinue");
  Garage::MakeGarageButton(scene, root);
  Garage::MakePaintLine(scene, root);

  GameObject& installer = scene.CreateObject("FinishInstaller");
  context.AddInstaller(installer.AddComponent<FinishInstaller>());
  scene.CreateObject("FinishController").AddComponent<Controllers::FinishController>();
}

// ---- Reward-progress screen --------------------------------------------------------------------

// The revealed look of one reward: its picture in its colour on a glow, with its name.
GameObject& MakeRewardModel(Scene& scene, GameObject& parent, int index, const RewardModelData& model) {
  GameObject& object =
      MakeRect(scene, parent, "Reward" + std::to_string(index) + "Model", {0.5f, 0.5f}, {0.f, 110.f}, {1000.f, 1000.f});
  // The glow and the rays reuse the reward's own colour and differ in alpha alone, so one colour
  // in the rewards data tints the whole reveal.
  glm::vec4 glow = model.color;
  glow.w = 0.5f;
  MakeImage(scene, object, "Glow", {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 1000.f}, "SoftCircle", glow);
  glm::vec4 rays = model.color;
  rays.w = 0.18f;
  MakeImage(scene, object, "Rays", {0.5f, 0.5f}, {0.f, 0.f}, {960.f, 960.f}, "Star", rays);
  Ui::Image& picture =
      MakeImage(scene, object, "Picture", {0.5f, 0.5f}, {0.f, 0.f}, {620.f, 620.f}, model.sprite, model.color);
  AddPulse(picture.GetGameObject(), 1.06f, 1.6f);
  // Offsets here count from this object's centre, which is 110 above the middle of the canvas. The
  // banner so lands at 110 + 600 = 710, the same height as the "NEXT REWARD" title (-330 + 1040 =
  // 710) that it takes the place of.
  MakeText(scene, object, "Banner", {0.5f, 0.5f}, {0.f, 600.f}, {kTitleWidth, 180.f}, "NEW REWARD!", 120,
           Colors::kGold);
  MakeText(scene, object, "Name", {0.5f, 0.5f}, {0.f, -420.f}, {1060.f, 140.f}, model.title, 96, model.color);
  MakeText(scene, object, "Unlocked", {0.5f, 0.5f}, {0.f, -530.f}, {1000.f, 90.f}, "is yours!", 58, Colors::kWhite,
           false);
  // Only a reward that names a car promises one for the next race; other rewards leave this line
  // out.
  if (!model.car.empty())
    MakeText(scene, object, "NextRace", {0.5f, 0.5f}, {0.f, -625.f}, {1000.f, 80.f}, "YOUR CAR IN THE NEXT RACE", 50,
             Colors::kGold);
  // Each reward's look is built in advance and kept inactive, so a reveal has to activate the
  // object held in the view's list.
  object.SetActive(false);
  return object;
}

void BuildCollectProgress(Scene& scene, Engine::Di::Context& context, const RewardsFile& rewards) {
  GameObject& root = scene.CreateObject(kCollectProgressCanvas);
  MakeCanvas(root, 30);
  MakeBackdrop(scene, root, {0.09f, 0.06f, 0.2f, 0.96f});
  MakeImage(scene, root, "Halo", {0.5f, 0.5f}, {0.f, 110.f}, {1100.f, 1100.f}, "SoftCircle", {0.45f, 0.3f, 1.f, 0.35f});

  auto& view = root.AddComponent<Views::CollectProgressView>();
  Ui::Image& back = MakeImage(scene, root, "BackgroundProgress", {0.5f, 0.5f}, {0.f, 110.f}, {620.f, 620.f}, "Star",
                              {0.24f, 0.22f, 0.42f, 1.f});
  Ui::Image& fill =
      MakeImage(scene, root, "Progress", {0.5f, 0.5f}, {0.f, 110.f}, {620.f, 620.f}, "Star", Colors::kGold);
  // The gold star has the same place and size as the dark one and is made after it, so it covers
  // it as far as it is filled: an amount of 0.5 shows half of its height. If one star is moved or
  // resized, the other must follow.
  fill.type = Ui::ImageType::Filled;
  fill.fillMethod = Ui::FillMethod::Vertical;
  fill.fillOrigin = Ui::FillOrigin::Start;
  // Agrees with the "0%" that the text below starts with.
  fill.SetFillAmount(0.f);
  Ui::Text& percent =
      MakeText(scene, root, "ProgressText", {0.5f, 0.5f}, {0.f, -330.f}, {800.f, 200.f}, "0%", 160, Colors::kWhite);
  // The title and the hint go with the percentage, so a reveal's own texts replace them.
  GameObject& percentObject = percent.GetGameObject();
  MakeText(scene, percentObject, "Title", {0.5f, 0.5f}, {0.f, 1040.f}, {kTitleWidth, 180.f}, "NEXT REWARD", 120,
           Colors::kGold);
  MakeText(scene, percentObject, "Hint", {0.5f, 0.5f}, {0.f, -140.f}, {1000.f, 90.f}, "Finish races to unlock it!", 54,
           Colors::kSoftWhite, false);
  view.backgorundProgressImage = &back;
  view.progressImage = &fill;
  view.progressText = &percent;

  int index = 1;
  int cars = 0;  // the garage's cars after the first, in list order
  for (const RewardData& reward : rewards.rewards) {
    Views::CollectProgressView::TODOSpritesProgress item;
    item.Group = reward.group;
    item.Backgorund = reward.backgorund;
    item.Progress = reward.progress;
    // Counted up before use, so the first reward with a car gets 1. With a car, a plain reward and
    // another car, the items get Car 1, the default and Car 2, while `index` runs 1, 2, 3 for the
    // object names.
    if (reward.model && !reward.model->car.empty()) item.Car = ++cars;
    // A reward without a model keeps the field's default here, but its item is still added, so the
    // view's list matches the rewards one to one.
    if (reward.model) item.Model = &MakeRewardModel(scene, root, index, *reward.model);
    view.spritesProgress.push_back(std::move(item));
    ++index;
  }
  // Made after the reward models, so the hint lies above a revealed picture.
  view.tapToContinue = &MakeTapHint(scene, root, "TapToContinue");
  Garage::MakeGarageButton(scene, root);

  GameObject& installer = scene.CreateObject("CollectProgressInstaller");
  context.AddInstaller(installer.AddComponent<CollectProgressInstaller>());
  scene.CreateObject("CollectProgressController").AddComponent<Controllers::CollectProgressController>();
}

}  // namespace

void BuildScreens(Scene& scene, Engine::Di::Context& context, const RewardsFile& rewards) {
  BuildHud(scene, context);
  BuildRemoteControl(scene);
  BuildFinish(scene, context);
  BuildCollectProgress(scene, context, rewards);
  Daily::BuildDailyRaceScreens(scene);
  // Takes the same rewards list as the progress screen. The car numbers given out there count
  // through this list in order, so pass both the same list, neither filtered nor sorted.
  Garage::BuildGaragePanel(scene, rewards);
}

}  // namespace TessarinFramework::Game::Scenes
