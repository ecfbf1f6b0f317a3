// The glTF binary reader: a small quantised file as the model tool writes them (a named node
// over an unnamed child that scales integer positions back), and a table of damaged files,
// each refused with its reason and never read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/model/model.h"

namespace Engine {
namespace {

using nlohmann::json;

// A .glb from its JSON and its binary chunk.
std::vector<uint8_t> Glb(const json& gltf, std::vector<uint8_t> bin) {
  // Both chunks are padded to a multiple of four before any length is written, because GLB chunks
  // must end on four-byte boundaries and the lengths count the padding. JSON takes spaces, which a
  // parser skips, and the binary takes zeros. QuadFile's 46 bytes of data become 48, the
  // byteLength its JSON declares.
  std::string text = gltf.dump();
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  // Shifts the low byte out first, so the fields are little-endian, as GLB requires, on whatever
  // machine runs the test.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The total covers the 12-byte file header and an 8-byte length and type header before each
  // chunk, so it can only be worked out once the padding is done.
  const uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) + 8 + static_cast<uint32_t>(bin.size());
  u32(0x46546C67);  // "glTF"
  u32(2);
  u32(total);
  u32(static_cast<uint32_t>(text.size()));
  u32(0x4E4F534A);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  u32(static_cast<uint32_t>(bin.size()));
  u32(0x004E4942);  // "BIN\0"
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

// Appends the raw bytes of each value with no padding between them, so the offsets in the JSON are
// plain sums of what was put before. Callers must spell out T: from a bare list of whole numbers
// it would be deduced as int, and each value would take four bytes.
template <class T>
void Put(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
  for (T v : values) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    bin.insert(bin.end(), bytes, bytes + sizeof(T));
  }
}

// One quad of two triangles, the first painted, the second grey, and the first again as a lamp,
// in the layout a quantising
// tool writes: positions as unsigned shorts (0..100 mapping to 0..1 through the child's scale),
// normals as normalised bytes, indices as unsigned bytes.
struct QuadFile {
  json gltf;
  std::vector<uint8_t> bin;

  QuadFile() {
    // Four corners of three shorts each, packed 6 bytes apart: (0,0,0), (100,0,0), (100,0,100) and
    // (0,0,100). The child node's scale of 0.01 and shift of -1 turn x = 0 into -1 and x = 100
    // into 0.
    Put<uint16_t>(bin, {0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 0, 100});            // 24 bytes at 0
    // Each normal is x, y, z and one filler byte, which is why its view declares a stride of 4. As
    // a normalised signed byte 127 reads as 1, so all four point straight up.
    Put<int8_t>(bin, {0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0});  // 16 bytes at 24 (stride 4)
    // Triangles 0-2-1 and 0-3-2, both wound to face +Y. Accessor 2 reads the first three bytes and
    // accessor 3 the last three, through its byteOffset of 3.
    Put<uint8_t>(bin, {0, 2, 1, 0, 3, 2});                                       // 6 bytes at 40
    // The scene's root is node 1, the named one, and the mesh hangs from node 0, so a child comes
    // before its parent in the list. The three primitives share the same positions and normals and
    // differ only in indices and material; the first and third use the same triangle. Many rows of
    // the fault table edit these entries by index, so reordering them changes what those rows
    // damage.
    gltf = {
        {"asset", {{"version", "2.0"}}},
        {"extensionsUsed", {"KHR_mesh_quantization"}},
        {"extensionsRequired", {"KHR_mesh_quantization"}},
        {"scene", 0},
        {"scenes", {{{"nodes", {1}}}}},
        {"nodes",
         {{{"mesh", 0}, {"translation", {-1.0, 0.0, 0.0}}, {"scale", {0.01, 0.01, 0.01}}},
          {{"name", "WheelFL"}, {"translation", {2.0, 0.5, 3.0}}, {"children", {0}}}}},
        {"materials",
         {{{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}}}}},
          {{"name", "Tyre"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.1, 0.2, 0.3, 1.0}}}}},
          {{"name", "GlowLamp"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.9, 0.6, 1.0}}}}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 0}},
             {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 3}, {"material", 1}},
             {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 2}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5123}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 1}, {"componentType", 5120}, {"normalized", true}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}},
          {{"bufferView", 2}, {"byteOffset", 3}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 24}},
          {{"buffer", 0}, {"byteOffset", 24}, {"byteLength", 16}, {"byteStride", 4}},
          {{"buffer", 0}, {"byteOffset", 40}, {"byteLength", 6}}}},
        {"buffers", {{{"byteLength", 48}}}},
    };
  }

  // Packs the current JSON and binary anew on each call, so edits made to either field beforehand
  // end up in the file.
  std::vector<uint8_t> Bytes() const { return Glb(gltf, bin); }
};

