/*
 * Keeps a material's named properties in one map per value type and turns the stencil integers
 * into a range-checked StencilState. Setters go through Store and getters through Lookup, so a
 * name never set yields the caller's fallback. The same name may exist in several maps without
 * conflict.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace Engine {
namespace {

// The maps compare with std::less<>, so find takes the string_view directly and no temporary
// string is built.
template <class Map, class T>
T Lookup(const Map& map, std::string_view name, T fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}

// The key string is allocated only the first time a name is stored; later calls overwrite the
// value in place.
template <class Map, class T>
void Store(Map& map, std::string_view name, T value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), value);
  else
    it->second = value;
}

}  // namespace

// Both values matter relative to the 2500 limit in IsTransparent: 3000 puts a material in the
// blended pass, 2000 in the opaque one.
int DefaultRenderQueue(ShaderKind shader) {
  return shader == ShaderKind::Transparent || shader == ShaderKind::Ui ? 3000 : 2000;
}

Material::Material(ShaderKind shader, std::string name)
    : name_(std::move(name)), shader_(shader), renderQueue_(DefaultRenderQueue(shader)) {
  // Stored explicitly so that HasColor is already true for the base colour of a new material.
  colors_.emplace(std::string(MaterialProperty::kBaseColor), glm::vec4(1.f));
}

std::shared_ptr<Material> Material::Make(ShaderKind shader, glm::vec4 baseColor, std::string name) {
  auto m = std::make_shared<Material>(shader, std::move(name));
  m->SetColor(baseColor);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

void Material::SetShader(ShaderKind shader) {
  // A queue left at the old kind's default follows the kind; a chosen one stays.
  if (renderQueue_ == DefaultRenderQueue(shader_)) renderQueue_ = DefaultRenderQueue(shader);
  // Assigned last because the test above needs the old kind. A Lit material at 2000 turned
  // Transparent moves to 3000, while one set to 2450 stays there.
  shader_ = shader;
}

void Material::SetColor(std::string_view name, glm::vec4 value) { Store(colors_, name, value); }
glm::vec4 Material::GetColor(std::string_view name, glm::vec4 fallback) const {
  return Lookup(colors_, name, fallback);
}
bool Material::HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

void Material::SetInt(std::string_view name, int value) { Store(ints_, name, value); }
int Material::GetInt(std::string_view name, int fallback) const { return Lookup(ints_, name, fallback); }
bool Material::HasInt(std::string_view name) const { return ints_.find(name) != ints_.end(); }

void Material::SetFloat(std::string_view name, float value) { Store(floats_, name, value); }
float Material::GetFloat(std::string_view name, float fallback) const { return Lookup(floats_, name, fallback); }
bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

StencilState Material::Stencil() const {
  StencilState s;
  int compare = GetInt(MaterialProperty::kStencilComp, 0);
  // Values outside the numbering are bad data: treat them as "no test" rather than guess.
  s.compare = compare >= 0 && compare <= 8 ? static_cast<StencilCompare>(compare) : StencilCompare::Disabled;
  int op = GetInt(MaterialProperty::kStencilOp, 0);
  s.passOperation = op >= 0 && op <= 7 ? static_cast<StencilOperation>(op) : StencilOperation::Keep;
  // Clamping fits the values to eight bits: 300 becomes 255. A negative mask such as -1 becomes 0,
  // not all bits set.
  s.reference = std::clamp(GetInt(MaterialProperty::kStencilRef, 0), 0, 255);
  s.readMask = std::clamp(GetInt(MaterialProperty::kStencilReadMask, 255), 0, 255);
  s.writeMask = std::clamp(GetInt(MaterialProperty::kStencilWriteMask, 255), 0, 255);
  return s;
}

}  // namespace Engine
