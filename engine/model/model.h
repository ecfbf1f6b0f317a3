#pragma once
// Model: a made model read from a glTF 2.0 binary file (.glb), as named parts of meshes.
//
// A part is a named node of the file: its mesh holds the geometry of that node and of every
// unnamed node below it, carried into the part's own frame (the quantising tool hangs the
// geometry of a named node on an unnamed child that scales it back), and its transform places
// the part in the model's frame. A named node below another named node is a part of its own,
// placed in the model's frame too, so a car's wheels can turn about their own centres.
//
// Colours: each triangle takes its material's base colour (times the vertex colours where the
// file has them) as vertex colours. Triangles of materials named "Paint" form the mesh's second
// sub-mesh, so a renderer can draw them with a tint of its own (a car's body colour); those of
// materials whose names begin with "Glow" (lamps, head and tail lights) form the third, to be
// drawn unlit so that they shine at night; every other triangle is in the first sub-mesh. A
// mesh with neither has one sub-mesh; with glow but no paint, the paint slot is empty.
//
// Accepted vertex data: positions, normals and colours as floats or as the integer types of
// quantised files (signed and unsigned bytes and shorts, normalised or not); triangles indexed
// or not. A primitive without normals is flat shaded (every triangle gets vertices of its own
// with its face's normal), which lets a low-poly file share each corner between its faces.
// A file that breaks any of this is refused with the reason; nothing is guessed.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace Engine {

// The material name whose triangles form a mesh's tintable second sub-mesh.
inline constexpr std::string_view kPaintMaterialName = "Paint";
// The start of the material names whose triangles form the third sub-mesh, drawn unlit.
inline constexpr std::string_view kGlowMaterialPrefix = "Glow";
// The sub-mesh slots of a model's meshes.
inline constexpr size_t kModelFixedSlot = 0;
inline constexpr size_t kModelPaintSlot = 1;
inline constexpr size_t kModelGlowSlot = 2;

// One named node of a model.
struct ModelPart {
  std::string name;
  glm::mat4 transform{1.f};  // the part's frame in the model's frame
  MeshPtr mesh;              // its geometry in its own frame (never null; may hold no triangles)
};

struct Model {
  std::string name;
  std::vector<ModelPart> parts;  // in the file's node order

  // The part of that name, or nullptr.
  const ModelPart* FindPart(std::string_view partName) const;
  // Triangles of every part.
  size_t TriangleCount() const;
  // The bounds of every part in the model's frame.
  MeshBounds Bounds() const;
  // Every part carried into the model's frame as one new mesh of a single sub-mesh: the model
  // drawn with one material (a see-through copy of a car, say), its parts no longer apart.
  MeshPtr MergedMesh() const;
};

// A model read, or why it could not be.
struct ModelLoad {
  std::optional<Model> model;
  std::string error;  // empty when model holds a value
};

// Reads a glTF binary from memory; `name` becomes the model's name.
ModelLoad LoadGltfModel(std::span<const uint8_t> bytes, std::string name);
// Reads a .glb file; the model is named after the file without folders and extension.
// Errors do not repeat the file name (the caller's message gives it).
ModelLoad LoadGltfModelFile(const std::filesystem::path& file);

}  // namespace Engine
