#pragma once
// The scenery kinds a theme scatters along a track, by name. A kind is a prop model of
// content/models/props (made in Blender; the kind is its file name, "tree_pine") or, where no
// prop model exists, one made here from the engine's mesh builders in vertex colours
// ("Flowers", "DryBush", "Mesa", "Hedge", "Bench"). Every kind is given in the same frame: it
// stands on y = 0 facing +Z (things with a front, like a grandstand or a lamp's arm, face +Z;
// long things, like a barrier, run along +X). Prop models, which run along z and show their
// front to -x, are turned into it.
//
// A kind has up to three parts: solid (lit, casts shadows), glow (unlit: a lit lamp's
// head) and pool (see-through, lying on the ground: the light a lamp throws).
#include <map>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace TessarinFramework::Game::Scenes {

class ModelLibrary;

struct PropModel {
  Engine::MeshPtr solid;
  Engine::MeshPtr glow;  // nullptr: none
  Engine::MeshPtr pool;  // nullptr: none
  float radius = 1.f;    // of its footprint on the ground, at scale 1
};

// Kinds placed by the track dressing rather than the scatter tables (prop models).
inline constexpr std::string_view kBarrierKind = "barrier";  // 4 long, along +X
inline constexpr float kBarrierLength = 4.f;
inline constexpr std::string_view kTyreStackKind = "tyre_stack";
inline constexpr std::string_view kLampPostKind = "lamp_post";     // its arm reaches 1.6 along +Z
inline constexpr std::string_view kGrandstandKind = "grandstand";  // 12 wide along X, facing +Z
inline constexpr std::string_view kFlagKind = "flag";
inline constexpr std::string_view kGantryKind = "gantry";  // over the start line, 16 wide along X

// Makes each kind's meshes once.
class PropLibrary {
 public:
  // lampsLit: lamp posts get their glow and pool (by day their lamps are lit like the rest).
  explicit PropLibrary(const ModelLibrary& models, bool lampsLit = false) : models_(models), lampsLit_(lampsLit) {}
  // The model of a kind; nullptr for a name no kind has. variant picks among a kind's
  // colourings (the flowers' blooms).
  const PropModel* Find(std::string_view kind, int variant = 0);
  // True when a kind of this name exists: a prop model or a kind made here.
  bool Knows(std::string_view kind) const;

 private:
  const ModelLibrary& models_;
  bool lampsLit_;
  std::map<std::string, PropModel, std::less<>> made_;
};

}  // namespace TessarinFramework::Game::Scenes
