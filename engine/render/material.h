#pragma once
// Material: how a surface is drawn (shader kind) and its named properties.
//
// Properties are looked up by name, as the game's code names them: colours ("_BaseColor",
// the tint every shader multiplies in), integers ("_StencilComp" and friends) and floats.
// A material is shared by every renderer that refers to it; a renderer that wants its own
// copy asks for an instance (Renderer::GetMaterialInstance) or sets a Clone() of it.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The shader a material is drawn with.
enum class ShaderKind {
  Lit,          // lambert + ambient, fog; opaque
  Unlit,        // colour only, fog; opaque
  Transparent,  // unlit, alpha blended, drawn after opaque ones back to front
  Ui,           // screen or canvas quads, alpha blended, no fog
};

// Names of the properties the engine's shaders read.
namespace MaterialProperty {
inline constexpr std::string_view kBaseColor = "_BaseColor";
// Stencil comparison: 0 disabled, 1 never, 2 less, 3 equal, 4 less or equal, 5 greater,
// 6 not equal, 7 greater or equal, 8 always.
inline constexpr std::string_view kStencilComp = "_StencilComp";
inline constexpr std::string_view kStencilRef = "_Stencil";                 // reference value = 0
inline constexpr std::string_view kStencilOp = "_StencilOp";                // on pass: see StencilOperation = keep
inline constexpr std::string_view kStencilReadMask = "_StencilReadMask";    // = 255
inline constexpr std::string_view kStencilWriteMask = "_StencilWriteMask";  // = 255
inline constexpr std::string_view kColorMask = "_ColorMask";                // RGBA bits 8 4 2 1 = 15
}  // namespace MaterialProperty

// Stencil comparisons in the numbering the material properties use.
enum class StencilCompare { Disabled = 0, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// What a passing fragment does to the stencil buffer.
enum class StencilOperation {
  Keep = 0,
  Zero,
  Replace,
  IncrementSaturate,
  DecrementSaturate,
  Invert,
  IncrementWrap,
  DecrementWrap
};

// The stencil settings of one draw, read from a material.
struct StencilState {
  StencilCompare compare = StencilCompare::Disabled;
  int reference = 0;
  StencilOperation passOperation = StencilOperation::Keep;
  int readMask = 255;
  int writeMask = 255;

  // True when the stencil test or stencil writes are on.
  bool Active() const { return compare != StencilCompare::Disabled || passOperation != StencilOperation::Keep; }
  bool operator==(const StencilState&) const = default;
};

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");
  // Copies every property; the copy is independent of the original.
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  // A new shared material.
  static std::shared_ptr<Material> Make(ShaderKind shader, glm::vec4 baseColor = glm::vec4(1.f),
                                        std::string name = "Material");
  // A copy of this material as a new shared object, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  ShaderKind Shader() const { return shader_; }
  void SetShader(ShaderKind shader);

  // Draw order bucket: below 2500 opaque, from 2500 blended. = 2000 (Lit/Unlit), 3000 (Transparent, Ui)
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  // Alpha blended (drawn in the transparent pass).
  bool IsTransparent() const { return renderQueue_ >= 2500; }

  // Colour properties; GetColor gives fallback for a name that was never set.
  void SetColor(std::string_view name, glm::vec4 value);
  glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(0.f)) const;
  bool HasColor(std::string_view name) const;
  // "_BaseColor" (set to white by the constructor).
  glm::vec4 Color() const { return GetColor(MaterialProperty::kBaseColor, glm::vec4(1.f)); }
  void SetColor(glm::vec4 value) { SetColor(MaterialProperty::kBaseColor, value); }

  // Integer properties; GetInt gives fallback for a name that was never set.
  void SetInt(std::string_view name, int value);
  int GetInt(std::string_view name, int fallback = 0) const;
  bool HasInt(std::string_view name) const;

  // Float properties; GetFloat gives fallback for a name that was never set.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name, float fallback = 0.f) const;
  bool HasFloat(std::string_view name) const;

  // Name of a sprite or texture of the built-in atlas sampled by the shader ("" = none).
  const std::string& Texture() const { return texture_; }
  void SetTexture(std::string name) { texture_ = std::move(name); }

  // The stencil settings of the integer properties (see MaterialProperty).
  StencilState Stencil() const;
  // The RGBA write mask from "_ColorMask" (bits 8 R, 4 G, 2 B, 1 A). = 15
  int ColorMask() const { return GetInt(MaterialProperty::kColorMask, 15); }

 private:
  std::string name_;
  ShaderKind shader_;
  int renderQueue_;
  std::string texture_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, float, std::less<>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

// The queue a shader kind starts with.
int DefaultRenderQueue(ShaderKind shader);

}  // namespace Engine
