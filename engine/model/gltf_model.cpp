// The glTF binary reader behind model.h: tinygltf parses the container and the JSON (no
// images, no file access of its own); this file checks every index and byte range it uses
// and turns the nodes into parts.
#include "engine/model/model.h"

// The parser's writer uses file streams even without file access of its own.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/transform.hpp>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>

namespace Engine {

namespace {

// A fault of the file; the message is the reason, the caller adds the file.
struct BadModel : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Names a place in the file for error messages; calls chain, so Where("meshes", 0) +
// Where(".primitives", 2) reads "meshes[0].primitives[2]".
std::string Where(const char* what, size_t index) { return std::string(what) + "[" + std::to_string(index) + "]"; }

// Nesting deeper than this is refused rather than walked (a cycle is refused on its own).
constexpr int kMaxNodeDepth = 64;

// Gives bytes per component, or 0 for a type not listed. Accessor divides by a stride built from
// this size, so it must refuse unlisted types before it calls here.
size_t ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// One component as a float: a normalised integer maps to [0, 1] or [-1, 1], any other
// integer keeps its value.
float ReadComponent(const unsigned char* at, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float v;
      // Copied rather than read through a float pointer, because nothing guarantees that the bytes
      // are aligned for a float.
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = static_cast<float>(static_cast<int8_t>(*at));
      // The signed range has one more step below zero than above: -128 / 127 is about -1.008, so
      // it is clamped to -1.
      return normalized ? std::max(v / 127.f, -1.f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
      const auto v = static_cast<float>(*at);
      return normalized ? v / 255.f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t s;
      std::memcpy(&s, at, sizeof s);
      const auto v = static_cast<float>(s);
      return normalized ? std::max(v / 32767.f, -1.f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t s;
      std::memcpy(&s, at, sizeof s);
      const auto v = static_cast<float>(s);
      return normalized ? v / 65535.f : v;
    }
    default: {  // unsigned int: indices only
      uint32_t u;
      std::memcpy(&u, at, sizeof u);
      return static_cast<float>(u);
    }
  }
}

// An accessor whose bytes have been checked to lie inside its buffer.
struct CheckedAccessor {
  // Points straight into the parsed model's buffer, with the view's and accessor's offsets already
  // added. It owns nothing, so the tinygltf model must stay alive and unchanged while this is in
  // use.
  const unsigned char* data = nullptr;
  // Bytes from the start of one element to the start of the next; larger than an element when
  // attributes are interleaved.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;

  // There is no range check here: i must be below count, which is the range Accessor has proved to
  // lie in the buffer.
  const unsigned char* Element(size_t i) const { return data + i * stride; }
  float Component(size_t i, int c) const {
    return ReadComponent(Element(i) + c * ComponentSize(componentType), componentType, normalized);
  }
  // Reads an index as an integer instead of going through Component, since a float holds every
  // whole number only up to 16777216. The default case is unsigned int, the one other type that
  // AppendMesh accepts for indices.
  uint32_t Index(size_t i) const {
    const unsigned char* at = Element(i);
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *at;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
      }
    }
  }
};

// Turns one parsed file into a Model in two steps: Read walks the nodes, creates the parts and
// collects their triangles in pieces_, then Finish moves that geometry into the parts' meshes.
// Entry i of pieces_ belongs to part i of the model, and pieces_ is not cleared between calls, so
// a reader serves one Read followed by one Finish on the same model.
class Reader {
 public:
  explicit Reader(const tinygltf::Model& gltf) : gltf_(gltf) {}

  // Returns parts with names and transforms but still empty meshes; Finish has to run before the
  // geometry is there. Throws BadModel on the first fault it meets.
  Model Read(std::string name) {
    Model model;
    model.name = std::move(name);
    if (gltf_.scenes.empty()) throw BadModel("the file has no scene");
    // tinygltf leaves defaultScene at -1 when the file names none; the first scene is taken then.
    const size_t sceneIndex = gltf_.defaultScene >= 0 ? static_cast<size_t>(gltf_.defaultScene) : 0;
    if (sceneIndex >= gltf_.scenes.size())
      throw BadModel("scene " + std::to_string(sceneIndex) + " is the default but there are only " +
                     std::to_string(gltf_.scenes.size()));
    onPath_.assign(gltf_.nodes.size(), false);
    // A root starts with kNoPart, so it opens a part of its own even when it has no name.
    for (int root : gltf_.scenes[sceneIndex].nodes)
      Walk(model, CheckedNode(root, "scenes"), glm::mat4(1.f), kNoPart, glm::mat4(1.f), 0);
    if (model.parts.empty()) throw BadModel("the scene holds no node");
    return model;
  }

