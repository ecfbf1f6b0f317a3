#include "game/scenes/level_props.h"

#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builders.h"

namespace TessarinFramework::Game::Scenes {

namespace {

using Engine::Mesh;
using Engine::MeshPtr;

// Places a part: scaled, turned about the up axis (degrees), then moved.
void Put(Mesh& into, const MeshPtr& part, glm::vec3 at, glm::vec3 scale = glm::vec3(1.f), float yaw = 0.f) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), at);
  m = glm::rotate(m, glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f));
  m = glm::scale(m, scale);
  into.Append(*part, m);
}

MeshPtr NewMesh(const char* name) { return std::make_shared<Mesh>(name); }

const glm::vec4 kTrunk{0.45f, 0.3f, 0.18f, 1.f};
const glm::vec4 kLeaves{0.2f, 0.52f, 0.2f, 1.f};
const glm::vec4 kLeavesLight{0.36f, 0.64f, 0.24f, 1.f};
const glm::vec4 kPine{0.12f, 0.4f, 0.22f, 1.f};
const glm::vec4 kSnow{0.95f, 0.97f, 1.f, 1.f};
const glm::vec4 kStone{0.52f, 0.5f, 0.48f, 1.f};
const glm::vec4 kMetal{0.42f, 0.44f, 0.48f, 1.f};
const glm::vec4 kDark{0.1f, 0.1f, 0.12f, 1.f};
const glm::vec4 kWindow{0.22f, 0.3f, 0.42f, 1.f};
const glm::vec4 kLampLight{1.f, 0.86f, 0.52f, 1.f};

// Colourings a variant picks from.
const std::array<glm::vec4, 4> kWalls = {glm::vec4{0.93f, 0.86f, 0.72f, 1.f}, glm::vec4{0.85f, 0.55f, 0.45f, 1.f},
                                         glm::vec4{0.7f, 0.78f, 0.86f, 1.f}, glm::vec4{0.95f, 0.93f, 0.9f, 1.f}};
const std::array<glm::vec4, 3> kRoofs = {glm::vec4{0.66f, 0.24f, 0.18f, 1.f}, glm::vec4{0.3f, 0.32f, 0.38f, 1.f},
                                         glm::vec4{0.5f, 0.34f, 0.24f, 1.f}};
const std::array<glm::vec4, 6> kBright = {glm::vec4{0.9f, 0.2f, 0.15f, 1.f}, glm::vec4{0.95f, 0.8f, 0.15f, 1.f},
                                          glm::vec4{0.2f, 0.45f, 0.9f, 1.f}, glm::vec4{0.95f, 0.95f, 0.95f, 1.f},
                                          glm::vec4{0.25f, 0.7f, 0.3f, 1.f}, glm::vec4{0.9f, 0.45f, 0.7f, 1.f}};

template <class Array>
const glm::vec4& Pick(const Array& colors, int variant) {
  return colors[static_cast<size_t>(variant < 0 ? -variant : variant) % colors.size()];
}

PropModel Tree() {
  auto m = NewMesh("Tree");
  Put(*m, Engine::MakeCylinder(0.22f, 1.4f, 6, false, kTrunk), {0.f, 0.7f, 0.f});
  Put(*m, Engine::MakeCone(1.4f, 2.2f, 8, kPine), {0.f, 1.f, 0.f});
  Put(*m, Engine::MakeCone(1.1f, 1.9f, 8, kPine), {0.f, 2.f, 0.f});
  Put(*m, Engine::MakeCone(0.75f, 1.6f, 8, kPine), {0.f, 3.f, 0.f});
  return {m, nullptr, nullptr, 1.4f};
}

PropModel SnowPine() {
  auto m = NewMesh("SnowPine");
  Put(*m, Engine::MakeCylinder(0.22f, 1.4f, 6, false, kTrunk), {0.f, 0.7f, 0.f});
  Put(*m, Engine::MakeCone(1.4f, 2.2f, 8, kPine), {0.f, 1.f, 0.f});
  Put(*m, Engine::MakeCone(1.1f, 1.9f, 8, kPine), {0.f, 2.f, 0.f});
  // Snow on the top tier and lying on the middle one.
  Put(*m, Engine::MakeCone(0.75f, 1.6f, 8, kSnow), {0.f, 3.f, 0.f});
  Put(*m, Engine::MakeCone(1.0f, 0.7f, 6, kSnow), {0.f, 2.25f, 0.f});
  return {m, nullptr, nullptr, 1.4f};
}