// Follows one file through the whole result: part name and transform, mesh bounds and normals, the
// order and colours of the sub-meshes, and last the merged mesh.
TEST(GltfModel, ReadsAQuantisedNamedPartWithItsPaintAndLightsApart) {
  const ModelLoad load = LoadGltfModel(QuadFile().Bytes(), "quad");
  ASSERT_TRUE(load.model) << load.error;
  const Model& model = *load.model;
  EXPECT_EQ(model.name, "quad");
  // Only the named node becomes a part; the unnamed child that holds the mesh is folded into it.
  ASSERT_EQ(model.parts.size(), 1u);
  const ModelPart* wheel = model.FindPart("WheelFL");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(model.FindPart("WheelRR"), nullptr);
  // The named node places the part; the unnamed child's scale and offset are in the mesh.
  EXPECT_EQ(glm::vec3(wheel->transform[3]), glm::vec3(2.f, 0.5f, 3.f));
  const Mesh& mesh = *wheel->mesh;
  ASSERT_TRUE(mesh.IsValid());
  EXPECT_EQ(mesh.TriangleCount(), 3u);
  // These bounds are in the part's own space: x runs from 0 * 0.01 - 1 = -1 to 100 * 0.01 - 1 = 0,
  // and z reaches 100 * 0.01 = 1. The named node's (2, 0.5, 3) must not show up here.
  const MeshBounds b = mesh.Bounds();
  EXPECT_NEAR(b.min.x, -1.f, 1e-5f);
  EXPECT_NEAR(b.max.x, 0.f, 1e-5f);
  EXPECT_NEAR(b.max.z, 1.f, 1e-5f);
  for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::distance(n, glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-5f);
  // The grey triangle first, in its material's colour; the painted one in the second slot,
  // white; the lamp in the third, in its own colour.
  ASSERT_EQ(mesh.SubMeshCount(), 3u);
  // The file lists paint, tyre, lamp, but the mesh must hold tyre, paint, lamp, with three indices
  // each, so the slots start at 0, 3 and 6. The slot follows the kind of material and not the
  // order of the primitives.
  const SubMesh fixed = mesh.GetSubMesh(kModelFixedSlot);
  const SubMesh paint = mesh.GetSubMesh(kModelPaintSlot);
  const SubMesh glow = mesh.GetSubMesh(kModelGlowSlot);
  EXPECT_EQ(fixed.indexCount, 3u);
  EXPECT_EQ(paint.indexStart, 3u);
  EXPECT_EQ(paint.indexCount, 3u);
  EXPECT_EQ(glow.indexStart, 6u);
  EXPECT_EQ(glow.indexCount, 3u);
  // Colours are stored per vertex, so each check goes through the first index of the sub-mesh to
  // reach a vertex that belongs to it.
  EXPECT_EQ(mesh.colors[mesh.indices[fixed.indexStart]], glm::vec4(0.1f, 0.2f, 0.3f, 1.f));
  EXPECT_EQ(mesh.colors[mesh.indices[paint.indexStart]], glm::vec4(1.f));
  EXPECT_EQ(mesh.colors[mesh.indices[glow.indexStart]], glm::vec4(1.f, 0.9f, 0.6f, 1.f));
  EXPECT_EQ(model.TriangleCount(), 3u);
  // Here the part's transform counts: the mesh's largest x of 0 plus the node's 2.
  EXPECT_NEAR(model.Bounds().max.x, 2.f, 1e-5f);
  // Merged, the part stands where the node puts it, all in one sub-mesh.
  const MeshPtr merged = model.MergedMesh();
  EXPECT_EQ(merged->TriangleCount(), 3u);
  EXPECT_EQ(merged->SubMeshCount(), 1u);
  // The mesh's smallest x of -1 plus the node's 2 gives 1.
  EXPECT_NEAR(merged->Bounds().min.x, 1.f, 1e-5f);
  EXPECT_NEAR(merged->Bounds().max.x, 2.f, 1e-5f);
}