 private:
  size_t CheckedNode(int index, const char* from) const {
    if (index < 0 || static_cast<size_t>(index) >= gltf_.nodes.size())
      throw BadModel(std::string(from) + " names node " + std::to_string(index) + ", but there are only " +
                     std::to_string(gltf_.nodes.size()));
    return static_cast<size_t>(index);
  }

  // Gives the node's transform relative to its parent. A matrix wins over the separate fields;
  // otherwise translation * rotation * scale is built, with a missing field counting as identity.
  // The scale thus acts first: with scale 2 and translation (1, 0, 0), the point (1, 0, 0) goes to
  // (2, 0, 0) and then to (3, 0, 0).
  glm::mat4 LocalTransform(size_t index) const {
    const tinygltf::Node& node = gltf_.nodes[index];
    if (!node.matrix.empty()) {
      if (node.matrix.size() != 16) throw BadModel(Where("nodes", index) + ".matrix: expected 16 numbers");
      glm::mat4 m;
      // Both glTF and glm store matrices column by column, so the numbers are copied in order
      // without a transpose.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[i]);
      return m;
    }
    glm::mat4 m(1.f);
    if (!node.translation.empty()) {
      if (node.translation.size() != 3) throw BadModel(Where("nodes", index) + ".translation: expected 3 numbers");
      m = glm::translate(glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
    }
    if (!node.rotation.empty()) {
      if (node.rotation.size() != 4) throw BadModel(Where("nodes", index) + ".rotation: expected 4 numbers");
      // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence element
      // 3 in front. It is normalised below because mat4_cast gives a pure rotation only for a unit
      // quaternion.
      const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                        static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
      m *= glm::mat4_cast(glm::normalize(q));
    }
    if (!node.scale.empty()) {
      if (node.scale.size() != 3) throw BadModel(Where("nodes", index) + ".scale: expected 3 numbers");
      m *= glm::scale(glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    }
    return m;
  }

  // `toModel` carries the node's parent frame into the model's frame; `part` is the part that
  // unnamed geometry joins (kNoPart above the first named node) and `toPart` the parent frame
  // in that part's frame.
  void Walk(Model& model, size_t index, const glm::mat4& toModel, size_t part, const glm::mat4& toPart, int depth) {
    // Roots have depth 0, so a chain of 65 nodes passes and the 66th is refused. This bounds the
    // recursion.
    if (depth > kMaxNodeDepth) throw BadModel("nodes nest deeper than " + std::to_string(kMaxNodeDepth));
    // Just the ancestors of the current node are marked, not all nodes seen so far. A node reached
    // again along another branch is therefore read again rather than refused.
    if (onPath_[index]) throw BadModel(Where("nodes", index) + " is its own ancestor");
    onPath_[index] = true;
    const tinygltf::Node& node = gltf_.nodes[index];
    const glm::mat4 local = LocalTransform(index);
    const glm::mat4 nodeToModel = toModel * local;
    glm::mat4 nodeToPart = toPart * local;
    // A named node opens a new part, and so does an unnamed one that has no part above it, called
    // for example "Node7". Parts form a flat list: each transform leads directly to the model's
    // frame, not to the part above. For a part "Body" at (0, 2, 0) with an unnamed child at (1, 0,
    // 0), the child's origin is stored as (1, 0, 0) in Body's mesh and lies at (1, 2, 0) in the
    // model.
    if (!node.name.empty() || part == kNoPart) {
      model.parts.push_back({node.name.empty() ? "Node" + std::to_string(index) : node.name, nodeToModel,
                             std::make_shared<Mesh>(node.name)});
      // Must grow together with model.parts, since both are looked up by the same part number.
      pieces_.emplace_back();
      part = model.parts.size() - 1;
      // The new part's frame is this node's own frame, so its mesh needs no further transform; the
      // node's placement is already in the part's transform.
      nodeToPart = glm::mat4(1.f);
    }
    // A mesh of -1 means the node has none, which is allowed: a named node without geometry still
    // yields a part with an empty mesh. Any other number outside the list is a fault.
    if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < gltf_.meshes.size()) {
      AppendMesh(part, static_cast<size_t>(node.mesh), nodeToPart);
    } else if (node.mesh != -1) {
      throw BadModel(Where("nodes", index) + " names mesh " + std::to_string(node.mesh) + ", but there are only " +
                     std::to_string(gltf_.meshes.size()));
    }
    for (int child : node.children)
      Walk(model, CheckedNode(child, (Where("nodes", index) + ".children").c_str()), nodeToModel, part, nodeToPart,
           depth + 1);
    // Cleared on the way out so that a sibling branch may reach this node too. A throw skips this,
    // but it also ends the whole read.
    onPath_[index] = false;
  }

  // Follows the chain from accessor to buffer view to buffer and checks each link before using it.
  // Once it returns, every element below count lies inside the buffer, which lets the readers of
  // CheckedAccessor go without checks. The two lists name the shapes and component types the
  // caller can handle; place only serves the messages.
  CheckedAccessor Accessor(int index, const std::string& place, std::initializer_list<int> types,
                           std::initializer_list<int> componentTypes) const {
    if (index < 0 || static_cast<size_t>(index) >= gltf_.accessors.size())
      throw BadModel(place + " names accessor " + std::to_string(index) + ", but there are only " +
                     std::to_string(gltf_.accessors.size()));
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<size_t>(index)];
    const std::string at = Where("accessors", static_cast<size_t>(index));
    // A sparse accessor keeps some of its values in a separate list, so reading its buffer view
    // alone would give wrong numbers.
    if (a.sparse.isSparse) throw BadModel(at + " is sparse, which is not read");
    if (std::find(types.begin(), types.end(), a.type) == types.end())
      throw BadModel(at + " (" + place + ") has the wrong type " + std::to_string(a.type));
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end())
      throw BadModel(at + " (" + place + ") has the wrong component type " + std::to_string(a.componentType));
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= gltf_.bufferViews.size())
      throw BadModel(at + " names buffer view " + std::to_string(a.bufferView) + ", but there are only " +
                     std::to_string(gltf_.bufferViews.size()));
    const tinygltf::BufferView& view = gltf_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= gltf_.buffers.size())
      throw BadModel(Where("bufferViews", static_cast<size_t>(a.bufferView)) + " names buffer " +
                     std::to_string(view.buffer) + ", but there are only " + std::to_string(gltf_.buffers.size()));
    const std::vector<unsigned char>& buffer = gltf_.buffers[static_cast<size_t>(view.buffer)].data;
    // Written as a subtraction because offset plus length could overflow; the first test keeps the
    // subtraction from wrapping. In a buffer of 100 bytes, a view at 90 may hold at most 10.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
      throw BadModel(Where("bufferViews", static_cast<size_t>(a.bufferView)) + " reaches past the end of its buffer");
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const size_t element = ComponentSize(a.componentType) * static_cast<size_t>(components);
    // A byteStride of 0 means tightly packed elements, for example 12 bytes apart for three
    // floats.
    const size_t stride = view.byteStride ? view.byteStride : element;
    if (stride < element) throw BadModel(at + ": its view's stride is smaller than one element");
    // Refused here so that count - 1 below cannot wrap around.
    if (a.count == 0) throw BadModel(at + " holds no element");
    // byteOffset + (count - 1) * stride + element <= byteLength, without overflow.
    const size_t room = a.byteOffset <= view.byteLength ? view.byteLength - a.byteOffset : 0;
    // Example: a view of 100 bytes, offset 4, elements of 12 bytes every 16. The room is 96 and
    // (96 - 12) / 16 = 5, so 6 elements fit and the last ends at byte 96; a seventh would end at
    // 112. Room is compared with one element before the subtraction, which would otherwise wrap.
    // The count limit keeps vertex numbers within uint32_t.
    if (a.count > std::numeric_limits<uint32_t>::max() || room < element || (a.count - 1) > (room - element) / stride)
      throw BadModel(at + ": " + std::to_string(a.count) + " elements reach past the end of its buffer view");
    CheckedAccessor checked;
    checked.data = buffer.data() + view.byteOffset + a.byteOffset;
    checked.stride = stride;
    checked.count = a.count;
    checked.componentType = a.componentType;
    checked.components = components;
    checked.normalized = a.normalized;
    return checked;
  }

  // Falls back to white, which leaves vertex colours unchanged, when there is no material or its
  // factor does not have four numbers. A material number past the end throws here, and Slot relies
  // on that: AppendMesh must call this first.
  glm::vec4 BaseColor(int material, const std::string& place) const {
    if (material < 0) return glm::vec4(1.f);
    if (static_cast<size_t>(material) >= gltf_.materials.size())
      throw BadModel(place + " names material " + std::to_string(material) + ", but there are only " +
                     std::to_string(gltf_.materials.size()));
    const std::vector<double>& f = gltf_.materials[static_cast<size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return glm::vec4(1.f);
    return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
  }

  // The sub-mesh slot a material's triangles go to.
  size_t Slot(int material) const {
    // Expects a number that BaseColor has already accepted, as only the negative case is handled
    // here. The paint name must match exactly, while the glow name needs to match just at its
    // start.
    if (material < 0) return kModelFixedSlot;
    const std::string& name = gltf_.materials[static_cast<size_t>(material)].name;
    if (name == kPaintMaterialName) return kModelPaintSlot;
    if (name.rfind(kGlowMaterialPrefix, 0) == 0) return kModelGlowSlot;
    return kModelFixedSlot;
  }

  // Reads one mesh into the pieces of a part, with positions and normals carried into that part's
  // frame by toPart. A mesh used by several nodes is read anew for each, since each may place it
  // differently. Primitives whose materials share a slot are joined in that slot.
  void AppendMesh(size_t part, size_t meshIndex, const glm::mat4& toPart) {
    const tinygltf::Mesh& source = gltf_.meshes[meshIndex];
    for (size_t p = 0; p < source.primitives.size(); ++p) {
      const tinygltf::Primitive& primitive = source.primitives[p];
      const std::string place = Where("meshes", meshIndex) + Where(".primitives", p);
      // A mode of -1 is tinygltf's unset value, and glTF takes a missing mode as triangles.
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
        throw BadModel(place + " is not made of triangles (mode " + std::to_string(primitive.mode) + ")");
      const auto position = primitive.attributes.find("POSITION");
      if (position == primitive.attributes.end()) throw BadModel(place + " has no POSITION");
      using namespace tinygltf;
      // The small integer types are what KHR_mesh_quantization adds for positions and normals,
      // which is why LoadGltfModel can accept that extension.
      const std::initializer_list<int> kVertexTypes = {
          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
          TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
      const CheckedAccessor positions =
          Accessor(position->second, place + ".POSITION", {TINYGLTF_TYPE_VEC3}, kVertexTypes);
      std::optional<CheckedAccessor> normals;
      if (const auto it = primitive.attributes.find("NORMAL"); it != primitive.attributes.end())
        normals = Accessor(it->second, place + ".NORMAL", {TINYGLTF_TYPE_VEC3}, kVertexTypes);
      std::optional<CheckedAccessor> colors;
      if (const auto it = primitive.attributes.find("COLOR_0"); it != primitive.attributes.end())
        colors = Accessor(it->second, place + ".COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, kVertexTypes);
      // The vertex loop below reads normals and colours by the position's number, so a shorter
      // list would be read past its end.
      for (const auto& [attribute, accessor] : {std::pair{"NORMAL", &normals}, std::pair{"COLOR_0", &colors}})
        if (*accessor && (*accessor)->count != positions.count)
          throw BadModel(place + "." + attribute + " has " + std::to_string((*accessor)->count) + " elements for " +
                         std::to_string(positions.count) + " positions");

      std::vector<uint32_t> indices;
      if (primitive.indices >= 0) {
        const CheckedAccessor index =
            Accessor(primitive.indices, place + ".indices", {TINYGLTF_TYPE_SCALAR},
                     {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
        indices.reserve(index.count);
        for (size_t i = 0; i < index.count; ++i) {
          const uint32_t v = index.Index(i);
          // Checked once here; the code below uses these indices on points and tints without
          // another test.
          if (v >= positions.count)
            throw BadModel(place + ".indices: index " + std::to_string(v) + " is out of range for " +
                           std::to_string(positions.count) + " vertices");
          indices.push_back(v);
        }
      } else {
        // Without an index list the vertices are used in file order, three to a triangle.
        indices.resize(positions.count);
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
      }
      // The flat shading loop reads indices t, t + 1 and t + 2, so an incomplete last triangle
      // would run past the end.
      if (indices.size() % 3 != 0)
        throw BadModel(place + ": " + std::to_string(indices.size()) + " indices do not make whole triangles");

      const glm::vec4 base = BaseColor(primitive.material, place);
      // The inverse transpose keeps normals perpendicular under uneven scaling. With scale (2, 1,
      // 1), a surface along (1, -1, 0) turns to (2, -1, 0); its normal (1, 1, 0) becomes (0.5, 1,
      // 0), still at a right angle, whereas the plain matrix would give (2, 1, 0).
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toPart)));
      Pieces& pieces = pieces_[part].slots[Slot(primitive.material)];
      std::vector<glm::vec3> points(positions.count);
      // Straight up is the stand-by direction for a vertex whose normal has no usable length.
      std::vector<glm::vec3> directions(positions.count, glm::vec3(0.f, 1.f, 0.f));
      std::vector<glm::vec4> tints(positions.count, base);
      for (size_t v = 0; v < positions.count; ++v) {
        const glm::vec3 p(positions.Component(v, 0), positions.Component(v, 1), positions.Component(v, 2));
        points[v] = glm::vec3(toPart * glm::vec4(p, 1.f));
        if (normals) {
          const glm::vec3 raw(normals->Component(v, 0), normals->Component(v, 1), normals->Component(v, 2));
          const glm::vec3 carried = normalMatrix * raw;
          const float length = glm::length(carried);
          // Guards the division: a normal of nearly zero length keeps the direction set above.
          if (length > 1e-12f) directions[v] = carried / length;
        }
        if (colors)
          for (int k = 0; k < colors->components; ++k) tints[v][k] *= colors->Component(v, k);
      }
      if (normals) {
        // Taken before the insert, as the primitive's indices count from its own first vertex. If
        // the slot already holds 8 vertices, index 2 becomes 10.
        const auto first = static_cast<uint32_t>(pieces.positions.size());
        pieces.positions.insert(pieces.positions.end(), points.begin(), points.end());
        pieces.normals.insert(pieces.normals.end(), directions.begin(), directions.end());
        pieces.colors.insert(pieces.colors.end(), tints.begin(), tints.end());
        for (uint32_t i : indices) pieces.indices.push_back(first + i);
        continue;
      }
      // Without normals a model is flat shaded: each triangle gets vertices of its own, facing
      // the way it winds (so a file can share a position between faces and stay small).
      for (size_t t = 0; t < indices.size(); t += 3) {
        // Uses the points already carried into the part's frame, so the result needs no normal
        // matrix. The corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1): counter-clockwise
        // triangles face the viewer.
        const glm::vec3 face =
            glm::cross(points[indices[t + 1]] - points[indices[t]], points[indices[t + 2]] - points[indices[t]]);
        const float length = glm::length(face);
        const glm::vec3 n = length > 1e-12f ? face / length : glm::vec3(0.f, 1.f, 0.f);
        for (size_t k = 0; k < 3; ++k) {
          // Must come before the position is added, because the current size is the number the new
          // vertex will get. A cube of 8 shared positions and 12 triangles ends up with 36
          // vertices.
          pieces.indices.push_back(static_cast<uint32_t>(pieces.positions.size()));
          pieces.positions.push_back(points[indices[t + k]]);
          pieces.normals.push_back(n);
          pieces.colors.push_back(tints[indices[t + k]]);
        }
      }
    }
  }

 public:
  // Puts each part's geometry together: the fixed triangles, the painted ones, the glowing ones.
  void Finish(Model& model) {
    // Appends to the meshes that Read created, so a second call would add the geometry again.
    for (size_t i = 0; i < model.parts.size(); ++i) {
      Mesh& mesh = *model.parts[i].mesh;
      const auto& slots = pieces_[i].slots;
      for (const Pieces& pieces : slots) {
        // Indices in a slot count from that slot's first vertex; base shifts them past the slots
        // already placed in this mesh.
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        const auto start = static_cast<uint32_t>(mesh.indices.size());
        mesh.positions.insert(mesh.positions.end(), pieces.positions.begin(), pieces.positions.end());
        mesh.normals.insert(mesh.normals.end(), pieces.normals.begin(), pieces.normals.end());
        mesh.colors.insert(mesh.colors.end(), pieces.colors.begin(), pieces.colors.end());
        for (uint32_t index : pieces.indices) mesh.indices.push_back(base + index);
        // An empty slot gets an entry too, so a sub-mesh's number stays equal to its slot. With 12
        // fixed indices, no painted ones and 6 glowing ones the entries are (0, 12), (12, 0), (12,
        // 6), and the glow remains number 2.
        mesh.subMeshes.push_back({start, static_cast<uint32_t>(pieces.indices.size())});
      }
      // Only the slots up to the last one in use; one slot is the whole mesh.
      while (mesh.subMeshes.size() > 1 && mesh.subMeshes.back().indexCount == 0) mesh.subMeshes.pop_back();
      // A part with only fixed triangles, or with none at all, ends with an empty sub-mesh list.
      if (mesh.subMeshes.size() == 1) mesh.subMeshes.clear();
    }
  }

 private:
  // Triangles of one slot. Positions, normals and colors run in parallel, one entry per vertex, so
  // each must grow whenever the others do.
  struct Pieces {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
  };

  struct PartPieces {
    std::array<Pieces, 3> slots;  // by sub-mesh slot: fixed, paint, glow
  };
  // Marks that no part is open yet. Walk replaces it with a real part number before it calls
  // AppendMesh, so it is not used to index pieces_.
  static constexpr size_t kNoPart = std::numeric_limits<size_t>::max();

  // Held by reference: the parsed file must outlive the reader.
  const tinygltf::Model& gltf_;
  std::vector<bool> onPath_;        // nodes on the walk's current path, to refuse cycles
  std::vector<PartPieces> pieces_;  // per part, its triangles as they are read
};

}  // namespace