PropModel RoundTree() {
  auto m = NewMesh("RoundTree");
  Put(*m, Engine::MakeCylinder(0.22f, 2.f, 6, false, kTrunk), {0.f, 1.f, 0.f});
  Put(*m, Engine::MakeSphere(1.4f, 4, 7, kLeaves), {0.f, 2.8f, 0.f}, {1.f, 0.9f, 1.f});
  Put(*m, Engine::MakeSphere(0.9f, 3, 6, kLeavesLight), {0.6f, 3.5f, 0.3f});
  return {m, nullptr, nullptr, 1.5f};
}

PropModel Bush() {
  auto m = NewMesh("Bush");
  Put(*m, Engine::MakeSphere(0.7f, 3, 7, kLeaves), {0.f, 0.4f, 0.f}, {1.f, 0.75f, 1.f});
  Put(*m, Engine::MakeSphere(0.5f, 3, 6, kLeavesLight), {0.55f, 0.35f, 0.2f}, {1.f, 0.8f, 1.f});
  return {m, nullptr, nullptr, 1.f};
}

PropModel Flowers() {
  auto m = NewMesh("Flowers");
  // A patch darker than the grass around it, dotted with blooms.
  Put(*m, Engine::MakeSphere(0.8f, 3, 6, {0.24f, 0.46f, 0.18f, 1.f}), {0.f, 0.f, 0.f}, {1.f, 0.35f, 1.f});
  const std::array<glm::vec2, 3> spots = {glm::vec2{0.3f, 0.2f}, {-0.35f, 0.25f}, {0.1f, -0.4f}};
  for (size_t i = 0; i < spots.size(); ++i)
    Put(*m, Engine::MakeBox(glm::vec3(0.16f), Pick(kBright, static_cast<int>(i))), {spots[i].x, 0.3f, spots[i].y});
  return {m, nullptr, nullptr, 0.8f};
}

PropModel Rock() {
  auto m = NewMesh("Rock");
  Put(*m, Engine::MakeSphere(1.f, 4, 6, kStone), {0.f, 0.3f, 0.f}, {1.f, 0.65f, 0.85f}, 20.f);
  Put(*m, Engine::MakeSphere(0.6f, 3, 5, kStone * glm::vec4(0.85f, 0.85f, 0.85f, 1.f)), {0.7f, 0.15f, 0.4f});
  return {m, nullptr, nullptr, 1.2f};
}

PropModel Cactus() {
  const glm::vec4 green{0.3f, 0.56f, 0.3f, 1.f};
  auto m = NewMesh("Cactus");
  Put(*m, Engine::MakeCylinder(0.28f, 2.6f, 8, true, green), {0.f, 1.3f, 0.f});
  Put(*m, Engine::MakeSphere(0.28f, 3, 8, green), {0.f, 2.6f, 0.f});
  Put(*m, Engine::MakeBox({0.7f, 0.3f, 0.3f}, green), {0.45f, 1.2f, 0.f});
  Put(*m, Engine::MakeCylinder(0.2f, 0.9f, 6, true, green), {0.72f, 1.6f, 0.f});
  Put(*m, Engine::MakeBox({0.6f, 0.26f, 0.26f}, green), {-0.4f, 1.6f, 0.f});
  Put(*m, Engine::MakeCylinder(0.18f, 0.7f, 6, true, green), {-0.62f, 1.9f, 0.f});
  return {m, nullptr, nullptr, 0.9f};
}

PropModel DryBush() {
  const glm::vec4 dry{0.62f, 0.5f, 0.3f, 1.f};
  auto m = NewMesh("DryBush");
  for (int i = 0; i < 5; ++i) {
    const float a = glm::radians(72.f * static_cast<float>(i));
    Put(*m, Engine::MakeCone(0.18f, 0.9f, 4, dry), {0.35f * std::cos(a), 0.f, 0.35f * std::sin(a)});
  }
  Put(*m, Engine::MakeSphere(0.45f, 3, 6, dry * glm::vec4(0.9f, 0.9f, 0.9f, 1.f)), {0.f, 0.2f, 0.f}, {1.f, 0.6f, 1.f});
  return {m, nullptr, nullptr, 0.8f};
}

