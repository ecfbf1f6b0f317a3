// The game's models: every shipped one reads, fits its triangle budget and has what the game
// uses of it; a folder with bad files is refused naming the file, or listed file by file.
#include "game/content/model_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/temp_folder.h"
#include "game/content/content_error.h"
#include "game/content/level_check.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Scenes {
namespace {

using Engine::Testing::kContent;

// The triangle budgets the model scripts hold their models to (tools/models/).
constexpr size_t kCarTriangleBudget = 1500;
constexpr size_t kPropTriangleBudget = 1200;

// Loading is itself part of the test: LoadFromFolder throws on a bad file, so reaching the loop
// means that the shipped files were read. The loop then checks what the game relies on in each
// car.
TEST(ModelLibrary, EveryShippedCarHasItsPartsPaintAndWheelsAboutTheirCentres) {
  const ModelLibrary library = ModelLibrary::LoadFromFolder(kContent / "models");
  const std::vector<std::string> cars = library.CarNames();
  // A lower bound, so new cars can be added freely, while an empty list can't let the loop below
  // pass without checking anything.
  EXPECT_GE(cars.size(), 8u);
  for (const std::string& name : cars) {
    SCOPED_TRACE(name);
    // The result is dereferenced without a null check because the name has just come from the same
    // library's CarNames.
    const Engine::Model& car = *library.FindCar(name);
    EXPECT_LE(car.TriangleCount(), kCarTriangleBudget);
    const Engine::ModelPart* body = car.FindPart(kCarBodyPart);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->mesh->IsValid());
    // The count is asserted before the paint and glow slots are looked up. A slot can exist and
    // still be empty, so the two lines after this also ask for indices in each.
    ASSERT_EQ(body->mesh->SubMeshCount(), 3u) << "the body has paint the game tints and lights";
    EXPECT_GT(body->mesh->GetSubMesh(Engine::kModelPaintSlot).indexCount, 0u);
    EXPECT_GT(body->mesh->GetSubMesh(Engine::kModelGlowSlot).indexCount, 0u);
    // About the size of the car's collider (1.6 x 1 x 2.6), standing on the ground, facing +z.
    const Engine::MeshBounds bounds = car.Bounds();
    EXPECT_NEAR(bounds.min.y, 0.f, 0.02f);
    EXPECT_GT(bounds.Size().z, 1.8f);
    EXPECT_LT(bounds.Size().z, 2.8f);
    EXPECT_LT(bounds.Size().x, 1.8f);
    for (std::string_view wheelName : kCarWheelParts) {
      const Engine::ModelPart* wheel = car.FindPart(wheelName);
      ASSERT_NE(wheel, nullptr) << wheelName;
      // Turned about its own x axis, a wheel must stay where it is: its mesh is centred on its origin.
      const glm::vec3 centre = wheel->mesh->Bounds().Center();
      // Only y and z are checked. A turn about the x axis leaves x unchanged, so a mesh that is
      // off centre along its axle still doesn't wobble.
      EXPECT_NEAR(centre.y, 0.f, 0.01f) << wheelName;
      EXPECT_NEAR(centre.z, 0.f, 0.01f) << wheelName;
      // Reads the position from the name: in "WheelFL" the character at index 5 is F and the one
      // at index 6 is L. The names must keep this shape, or the comparisons below lose their
      // meaning.
      const bool front = wheelName[5] == 'F', left = wheelName[6] == 'L';
      // The fourth column of a glm matrix is its translation, here the wheel's place in the car.
      // As the car faces +z, front wheels must have z above 0, and left wheels x below 0.
      const glm::vec3 at(wheel->transform[3]);
      EXPECT_EQ(at.z > 0.f, front) << wheelName;
      EXPECT_EQ(at.x < 0.f, left) << wheelName;
    }
  }
  for (const std::string& name : library.PropNames()) {
    SCOPED_TRACE(name);
    EXPECT_LE(library.FindProp(name)->TriangleCount(), kPropTriangleBudget);
  }
}

// A glTF binary of just a JSON chunk: nodes without geometry.
void WriteNodesOnly(const std::filesystem::path& file, const std::vector<std::string>& names) {
  // The scene lists its nodes by index, so each node made in the loop is also entered in the
  // scene's list.
  nlohmann::json gltf = {{"asset", {{"version", "2.0"}}}, {"scenes", {{{"nodes", nlohmann::json::array()}}}}};
  for (size_t i = 0; i < names.size(); ++i) {
    gltf["nodes"].push_back({{"name", names[i]}});
    gltf["scenes"][0]["nodes"].push_back(i);
  }
  // GLB chunks must be a multiple of 4 bytes long, and a JSON chunk is padded with spaces, which
  // leave the JSON's meaning unchanged.
  std::string text = gltf.dump();
  while (text.size() % 4) text += ' ';
  std::ofstream out(file, std::ios::binary);
  // Writes the number's bytes as they lie in memory. GLB is little-endian, so this relies on the
  // tests running on a little-endian machine.
  auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  u32(0x46546C67);
  u32(2);
  // The total length counts the 12-byte file header and the 8-byte chunk header as well as the
  // text: 100 bytes of JSON give 120 here and 100 on the next line.
  u32(static_cast<uint32_t>(20 + text.size()));
  u32(static_cast<uint32_t>(text.size()));
  u32(0x4E4F534A);
  out << text;
}