// Names are not checked for duplicates while reading, so the first match in walk order wins.
// Returns null when there is none. The pointer leads into parts and goes stale if that vector is
// changed or the model is destroyed.
const ModelPart* Model::FindPart(std::string_view partName) const {
  for (const ModelPart& part : parts)
    if (part.name == partName) return &part;
  return nullptr;
}

size_t Model::TriangleCount() const {
  size_t total = 0;
  for (const ModelPart& part : parts) total += part.mesh->TriangleCount();
  return total;
}

// Joins the parts' boxes in the model's frame. Parts without vertices are skipped, and a model
// with no vertices returns a default MeshBounds.
MeshBounds Model::Bounds() const {
  bool any = false;
  MeshBounds all;
  for (const ModelPart& part : parts) {
    if (part.mesh->positions.empty()) continue;
    const MeshBounds b = part.mesh->Bounds().Transformed(part.transform);
    // The first box replaces the default one instead of being joined with it, so the default's
    // corners cannot stretch the result.
    all = any ? MeshBounds{glm::min(all.min, b.min), glm::max(all.max, b.max)} : b;
    any = true;
  }
  return all;
}

// Bakes each part's transform into one new mesh; the parts keep their own. The sub-meshes are
// dropped, so paint and glow triangles can no longer be told apart by slot.
MeshPtr Model::MergedMesh() const {
  auto merged = std::make_shared<Mesh>(name);
  for (const ModelPart& part : parts) merged->Append(*part.mesh, part.transform);
  merged->subMeshes.clear();
  return merged;
}