PropModel Dune() {
  auto m = NewMesh("Dune");
  Put(*m, Engine::MakeSphere(3.f, 5, 10, {0.84f, 0.66f, 0.42f, 1.f}), {0.f, 0.f, 0.f}, {1.6f, 0.32f, 1.f});
  return {m, nullptr, nullptr, 4.8f};
}

PropModel Mesa() {
  const glm::vec4 red{0.74f, 0.42f, 0.28f, 1.f};
  auto m = NewMesh("Mesa");
  Put(*m, Engine::MakeBox({6.f, 3.f, 5.f}, red), {0.f, 1.5f, 0.f});
  Put(*m, Engine::MakeBox({4.f, 2.4f, 3.4f}, red * glm::vec4(0.9f, 0.9f, 0.9f, 1.f)), {0.5f, 4.2f, -0.3f});
  Put(*m, Engine::MakeBox({6.4f, 0.5f, 5.4f}, red * glm::vec4(0.8f, 0.8f, 0.8f, 1.f)), {0.f, 0.25f, 0.f});
  return {m, nullptr, nullptr, 4.2f};
}

PropModel SnowBank() {
  auto m = NewMesh("SnowBank");
  Put(*m, Engine::MakeSphere(1.2f, 4, 8, kSnow), {0.f, 0.f, 0.f}, {1.6f, 0.5f, 1.f});
  Put(*m, Engine::MakeSphere(0.8f, 4, 7, kSnow), {1.1f, 0.f, 0.3f}, {1.2f, 0.55f, 1.f});
  return {m, nullptr, nullptr, 2.2f};
}

PropModel Hedge() {
  auto m = NewMesh("Hedge");
  Put(*m, Engine::MakeBox({3.f, 1.1f, 1.f}, kLeaves), {0.f, 0.55f, 0.f});
  return {m, nullptr, nullptr, 1.6f};
}

PropModel Bench() {
  const glm::vec4 wood{0.55f, 0.36f, 0.2f, 1.f};
  auto m = NewMesh("Bench");
  Put(*m, Engine::MakeBox({1.8f, 0.1f, 0.5f}, wood), {0.f, 0.5f, 0.f});
  Put(*m, Engine::MakeBox({1.8f, 0.5f, 0.08f}, wood), {0.f, 0.8f, -0.22f});
  for (float x : {-0.8f, 0.8f}) Put(*m, Engine::MakeBox({0.1f, 0.5f, 0.45f}, kDark), {x, 0.25f, 0.f});
  return {m, nullptr, nullptr, 1.f};
}

PropModel House(int variant) {
  auto m = NewMesh("House");
  const glm::vec4& wall = Pick(kWalls, variant);
  Put(*m, Engine::MakeBox({5.f, 3.2f, 4.f}, wall), {0.f, 1.6f, 0.f});
  // A hipped roof: a four-sided cone turned to sit square on the walls.
  Put(*m, Engine::MakeCone(3.9f, 2.f, 4, Pick(kRoofs, variant)), {0.f, 3.2f, 0.f}, {1.f, 1.f, 0.8f}, 45.f);
  for (float x : {-1.4f, 1.4f})
    for (float z : {-2.01f, 2.01f}) Put(*m, Engine::MakeBox({0.9f, 0.9f, 0.06f}, kWindow), {x, 2.f, z});
  Put(*m, Engine::MakeBox({0.8f, 1.5f, 0.06f}, {0.4f, 0.26f, 0.16f, 1.f}), {0.f, 0.75f, 2.01f});
  return {m, nullptr, nullptr, 3.3f};
}

PropModel Tower(int variant) {
  auto m = NewMesh("Tower");
  const glm::vec4& wall = Pick(kWalls, variant + 1);
  Put(*m, Engine::MakeBox({6.f, 14.f, 6.f}, wall), {0.f, 7.f, 0.f});
  Put(*m, Engine::MakeBox({6.4f, 0.5f, 6.4f}, kMetal), {0.f, 14.25f, 0.f});
  // Bands of windows round all four sides.
  for (int floor = 0; floor < 5; ++floor) {
    const float y = 2.f + 2.5f * static_cast<float>(floor);
    Put(*m, Engine::MakeBox({5.f, 1.1f, 6.08f}, kWindow), {0.f, y, 0.f});
    Put(*m, Engine::MakeBox({6.08f, 1.1f, 5.f}, kWindow), {0.f, y, 0.f});
  }
  return {m, nullptr, nullptr, 4.3f};
}

