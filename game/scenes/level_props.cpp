#include "game/scenes/level_props.h"

#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/model/model.h"
#include "engine/render/mesh_builders.h"
#include "game/content/model_library.h"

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

const glm::vec4 kLeaves{0.2f, 0.52f, 0.2f, 1.f};
const glm::vec4 kDark{0.1f, 0.1f, 0.12f, 1.f};

// The blooms' colours a variant picks from.
const std::array<glm::vec4, 6> kBright = {glm::vec4{0.9f, 0.2f, 0.15f, 1.f}, glm::vec4{0.95f, 0.8f, 0.15f, 1.f},
                                          glm::vec4{0.2f, 0.45f, 0.9f, 1.f}, glm::vec4{0.95f, 0.95f, 0.95f, 1.f},
                                          glm::vec4{0.25f, 0.7f, 0.3f, 1.f}, glm::vec4{0.9f, 0.45f, 0.7f, 1.f}};

template <class Array>
const glm::vec4& Pick(const Array& colors, int variant) {
  return colors[static_cast<size_t>(variant < 0 ? -variant : variant) % colors.size()];
}

PropModel Flowers(int variant) {
  auto m = NewMesh("Flowers");
  // A patch darker than the grass around it, dotted with blooms.
  Put(*m, Engine::MakeSphere(0.8f, 3, 6, {0.24f, 0.46f, 0.18f, 1.f}), {0.f, 0.f, 0.f}, {1.f, 0.35f, 1.f});
  const std::array<glm::vec2, 3> spots = {glm::vec2{0.3f, 0.2f}, {-0.35f, 0.25f}, {0.1f, -0.4f}};
  for (size_t i = 0; i < spots.size(); ++i)
    Put(*m, Engine::MakeBox(glm::vec3(0.16f), Pick(kBright, static_cast<int>(i) + variant)),
        {spots[i].x, 0.3f, spots[i].y});
  return {m, nullptr, nullptr, 0.8f};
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

PropModel Mesa() {
  const glm::vec4 red{0.74f, 0.42f, 0.28f, 1.f};
  auto m = NewMesh("Mesa");
  Put(*m, Engine::MakeBox({6.f, 3.f, 5.f}, red), {0.f, 1.5f, 0.f});
  Put(*m, Engine::MakeBox({4.f, 2.4f, 3.4f}, red * glm::vec4(0.9f, 0.9f, 0.9f, 1.f)), {0.5f, 4.2f, -0.3f});
  Put(*m, Engine::MakeBox({6.4f, 0.5f, 5.4f}, red * glm::vec4(0.8f, 0.8f, 0.8f, 1.f)), {0.f, 0.25f, 0.f});
  return {m, nullptr, nullptr, 4.2f};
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

// The kinds made here, by name; a kind with colourings takes the variant.
using Maker = std::function<PropModel(int variant)>;
const std::map<std::string, Maker, std::less<>>& Makers() {
  static const std::map<std::string, Maker, std::less<>> makers = {
      {"Flowers", [](int v) { return Flowers(v); }}, {"DryBush", [](int) { return DryBush(); }},
      {"Mesa", [](int) { return Mesa(); }},          {"Hedge", [](int) { return Hedge(); }},
      {"Bench", [](int) { return Bench(); }},
  };
  return makers;
}

// Kinds whose look depends on the variant (each colouring is a model of its own).
constexpr int kVariants = 4;
bool HasVariants(std::string_view kind) { return kind == "Flowers"; }

// Prop models run along z and show their front to -x: a quarter turn about the up axis puts
// them into the kinds' frame (+x along, front to +z).
const glm::mat4 kPropToKindFrame = glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));

// Rails stand end to end along the road: their footprint is taken a little shorter than half
// their length, so that one every kBarrierLength does not count as overlapping the next.
constexpr float kBarrierFootprint = 0.45f * kBarrierLength;

// Appends the triangles of one sub-mesh slot of a part, and only the corners they use,
// carried by `transform`.
void AppendSlot(Mesh& into, const Mesh& part, size_t slot, const glm::mat4& transform) {
  if (slot >= part.SubMeshCount()) return;
  const Engine::SubMesh range = part.GetSubMesh(slot);
  if (range.indexCount == 0) return;
  Mesh piece;
  std::unordered_map<uint32_t, uint32_t> corners;
  for (uint32_t i = range.indexStart; i < range.indexStart + range.indexCount; ++i) {
    const uint32_t from = part.indices[i];
    auto [at, added] = corners.try_emplace(from, static_cast<uint32_t>(piece.positions.size()));
    if (added) {
      piece.positions.push_back(part.positions[from]);
      if (!part.normals.empty()) piece.normals.push_back(part.normals[from]);
      if (!part.uvs.empty()) piece.uvs.push_back(part.uvs[from]);
      if (!part.colors.empty()) piece.colors.push_back(part.colors[from]);
    }
    piece.indices.push_back(at->second);
  }
  into.Append(piece, transform);
}

// A prop model as a kind: its fixed and painted faces solid, its glowing faces apart (or with
// the solid ones, for a lamp that is not lit), its footprint the circle about its origin that
// holds every corner.
PropModel FromPropModel(const Engine::Model& model, bool lampsLit) {
  PropModel prop;
  prop.solid = NewMesh(model.name.c_str());
  MeshPtr glow = NewMesh((model.name + "Glow").c_str());
  float reach = 0.f;
  for (const Engine::ModelPart& part : model.parts) {
    const glm::mat4 transform = kPropToKindFrame * part.transform;
    AppendSlot(*prop.solid, *part.mesh, Engine::kModelFixedSlot, transform);
    AppendSlot(*prop.solid, *part.mesh, Engine::kModelPaintSlot, transform);
    AppendSlot(lampsLit ? *glow : *prop.solid, *part.mesh, Engine::kModelGlowSlot, transform);
    for (const glm::vec3& p : part.mesh->positions) {
      const glm::vec3 at = glm::vec3(part.transform * glm::vec4(p, 1.f));
      reach = std::max(reach, glm::length(glm::vec2(at.x, at.z)));
    }
  }
  if (!glow->positions.empty()) prop.glow = glow;
  prop.radius = model.name == kBarrierKind ? kBarrierFootprint : reach;
  if (lampsLit && model.name == kLampPostKind) {
    // A pool of warm light on the ground below the head.
    prop.pool = NewMesh("LampPool");
    Put(*prop.pool, Engine::MakeCylinder(3.5f, 0.02f, 16, true, {1.f, 0.8f, 0.45f, 0.28f}), {0.f, 0.07f, 1.5f});
  }
  return prop;
}

}  // namespace

bool PropLibrary::Knows(std::string_view kind) const {
  return Makers().count(kind) > 0 || models_.FindProp(kind) != nullptr;
}

const PropModel* PropLibrary::Find(std::string_view kind, int variant) {
  const int v = HasVariants(kind) ? (variant < 0 ? -variant : variant) % kVariants : 0;
  std::string key = std::string(kind) + "#" + std::to_string(v);
  if (auto it = made_.find(key); it != made_.end()) return &it->second;
  if (const Engine::Model* model = models_.FindProp(kind))
    return &made_.emplace(std::move(key), FromPropModel(*model, lampsLit_)).first->second;
  const auto maker = Makers().find(kind);
  if (maker == Makers().end()) return nullptr;
  return &made_.emplace(std::move(key), maker->second(v)).first->second;
}

}  // namespace TessarinFramework::Game::Scenes
