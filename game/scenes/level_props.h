#pragma once
// The scenery kinds a theme scatters along a track, by name, made from the engine's mesh
// builders in vertex colours. Each kind stands on y = 0 facing +Z (things with a front,
// like a grandstand or a lamp's arm, face +Z; long things, like a barrier, run along +X).
//
// A kind has up to three parts: solid (lit, casts shadows), glow (unlit: a lit lamp's
// head) and pool (see-through, lying on the ground: the light a lamp throws).
#include <map>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace TessarinFramework::Game::Scenes {

struct PropModel {
  Engine::MeshPtr solid;
  Engine::MeshPtr glow;  // nullptr: none
  Engine::MeshPtr pool;  // nullptr: none
  float radius = 1.f;    // of its footprint on the ground, at scale 1
};

// Kinds placed by the track dressing rather than the scatter tables.
inline constexpr std::string_view kBarrierKind = "Barrier";  // 3 long, along +X
inline constexpr float kBarrierLength = 3.f;
inline constexpr std::string_view kTyreStackKind = "TyreStack";
inline constexpr std::string_view kLampPostKind = "LampPost";      // its arm reaches 1.4 along +Z
inline constexpr std::string_view kGrandstandKind = "Grandstand";  // 16 wide along X, facing +Z
inline constexpr std::string_view kFlagKind = "Flag";

// Makes each kind's meshes once.
class PropLibrary {
 public:
  // lampsLit: lamp posts get their glow and pool.
  explicit PropLibrary(bool lampsLit = false) : lampsLit_(lampsLit) {}
  // The model of a kind; nullptr for a name no kind has. variant picks among a kind's
  // colourings (houses, flags, crowds).
  const PropModel* Find(std::string_view kind, int variant = 0);
  // True when a kind of this name exists.
  static bool Knows(std::string_view kind);

 private:
  bool lampsLit_;
  std::map<std::string, PropModel, std::less<>> models_;
};

// The start and finish gantry over a road of this width: two posts beside it and a
// chequered beam across, in its own frame (x across, z along the road).
Engine::MeshPtr MakeGantryMesh(float roadWidth);

}  // namespace TessarinFramework::Game::Scenes