// The folder holds one good car, two bad ones, a prop and a text file, and is read in both ways:
// LoadFromFolder stops with an error, while ReadFolder collects the problems and keeps the models
// that are sound.
TEST(ModelLibrary, BadFilesAreRefusedNamingTheFileOrListedOneByOne) {
  Engine::Testing::TempFolder folder;
  const std::filesystem::path cars = folder.Path() / "cars";
  const std::filesystem::path props = folder.Path() / "props";
  std::filesystem::create_directories(cars);
  std::filesystem::create_directories(props);
  std::filesystem::copy_file(kContent / "models" / "cars" / "hatchback.glb", cars / "good.glb");
  WriteNodesOnly(cars / "nowheels.glb", {"Body", "WheelFL", "WheelFR"});
  // The temporary stream is destroyed at the end of the statement, which writes and closes the
  // file before the folder is read.
  std::ofstream(cars / "text.glb") << "not a model";
  WriteNodesOnly(props / "sign.glb", {"Sign"});  // props need no particular parts
  std::ofstream(props / "notes.txt") << "not read: only .glb files are models";

  try {
    (void)ModelLibrary::LoadFromFolder(folder.Path());
    FAIL() << "a folder with bad models was read";
  } catch (const Settings::ContentError& error) {
    const std::string message = error.what();
    // By name the order is good, nowheels, text, so nowheels.glb is the first bad file and the one
    // the error has to begin with. It has both front wheels, and only the two rear ones may be
    // listed as missing.
    EXPECT_EQ(message.rfind((cars / "nowheels.glb").string() + ": a car model needs the nodes", 0), 0u) << message;
    EXPECT_NE(message.find("missing \"WheelRL\", \"WheelRR\""), std::string::npos) << message;
  }

  std::vector<std::string> problems;
  const ModelLibrary library = ModelLibrary::ReadFolder(folder.Path(), problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind((cars / "nowheels.glb").string() + ": ", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind((cars / "text.glb").string() + ": ", 0), 0u) << problems[1];
  // A bad file leaves no half-read entry behind: of the three cars only the good one is listed,
  // under its file name without the extension.
  EXPECT_EQ(library.CarNames(), std::vector<std::string>{"good"});
  EXPECT_EQ(library.PropNames(), std::vector<std::string>{"sign"});
  EXPECT_EQ(library.FindCar("sign"), nullptr) << "cars and props are apart";
}

TEST(ModelLibrary, LevelsNameCarModelsAndSceneryKindsTheLibraryHas) {
  const ModelLibrary library = ModelLibrary::LoadFromFolder(kContent / "models");
  struct Case {
    const char* name;
    std::function<void(LevelFile&)> edit;
    const char* problem;  // "" for none
  };
  const Case cases[] = {
      {"a car model", [](LevelFile& l) { l.cars[1].model = "pickup"; }, ""},
      {"no such car model", [](LevelFile& l) { l.cars[1].model = "tank"; },
       "cars[1] (EnemyCar1).model: \"tank\" names no car model in models/cars (its models: buggy, hatchback"},
      {"a prop is no car", [](LevelFile& l) { l.cars[0].model = "barrier"; }, "\"barrier\" names no car model"},
      {"a built-in scenery kind", [](LevelFile& l) { l.scenery[0].kind = "Cone"; }, ""},
      {"a prop as scenery", [](LevelFile& l) { l.scenery[0].kind = "tyre_stack"; }, ""},
      {"no such scenery kind", [](LevelFile& l) { l.scenery[0].kind = "windmill"; },
       ".kind: expected one of Tree, Box, Rock, Cone, banner, barrier,"},
      {"a car is no scenery", [](LevelFile& l) { l.scenery[0].kind = "van"; }, "got \"van\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The level is loaded anew for each case and edited after parsing, so CheckLevel sees exactly
    // one changed field. Only the models are passed to it, so the car and AI records play no part.
    LevelFile level = LoadLevel(kContent / "levels" / "Level1Scene.json", {.models = &library});
    // The edits index scenery[0], which would be out of bounds if the shipped level had no
    // scenery.
    ASSERT_FALSE(level.scenery.empty());
    c.edit(level);
    const std::vector<std::string> problems = CheckLevel(level, {.models = &library});
    if (std::string(c.problem).empty()) {
      // front() is evaluated only when the expectation fails, and then the list has at least one
      // entry.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    // The text may stand anywhere in the problem, so a case needs to give only the telling part
    // and not the complete list of models, which grows with the library.
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