PropModel LampPost(bool lit) {
  auto m = NewMesh("LampPost");
  Put(*m, Engine::MakeCylinder(0.1f, 5.f, 6, false, kMetal), {0.f, 2.5f, 0.f});
  Put(*m, Engine::MakeBox({0.1f, 0.1f, 1.4f}, kMetal), {0.f, 4.95f, 0.7f});
  Put(*m, Engine::MakeBox({0.5f, 0.2f, 0.7f}, kMetal), {0.f, 4.9f, 1.4f});
  PropModel model{m, nullptr, nullptr, 0.5f};
  if (lit) {
    model.glow = NewMesh("LampGlow");
    Put(*model.glow, Engine::MakeBox({0.4f, 0.08f, 0.6f}, kLampLight), {0.f, 4.78f, 1.4f});
    // A pool of warm light on the ground below the head.
    model.pool = NewMesh("LampPool");
    Put(*model.pool, Engine::MakeCylinder(3.5f, 0.02f, 16, true, {1.f, 0.8f, 0.45f, 0.28f}), {0.f, 0.07f, 1.6f});
  } else {
    Put(*m, Engine::MakeBox({0.4f, 0.08f, 0.6f}, {0.85f, 0.85f, 0.8f, 1.f}), {0.f, 4.78f, 1.4f});
  }
  return model;
}

PropModel Barrier() {
  auto m = NewMesh("Barrier");
  for (float x : {-1.3f, 1.3f}) Put(*m, Engine::MakeBox({0.12f, 0.9f, 0.12f}, kMetal), {x, 0.45f, 0.f});
  // The rail in red and white halves, so a row of them reads as stripes.
  Put(*m, Engine::MakeBox({1.5f, 0.45f, 0.14f}, {0.88f, 0.12f, 0.1f, 1.f}), {-0.75f, 0.65f, 0.06f});
  Put(*m, Engine::MakeBox({1.5f, 0.45f, 0.14f}, {0.95f, 0.95f, 0.95f, 1.f}), {0.75f, 0.65f, 0.06f});
  return {m, nullptr, nullptr, 1.5f};
}

PropModel TyreStack() {
  auto m = NewMesh("TyreStack");
  const std::array<glm::vec2, 3> spots = {glm::vec2{-0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.8f}};
  for (glm::vec2 s : spots) {
    Put(*m, Engine::MakeCylinder(0.45f, 0.96f, 8, true, kDark), {s.x, 0.48f, s.y});
    // A white tyre in the middle of each stack.
    Put(*m, Engine::MakeCylinder(0.46f, 0.3f, 8, false, {0.9f, 0.9f, 0.9f, 1.f}), {s.x, 0.48f, s.y});
  }
  return {m, nullptr, nullptr, 1.2f};
}

PropModel Grandstand(int variant) {
  auto m = NewMesh("Grandstand");
  const glm::vec4 concrete{0.7f, 0.7f, 0.72f, 1.f};
  for (int row = 0; row < 4; ++row) {
    const float y = 0.5f + 0.7f * static_cast<float>(row), z = -1.2f * static_cast<float>(row);
    Put(*m, Engine::MakeBox({16.f, y * 2.f, 1.2f}, concrete), {0.f, y, z});
    // The crowd: one spectator per seat, in a run of bright shirts.
    for (int seat = 0; seat < 14; ++seat)
      Put(*m, Engine::MakeBox({0.5f, 0.7f, 0.4f}, Pick(kBright, seat * 7 + row * 3 + variant)),
          {-6.5f + static_cast<float>(seat), y * 2.f + 0.35f, z});
  }
  Put(*m, Engine::MakeBox({16.f, 6.f, 0.3f}, concrete * glm::vec4(0.85f, 0.85f, 0.85f, 1.f)), {0.f, 3.f, -4.3f});
  Put(*m, Engine::MakeBox({16.6f, 0.25f, 5.6f}, Pick(kRoofs, variant)), {0.f, 6.2f, -2.f});
  for (float x : {-7.8f, 7.8f}) Put(*m, Engine::MakeBox({0.25f, 6.f, 0.25f}, kMetal), {x, 3.f, 0.4f});
  return {m, nullptr, nullptr, 8.5f};
}