// The file has no normals, indices, material or default scene, so it also checks what the reader
// falls back on for each of these.
TEST(GltfModel, WithoutNormalsEveryTriangleIsFlatWithCornersOfItsOwn) {
  // Two triangles sharing an edge: one flat on the ground, one standing in x = 0 wound towards +x.
  std::vector<uint8_t> bin;
  // Six positions of three floats, 72 bytes. The first triangle's edges (0,0,1) and (1,0,0) have a
  // cross product along +Y; the second's, (0,0,-1) and (0,1,-1), have one along +X.
  Put<float>(bin, {0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f});
  const json gltf = {
      {"asset", {{"version", "2.0"}}},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 6}, {"type", "VEC3"}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteLength", 72}}}},
      {"buffers", {{{"byteLength", 72}}}},
  };
  const ModelLoad load = LoadGltfModel(Glb(gltf, bin), "triangle");
  ASSERT_TRUE(load.model) << load.error;
  ASSERT_EQ(load.model->parts.size(), 1u);
  EXPECT_EQ(load.model->parts[0].name, "Node0");  // an unnamed root still makes a part
  const Mesh& mesh = *load.model->parts[0].mesh;
  EXPECT_EQ(mesh.SubMeshCount(), 1u);
  // The corners (0,0,0) and (0,0,1) occur in both triangles. If they were merged or their normals
  // averaged, the shared ones would tilt between +Y and +X and the checks below would fail.
  ASSERT_EQ(mesh.normals.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(glm::distance(mesh.normals[i], glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-5f);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(glm::distance(mesh.normals[i], glm::vec3(1.f, 0.f, 0.f)), 0.f, 1e-5f);
  // A primitive without a material comes out white.
  EXPECT_EQ(mesh.colors[0], glm::vec4(1.f));
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only characters GoogleTest accepts there. The file is made by a function, so it is built when
// its test runs and not while the table is being registered.
struct Fault {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  const char* reason;  // a part of the message
};

// Applies the edit before packing, so the chunk lengths and padding still fit the contents and the
// reader gets past the container to the fault itself. Faults in the container are made on the
// finished bytes instead.
std::vector<uint8_t> Edited(const std::function<void(QuadFile&)>& edit) {
  QuadFile file;
  edit(file);
  return file.Bytes();
}

class GltfModelFaults : public testing::TestWithParam<Fault> {};

// A refusal means no model and a message holding the expected words, on a single line.
TEST_P(GltfModelFaults, AreRefusedWithTheirReason) {
  const Fault& fault = GetParam();
  const ModelLoad load = LoadGltfModel(fault.make(), "damaged");
  EXPECT_FALSE(load.model);
  EXPECT_NE(load.error.find(fault.reason), std::string::npos) << "got: " << load.error;
  EXPECT_EQ(load.error.find('\n'), std::string::npos) << "one line: " << load.error;
}

// Each row breaks one thing in a good file. Five positions of 6 bytes need 30 where the view has
// 24; byte 42 is the third index of the first triangle, and 7 is beyond the four vertices; two
// indices cannot make a triangle. Giving node 0 the child 1 closes the loop 1, 0, 1. Primitive
// mode 1 is glTF's code for lines.
INSTANTIATE_TEST_SUITE_P(
    Table, GltfModelFaults,
    testing::Values(
        Fault{"Empty", [] { return std::vector<uint8_t>{}; }, "Too short"},
        Fault{"WrongMagic",
              [] {
                std::vector<uint8_t> bytes = QuadFile().Bytes();
                bytes[0] = 'x';
                return bytes;
              },
              "magic"},
        Fault{"Truncated",
              [] {
                // Halving the bytes leaves the header's total length as it was, so it now promises
                // more than there is.
                std::vector<uint8_t> bytes = QuadFile().Bytes();
                bytes.resize(bytes.size() / 2);
                return bytes;
              },
              "Invalid glTF binary"},
        Fault{"BinaryChunkShorterThanTheBuffer", [] { return Edited([](QuadFile& f) { f.bin.resize(20); }); },
              "binary size"},
        Fault{"AccessorThatDoesNotExist",
              [] { return Edited([](QuadFile& f) { f.gltf["meshes"][0]["primitives"][0]["indices"] = 9; }); },
              "accessor"},
        Fault{"AccessorPastItsView", [] { return Edited([](QuadFile& f) { f.gltf["accessors"][0]["count"] = 5; }); },
              "reach past the end"},
        Fault{"AccessorOfTheWrongType",
              [] { return Edited([](QuadFile& f) { f.gltf["accessors"][0]["type"] = "VEC2"; }); }, "wrong type"},
        Fault{"IndexOutOfRange", [] { return Edited([](QuadFile& f) { f.bin[42] = 7; }); }, "index 7 is out of range"},
        Fault{"IndicesNotWholeTriangles",
              [] { return Edited([](QuadFile& f) { f.gltf["accessors"][2]["count"] = 2; }); }, "whole triangles"},
        Fault{"NormalsFewerThanPositions",
              [] { return Edited([](QuadFile& f) { f.gltf["accessors"][1]["count"] = 3; }); },
              "3 elements for 4 positions"},
        Fault{"MissingNode", [] { return Edited([](QuadFile& f) { f.gltf["nodes"][1]["children"] = {5}; }); },
              "names node 5"},
        Fault{"NodeItsOwnAncestor", [] { return Edited([](QuadFile& f) { f.gltf["nodes"][0]["children"] = {1}; }); },
              "its own ancestor"},
        Fault{"MissingMesh", [] { return Edited([](QuadFile& f) { f.gltf["nodes"][0]["mesh"] = 3; }); },
              "names mesh 3"},
        Fault{"MissingMaterial",
              [] { return Edited([](QuadFile& f) { f.gltf["meshes"][0]["primitives"][1]["material"] = 4; }); },
              "names material 4"},
        Fault{"Lines", [] { return Edited([](QuadFile& f) { f.gltf["meshes"][0]["primitives"][0]["mode"] = 1; }); },
              "not made of triangles"},
        Fault{"NoPositions",
              [] {
                // Only the first primitive loses its positions; the other two stay whole, so one
                // bad primitive is enough to refuse the file.
                return Edited(
                    [](QuadFile& f) { f.gltf["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); });
              },
              "no POSITION"},
        Fault{"CompressedGeometry",
              [] {
                // The geometry stays uncompressed: declaring the extension as required is what
                // must cause the refusal, since a reader may not ignore a required extension it
                // does not support.
                return Edited([](QuadFile& f) {
                  f.gltf["extensionsUsed"].push_back("KHR_draco_mesh_compression");
                  f.gltf["extensionsRequired"].push_back("KHR_draco_mesh_compression");
                });
              },
              "KHR_draco_mesh_compression"},
        Fault{"NoScene", [] { return Edited([](QuadFile& f) { f.gltf["scenes"] = json::array(); }); }, "no scene"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(GltfModel, AMissingFileIsAnError) {
  const ModelLoad load = LoadGltfModelFile("/nonexistent/folder/car.glb");
  EXPECT_FALSE(load.model);
  // Compared whole, so the message must not carry the path or any other detail.
  EXPECT_EQ(load.error, "cannot be opened");
}

}  // namespace
}  // namespace Engine