// Returns either a model or a one-line reason; a BadModel does not leave this function. The result
// keeps no pointer into bytes or the parsed file, as the geometry is copied out.
ModelLoad LoadGltfModel(std::span<const uint8_t> bytes, std::string name) {
  ModelLoad result;
  // The parser takes the length as an unsigned int, so a larger size would be cut short by the
  // cast.
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
    result.error = "the file is too large";
    return result;
  }
  tinygltf::TinyGLTF parser;
  tinygltf::Model gltf;
  std::string error;
  std::string warning;
  if (!parser.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned int>(bytes.size()))) {
    // The parser's text can run over several lines; the first one says it.
    if (error.empty()) error = "not a glTF binary file";
    result.error = error.substr(0, error.find('\n'));
    return result;
  }
  try {
    // Only extensions the file declares as required are refused; those it merely uses are ignored.
    for (const std::string& extension : gltf.extensionsRequired)
      if (extension != "KHR_mesh_quantization")
        throw BadModel("the file needs the extension " + extension + ", which is not read");
    Reader reader(gltf);
    Model model = reader.Read(std::move(name));
    reader.Finish(model);
    // Set after both steps have succeeded, so a fault halfway leaves no partly built model in the
    // result.
    result.model = std::move(model);
  } catch (const BadModel& e) {
    result.error = e.what();
  }
  return result;
}

// Names the model after the file without folder and extension, so "cars/kart.glb" gives "kart".
// The error does not contain the path.
ModelLoad LoadGltfModelFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, "cannot be opened"};
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {std::nullopt, "cannot be read"};
  return LoadGltfModel(bytes, file.stem().string());
}

}  // namespace Engine