PropModel Flag(int variant) {
  auto m = NewMesh("Flag");
  Put(*m, Engine::MakeCylinder(0.06f, 4.5f, 6, false, kMetal), {0.f, 2.25f, 0.f});
  Put(*m, Engine::MakeBox({1.4f, 0.9f, 0.04f}, Pick(kBright, variant)), {0.72f, 3.9f, 0.f});
  return {m, nullptr, nullptr, 0.8f};
}

// The kinds by name; a kind with colourings takes the variant.
using Maker = std::function<PropModel(int variant, bool lampsLit)>;
const std::map<std::string, Maker, std::less<>>& Makers() {
  static const std::map<std::string, Maker, std::less<>> makers = {
      {"Tree", [](int, bool) { return Tree(); }},
      {"SnowPine", [](int, bool) { return SnowPine(); }},
      {"RoundTree", [](int, bool) { return RoundTree(); }},
      {"Bush", [](int, bool) { return Bush(); }},
      {"Flowers", [](int, bool) { return Flowers(); }},
      {"Rock", [](int, bool) { return Rock(); }},
      {"Cactus", [](int, bool) { return Cactus(); }},
      {"DryBush", [](int, bool) { return DryBush(); }},
      {"Dune", [](int, bool) { return Dune(); }},
      {"Mesa", [](int, bool) { return Mesa(); }},
      {"SnowBank", [](int, bool) { return SnowBank(); }},
      {"Hedge", [](int, bool) { return Hedge(); }},
      {"Bench", [](int, bool) { return Bench(); }},
      {"House", [](int v, bool) { return House(v); }},
      {"Tower", [](int v, bool) { return Tower(v); }},
      {std::string(kLampPostKind), [](int, bool lit) { return LampPost(lit); }},
      {std::string(kBarrierKind), [](int, bool) { return Barrier(); }},
      {std::string(kTyreStackKind), [](int, bool) { return TyreStack(); }},
      {std::string(kGrandstandKind), [](int v, bool) { return Grandstand(v); }},
      {std::string(kFlagKind), [](int v, bool) { return Flag(v); }},
  };
  return makers;
}

// Kinds whose look depends on the variant (each colouring is a model of its own).
constexpr int kVariants = 4;
bool HasVariants(std::string_view kind) {
  return kind == "House" || kind == "Tower" || kind == kGrandstandKind || kind == kFlagKind;
}

}  // namespace

bool PropLibrary::Knows(std::string_view kind) { return Makers().count(kind) > 0; }

const PropModel* PropLibrary::Find(std::string_view kind, int variant) {
  const auto maker = Makers().find(kind);
  if (maker == Makers().end()) return nullptr;
  const int v = HasVariants(kind) ? (variant < 0 ? -variant : variant) % kVariants : 0;
  std::string key = std::string(kind) + "#" + std::to_string(v);
  auto it = models_.find(key);
  if (it == models_.end()) it = models_.emplace(std::move(key), maker->second(v, lampsLit_)).first;
  return &it->second;
}

Engine::MeshPtr MakeGantryMesh(float roadWidth) {
  auto m = NewMesh("Gantry");
  const float half = roadWidth * 0.5f + 1.6f;
  for (float x : {-half, half}) {
    Put(*m, Engine::MakeBox({0.5f, 6.8f, 0.5f}, kMetal), {x, 3.4f, 0.f});
    Put(*m, Engine::MakeBox({0.9f, 0.3f, 0.9f}, kDark), {x, 0.15f, 0.f});
  }
  Put(*m, Engine::MakeBox({2.f * half + 0.5f, 0.3f, 0.5f}, kMetal), {0.f, 6.8f, 0.f});
  // A chequered banner under the beam, squares on both faces.
  const int columns = static_cast<int>(2.f * half / 0.8f);
  const float cell = 2.f * half / static_cast<float>(columns);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < columns; ++column) {
      const glm::vec4 color = (row + column) % 2 == 0 ? kDark : glm::vec4(0.97f, 0.97f, 0.97f, 1.f);
      Put(*m, Engine::MakeBox({cell, cell, 0.2f}, color),
          {-half + cell * (static_cast<float>(column) + 0.5f), 6.65f - cell * (static_cast<float>(row) + 0.5f), 0.f});
    }
  return m;
}

}  // namespace TessarinFramework::Game::Scenes
